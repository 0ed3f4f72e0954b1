// A newcomer's first quarter of an hour, played by the game binary as a
// player plays it: a fresh install answers the consent form, leaves the
// splash for the home screen, presses Play and plays levels 1 to 15, losing
// now and then, buying a hint with a rewarded advert on some levels, winning
// with the hint's stroke, collecting, visiting the skin shop once, and
// closing every advert that comes up. With the shipped remote defaults the
// player sees at most four full-screen adverts, none in the first three
// minutes.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "app/attempt.h"
#include "app/game_process.h"

namespace game::test {
namespace {

using testing_game::RunGame;
using testing_game::ScratchDir;

constexpr float kSessionSeconds = 15.0f * 60.0f;
constexpr float kNoAdvertSeconds = 3.0f * 60.0f;
constexpr int kMaxFullScreenAdverts = 4;

// The player's timeline, written step by step. Times are seconds of the run;
// each step leaves room for the slowest way the game can answer it (an
// advert to close, a loss that comes late), so the same timeline plays the
// same way whatever the pacing lets through.
class Player {
  public:
    std::string Json() const { return "[" + events_ + "]"; }
    float now() const { return t_; }

    void Wait(float seconds) { t_ += seconds; }
    void Tap(const std::string& widget) { Add(R"({"t": %T, "tap": ")" + widget + R"("})"); }
    // Closes the full-screen advert on screen, if one came (a tap on nothing otherwise).
    void CloseAnyAdvert() { Tap("AdCloseButton"); }

    // Looks at the level, then taps where nothing is: play starts with no
    // line and the dog is lost within 3 s; the level restarts 3 s later (an
    // interstitial may come with the restart: it is closed once it can be).
    void Lose(float think) {
        Wait(think);
        Add(R"({"t": %T, "tapAt": [)" + std::to_string(kBareTapPoint.x) + ", " + std::to_string(kBareTapPoint.y) +
            "]}");
        Wait(3.5f + 3.0f + 3.2f);  // the loss, the restart, the advert's close delay
        CloseAnyAdvert();
        Wait(0.8f);
    }
    // The hint button, the rewarded advert's 5 s countdown, its close; the
    // hint shows half a second later.
    void BuyTheHint(float think) {
        Wait(think);
        Tap("HintButton");
        Wait(5.6f);
        Tap("AdCloseButton");
        Wait(0.9f);
    }
    // Draws the level's hint stroke, waits for the win panel (the stroke, the
    // 10 s clock, the banner's second), looks at it, collects, and closes the
    // interstitial the next level may bring.
    void WinAndCollect(float think, float look) {
        Wait(think);
        Add(R"({"t": %T, "draw": "hint"})");
        Wait(2.5f + 10.0f + 1.2f + look);
        Tap("_collectBtn");
        Wait(3.0f + 3.6f);  // the coins and the count-up, the advert's close delay
        CloseAnyAdvert();
        Wait(0.8f);
    }

