// The road a player takes through the game's screens, run as the player runs
// the game: splash, home, world map, level list, a level, and home again.
#include <gtest/gtest.h>

#include <fstream>

#include "game_process.h"
#include "platform/store.h"

namespace {

using testing_game::RunGame;
using testing_game::ScratchDir;

std::string Timeline(const std::string& dir, const std::string& json) {
    std::string file = dir + "/timeline.json";
    std::ofstream(file) << json;
    return file;
}

TEST(ShellFlow, AFreshGameOpensOnTheSplashReachesHomeAndPlayStartsLevelOne) {
    const ScratchDir scratch("fresh");
    std::string dir = scratch.str();
    // Without --level the game opens on the splash; 15 s in, the home screen has taken over.
    auto splash = RunGame("--data-dir " + dir + " --seconds 4");
    ASSERT_TRUE(splash.json) << splash.out;
    EXPECT_EQ((*splash.json)["scene"], "Splash");
    auto home = RunGame("--data-dir " + dir + " --seconds 15.2");
    ASSERT_TRUE(home.json) << home.out;
    EXPECT_EQ((*home.json)["scene"], "Home");
    // A first start asks about adverts over the splash; once answered, an advert at the end of the splash
    // (shown over the home screen, when the pacing lets one through) is closed before the play button is tapped.
    auto play = RunGame("--data-dir " + dir + " --input " +
                        Timeline(dir, R"([{"t": 1, "tap": "ConsentDenyButton"}, {"t": 14, "tap": "AdCloseButton"},
                                          {"t": 15.5, "tap": "PlayButton"}])") +
                        " --seconds 16.5 --dump-store");
    ASSERT_TRUE(play.json) << play.out;
    EXPECT_EQ((*play.json)["scene"], "Level");
    EXPECT_EQ((*play.json)["level"], 1);
    EXPECT_EQ((*play.json)["state"], "DRAWING");
    EXPECT_EQ((*play.json)["store"]["CurrentLevel"], 0);
    EXPECT_EQ((*play.json)["store"]["AdsConsent"], 2);
}

TEST(ShellFlow, FromHomeThroughTheWorldMapToLevelThreeAndBackHomeAfterTheWin) {
    const ScratchDir scratch("road");
    std::string dir = scratch.str();
    ink::Store::Open(dir);
    ink::Store::SetInt("UnlockLevel", 2);
    ink::Store::Close();
    auto run = RunGame("--data-dir " + dir + " --seed 1 --scene Home --dump-store --seconds 24 --input " +
                       Timeline(dir, R"([{"t": 0.5, "tap": "WorldMapButton"}, {"t": 1.0, "tap": "WorldMapItem0"},
                                         {"t": 1.5, "tap": "LevelItem2"}, {"t": 2.5, "draw": "hint"},
                                         {"t": 17, "tap": "_collectBtn"}, {"t": 22, "tap": "HomeButton"}])"));
    ASSERT_TRUE(run.json) << run.out;
    const auto& j = *run.json;
    EXPECT_EQ(j["scene"], "Home");
    ASSERT_EQ(j["results"].size(), 1u) << run.out;
    EXPECT_EQ(j["results"][0]["level"], 3);
    EXPECT_EQ(j["results"][0]["result"], "won");
    const int stars = j["results"][0]["stars"];
    // The win is kept, level 4 opened, and collect moved on to level 4 before the way home.
    EXPECT_EQ(j["store"]["StarLevel3"], stars);
    EXPECT_EQ(j["store"]["UnlockLevel"], 3);
    EXPECT_EQ(j["store"]["CurrentLevel"], 3);
    EXPECT_EQ(j["store"]["CURRENT_GOLD"], 50 * stars);
    EXPECT_EQ(j["gold"], 50 * stars);
}

TEST(ShellFlow, AfterTheLastLevelTheRunStillNamesLevel230AndTheComingSoonPanelLeadsHome) {
    const std::string timeline =
        R"([{"t": 0.5, "draw": "hint"}, {"t": 16.5, "tap": "_collectBtn"}, {"t": 22, "tap": "ComingSoonHomeButton"}])";
    const ScratchDir scratch("last");
    std::string dir = scratch.str();
    auto soon = RunGame("--data-dir " + dir + " --seed 1 --level 230 --seconds 21.5 --dump-store --input " +
                        Timeline(dir, timeline));
    ASSERT_TRUE(soon.json) << soon.out;
    const auto& j = *soon.json;
    ASSERT_EQ(j["results"].size(), 1u) << soon.out;
    ASSERT_EQ(j["results"][0]["result"], "won");
    EXPECT_EQ(j["scene"], "Level");
    EXPECT_EQ(j["level"], 230);
    EXPECT_EQ(j["store"]["CurrentLevel"], 229);
    const ScratchDir scratch2("last-home");
    std::string dir2 = scratch2.str();
    auto home =
        RunGame("--data-dir " + dir2 + " --seed 1 --level 230 --seconds 23 --input " + Timeline(dir2, timeline));
    ASSERT_TRUE(home.json) << home.out;
    EXPECT_EQ((*home.json)["scene"], "Home");
}

TEST(ShellFlow, StartSceneFollowsTheCommandLine) {
    struct Case {
        const char* args;
        const char* scene;
    };
    for (Case c : {Case{"--scene Home", "Home"}, Case{"--level 7", "Level"}, Case{"", "Splash"},
                   Case{"--scene Splash", "Splash"}}) {
        SCOPED_TRACE(c.args);
        const ScratchDir dir("start");
        auto run = RunGame("--data-dir " + dir.str() + " --seconds 1 " + c.args);
        ASSERT_TRUE(run.json) << run.out;
        EXPECT_EQ((*run.json)["scene"], c.scene);
        EXPECT_EQ(run.exitCode, 0);
    }
    const ScratchDir badDir("start");
    auto bad = RunGame("--data-dir " + badDir.str() + " --seconds 1 --scene Nowhere");
    EXPECT_NE(bad.exitCode, 0);
}

}  // namespace
