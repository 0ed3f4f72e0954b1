// Adverts in whole runs of the game: the consent step from the command line,
// the hint and the double collect paid through rewarded house adverts, and
// what the store keeps of the player's answer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/game_process.h"

namespace game::test {
namespace {

using testing_game::RunGame;
using testing_game::ScratchDir;

std::string WriteTimeline(const std::string& dir, const std::string& events) {
    std::string file = dir + "/timeline.json";
    std::ofstream(file) << "[" << events << "]";
    return file;
}

std::string ReadLog(const std::string& dir) {
    std::ifstream in(dir + "/inkshield.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AdsRun, TheHintOfLevelTwoIsBoughtWithARewardedAdvertAndWins) {
    const ScratchDir scratch("ads-hint");
    std::string dir = scratch.str();
    // The close button cannot be tapped during the countdown (5.5 s); after it, it closes the advert.
    std::string file = WriteTimeline(dir, R"({"t": 3, "tap": "HintButton"}, {"t": 5.5, "tap": "AdCloseButton"},
                                           {"t": 9, "tap": "AdCloseButton"}, {"t": 11, "draw": "hint"})");
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level 2 --consent allow --input " + file +
                       " --seconds 36 --dump-store");
    ASSERT_TRUE(run.json) << run.out;
    const auto& j = *run.json;
    ASSERT_EQ(j["results"].size(), 1u) << run.out;
    EXPECT_EQ(j["results"][0]["result"], "won");
    std::string log = ReadLog(dir);
    EXPECT_NE(log.find("House advert shown: rewarded"), std::string::npos) << log;
    // Closed once, by the second tap: the first came during the countdown.
    std::size_t closed = log.find("House advert closed: rewarded");
    ASSERT_NE(closed, std::string::npos);
    EXPECT_EQ(log.find("House advert closed: rewarded", closed + 1), std::string::npos);
    EXPECT_EQ(j["store"]["AdsConsent"], 1);
}

// Put away and back during a level: the first return is greeted by an
// app-open advert, which holds the game clock until it is closed; a return
// within 10 s of game time of that advert only re-arms it, and the next
// return shows one again. The level ends as it would have without any of it.
TEST(AdsRun, AReturnToTheGameShowsAnAppOpenAdvertByItsRulesAndTheLevelEndsAsItWould) {
    const ScratchDir scratch("ads-return");
    std::string dir = scratch.str();
    std::string file = WriteTimeline(dir, R"({"t": 0.5, "draw": "hint"},
        {"t": 4, "window": "hide"}, {"t": 9, "window": "show"}, {"t": 12.5, "tap": "AdCloseButton"},
        {"t": 13.5, "window": "hide"}, {"t": 14.5, "window": "show"},
        {"t": 15, "window": "hide"}, {"t": 16, "window": "show"}, {"t": 19.5, "tap": "AdCloseButton"})");
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level 1 --consent allow --input " + file + " --seconds 14");
    ASSERT_TRUE(run.json) << run.out;
    const auto& j = *run.json;
    ASSERT_EQ(j["results"].size(), 1u) << run.out;
    EXPECT_EQ(j["results"][0]["result"], "won");
    // Won when the clock ran out, as the same stroke wins without leaving the game.
    const ScratchDir plainDir("ads-return-plain");
    auto plain = RunGame("--data-dir " + plainDir.str() +
                         " --seed 1 --level 1 --consent allow "
                         "--draw hint --seconds 14");
    ASSERT_TRUE(plain.json) << plain.out;
    EXPECT_EQ(j["results"][0]["time"], (*plain.json)["results"][0]["time"]);
    const std::string log = ReadLog(dir);
    int shown = 0, closed = 0;
    for (std::size_t at = log.find("House advert shown: app-open"); at != std::string::npos;
         at = log.find("House advert shown: app-open", at + 1))
        ++shown;
    for (std::size_t at = log.find("House advert closed: app-open"); at != std::string::npos;
         at = log.find("House advert closed: app-open", at + 1))
        ++closed;
    EXPECT_EQ(shown, 2) << log;
    EXPECT_EQ(closed, 2) << log;
}

struct DoubleCase {
    const char* consent;
    int storedAnswer;
    bool mediationFlag;
    bool personalised;
};

TEST(AdsRun, DoubleCollectPaysTwiceThroughARewardedAdvertWhateverTheAnswer) {
    for (const DoubleCase& c : {DoubleCase{"allow", 1, true, true}, DoubleCase{"deny", 2, false, false}}) {
        SCOPED_TRACE(c.consent);
        const ScratchDir scratch(std::string("ads-double-") + c.consent);
        std::string dir = scratch.str();
        std::string file = WriteTimeline(
            dir,
            R"({"t": 0.5, "draw": "hint"}, {"t": 13, "tap": "_doubleCollectBtn"}, {"t": 18.6, "tap": "AdCloseButton"})");
        auto run = RunGame("--data-dir " + dir + " --seed 1 --level 1 --consent " + c.consent + " --input " + file +
                           " --seconds 24 --dump-store");
        ASSERT_TRUE(run.json) << run.out;
        const auto& j = *run.json;
        ASSERT_EQ(j["results"].size(), 1u) << run.out;
        ASSERT_EQ(j["results"][0]["stars"], 3);
        EXPECT_EQ(j["store"]["CURRENT_GOLD"], 300) << run.out;
        EXPECT_EQ(j["store"]["AdsConsent"], c.storedAnswer);
        auto flags = nlohmann::json::parse(j["store"]["AdsMediationConsent"].get<std::string>());
        ASSERT_EQ(flags.size(), 4u);
        for (auto& [network, flag] : flags.items()) EXPECT_EQ(flag, c.mediationFlag) << network;
        std::string log = ReadLog(dir);
        EXPECT_EQ(log.find("House advert shown: rewarded (non-personalised)") != std::string::npos, !c.personalised)
            << log;
    }
}

TEST(AdsRun, TheConsentFormComesOnlyWhenAskedForOrNeverAnswered) {
    struct Case {
        const char* name;
        const char* args;
        const char* events;
        int stored;  // -1: no answer stored
    };
    const Case cases[] = {
        // --consent ask shows the form; the player's tap is the answer.
        {"ask", "--level 1 --consent ask", R"({"t": 1, "tap": "ConsentDenyButton"})", 2},
        // Straight into a level: no form, nothing answered, no advert started.
        {"level", "--level 1", R"({"t": 1, "tap": "ConsentAllowButton"})", -1},
        // A first start (no --level): the form asks.
        {"first_start", "", R"({"t": 1, "tap": "ConsentAllowButton"})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir scratch(std::string("ads-consent-") + c.name);
        std::string dir = scratch.str();
        std::string file = WriteTimeline(dir, c.events);
        auto run =
            RunGame("--data-dir " + dir + " --seed 1 " + c.args + " --input " + file + " --seconds 3 --dump-store");
        ASSERT_TRUE(run.json) << run.out;
        const auto& store = (*run.json)["store"];
        if (c.stored < 0) {
            EXPECT_FALSE(store.contains("AdsConsent")) << run.out;
        } else {
            EXPECT_EQ(store["AdsConsent"], c.stored) << run.out;
        }
    }
}

TEST(AdsRun, AnUnknownConsentAnswerIsACommandLineError) {
    auto run = RunGame("--consent maybe");
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
}  // namespace game::test