  private:
    void Add(std::string e) {
        const std::string at = std::to_string(t_);
        e.replace(e.find("%T"), 2, at);
        if (!events_.empty()) events_ += ",\n";
        events_ += e;
        t_ += 0.1f;
    }
    std::string events_;
    float t_ = 0.0f;
};

// What the newcomer does on each level: L loses once, B buys the hint,
// W wins with the hint's stroke (B then L: a loss with the hint shown, which
// the restart keeps).
using LevelPlan = std::array<const char*, 15>;
struct Newcomer {
    const char* name;
    LevelPlan plan;
};
const Newcomer kNewcomers[] = {
    {"buys a hint now and then",
     {"LW", "BW", "LLW", "W", "BLW", "LW", "LLW", "W", "BW", "LW", "LLW", "W", "LW", "BLW", "LW"}},
    // No rewarded advert ever moves the pacing on: the interstitials come as
    // often as the pacing lets them.
    {"never buys a hint", {"LW", "LW", "LLW", "W", "LW", "LW", "LLW", "W", "LW", "LW", "LLW", "W", "LW", "LW", "LW"}},
};

int Count(const LevelPlan& plan, char step) {
    int n = 0;
    for (const char* level : plan)
        for (const char* s = level; *s; ++s) n += *s == step ? 1 : 0;
    return n;
}

std::string NewcomerTimeline(const LevelPlan& plan, float* sessionEnd) {
    Player p;
    p.Wait(1.0f);
    p.Tap("ConsentAllowButton");  // the form over the splash of a first start
    p.Wait(13.5f - p.now());      // the home screen has taken over (an advert may have come with it)
    p.CloseAnyAdvert();
    p.Wait(1.0f);
    p.Tap("PlayButton");
    p.Wait(0.5f);
    for (int level = 1; level <= 15; ++level) {
        if (level == 9) {
            // A look at the skin shop on the way.
            p.Wait(3.0f);
            p.Tap("HomeButton");
            p.Wait(2.0f);
            p.Tap("SkinShopButton");
            p.Wait(12.0f);
            p.Tap("CloseSkinShopButton");
            p.Wait(3.0f);
            p.Tap("PlayButton");
            p.Wait(0.8f);
        }
        float think = 12.0f;  // a new level is studied first
        for (const char* step = plan[static_cast<std::size_t>(level - 1)]; *step; ++step) {
            if (*step == 'L') p.Lose(think);
            if (*step == 'B') p.BuyTheHint(think);
            if (*step == 'W') p.WinAndCollect(think, 6.0f);
            think = 6.0f;
        }
    }
    *sessionEnd = p.now();
    return p.Json();
}

TEST(AdvertSession, ANewcomersFirstFifteenMinutesSeeAtMostFourFullScreenAdvertsAndNoneInTheFirstThree) {
    for (const Newcomer& newcomer : kNewcomers) {
        SCOPED_TRACE(newcomer.name);
        float planEnd = 0.0f;
        const std::string timeline = NewcomerTimeline(newcomer.plan, &planEnd);
        ASSERT_LE(planEnd, kSessionSeconds) << "the fifteen levels fit in the quarter of an hour";
        ASSERT_GE(planEnd, kSessionSeconds - 90.0f) << "and take most of it";
        const ScratchDir scratch("advert-session");
        std::string dir = scratch.str();
        std::string file = dir + "/timeline.json";
        std::ofstream(file) << timeline;
        // A first start: no --level, no --consent; the shipped remote defaults.
        auto run = RunGame("--data-dir " + dir + " --seed 1 --input " + file + " --seconds " +
                           std::to_string(kSessionSeconds) + " --dump-store");
        ASSERT_TRUE(run.json) << run.out << run.err;
        const auto& j = *run.json;

        // The player did play levels 1 to 15, each won in turn, losing as planned.
        std::vector<int> won;
        int losses = 0;
        for (const auto& r : j["results"]) {
            if (r["result"] == "won")
                won.push_back(r["level"].get<int>());
            else
                ++losses;
        }
        std::vector<int> expected;
        for (int n = 1; n <= 15; ++n) expected.push_back(n);
        ASSERT_EQ(won, expected) << run.out;
        EXPECT_EQ(losses, Count(newcomer.plan, 'L')) << "every planned loss happened, and no other";
        EXPECT_EQ(j["store"]["UnlockLevel"], 15);

        int fullScreen = 0, rewarded = 0;
        std::string seen;
        for (const auto& a : j["adverts"]) {
            const std::string format = a["format"];
            const float at = a["time"];
            seen += format + " at " + std::to_string(at) + " s\n";
            if (format == "rewarded") {
                ++rewarded;
                continue;
            }
            ++fullScreen;
            EXPECT_GE(at, kNoAdvertSeconds) << format << " in the first three minutes";
        }
        EXPECT_EQ(rewarded, Count(newcomer.plan, 'B')) << "each hint bought once, none asked for again\n" << seen;
        EXPECT_LE(fullScreen, kMaxFullScreenAdverts) << seen;
        // Adverts still run once the first minutes are over.
        EXPECT_GE(fullScreen, 1) << seen;
    }
}

}  // namespace
}  // namespace game::test
