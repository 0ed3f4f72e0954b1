// Input timelines: what a bad file is told, what is refused before it is
// read, and long timelines consumed in time order without slowing down.
#include "app/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/input.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct BadTimeline {
    const char* json;
    const char* pointer;  // where the error line points
};

class BadTimelineTest : public ::testing::TestWithParam<BadTimeline> {};

TEST_P(BadTimelineTest, IsRefusedWithOneLineNamingTheFileAndThePointer) {
    std::string error;
    auto script = InputScript::Parse(GetParam().json, &error, "input timeline 'in.json'");
    EXPECT_FALSE(script);
    EXPECT_EQ(error.rfind("input timeline 'in.json'", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    const std::string at = std::string(" at ") + GetParam().pointer + ":";
    if (GetParam().pointer[0] != '\0')
        EXPECT_NE(error.find(at), std::string::npos) << error;
    else
        EXPECT_EQ(error.find(" at "), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTimelineTest,
    ::testing::Values(BadTimeline{"[{\"t\": 0.5, \"down\": [0, 0]}, {\"t\": \"x\", \"up\": [0, 0]}]", "/1/t"},
                      BadTimeline{"[{\"t\": 1e39, \"down\": [0, 0]}]", "/0/t"},
                      BadTimeline{"[{\"t\": -1, \"down\": [0, 0]}]", "/0/t"},
                      BadTimeline{"[{\"t\": 86401, \"down\": [0, 0]}]", "/0/t"},
                      BadTimeline{"[{\"t\": 0, \"down\": [1e308, 0]}]", "/0/down"},
                      BadTimeline{"[{\"t\": 0, \"move\": [\"a\", 0]}]", "/0/move"},
                      BadTimeline{"[{\"t\": 0, \"tapAt\": null}]", "/0/tapAt"},
                      BadTimeline{"[{\"t\": 0, \"tap\": 5}]", "/0/tap"},
                      BadTimeline{"[{\"t\": 0, \"draw\": \"\"}]", "/0/draw"},
                      BadTimeline{"[{\"t\": 0, \"down\": [0, 0], \"space\": 7}]", "/0/space"},
                      BadTimeline{"[{\"t\": 0}]", "/0"}, BadTimeline{"[5]", "/0"}, BadTimeline{"{\"t\": 0}", ""},
                      BadTimeline{"[{\"t\": 0,", ""}));

TEST(InputScriptTest, EventsAreSortedOnceByTimeKeepingTheFileOrderAtEqualTimes) {
    std::string error;
    auto script = InputScript::Parse(
        R"([{"t": 2, "down": [0, 0]}, {"t": 1, "move": [1, 0]}, {"t": 1, "up": [2, 0]}, {"t": 0, "tap": "B"}])",
        &error);
    ASSERT_TRUE(script) << error;
    const auto& e = script->events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::Tap);
    EXPECT_EQ(e[1].kind, ScriptEvent::Kind::Move);
    EXPECT_EQ(e[2].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(e[3].kind, ScriptEvent::Kind::Down);
}

TEST(InputScriptTest, OnlyRegularFilesUpTo64MegabytesAreRead) {
    const fs::path dir = testing_game::TempDir("timeline");
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir / "huge.json";
    { std::ofstream(huge) << "[]"; }
    fs::resize_file(huge, InputScript::kMaxFileBytes + 1);  // sparse: no disk used
    const fs::path fine = dir / "fine.json";
    std::ofstream(fine) << R"([{"t": 0.5, "tapAt": [0, 0]}])";
    struct Case {
        fs::path path;
        const char* says;
    };
    for (const Case& c :
         {Case{"/dev/zero", "not a regular file"}, Case{fifo, "not a regular file"}, Case{dir, "not a regular file"},
          Case{huge, "larger than 64 MB"}, Case{dir / "missing.json", "no such file"}}) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        EXPECT_FALSE(InputScript::Load(c.path.string(), &error));
        EXPECT_NE(error.find("'" + c.path.string() + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    auto ok = InputScript::Load(fine.string(), &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->events().size(), 1u);
    fs::remove_all(dir);
}

// Runs frames of 1/60 s until the script is done; returns the frames run, or
// -1 when it had not finished after `maxFrames`.
template <class OnFrame>
int RunFrames(InputScript& script, int maxFrames, OnFrame onFrame,
              const std::function<std::vector<ink::Vec2>(const std::string&)>& stroke = nullptr) {
    ink::Input::Reset();
    for (int f = 0; f < maxFrames; ++f) {
        if (script.finished()) return f;
        ink::Input::BeginFrame();
        script.Feed(static_cast<float>(f) / 60.0f, stroke);
        onFrame();
    }
    return script.finished() ? maxFrames : -1;
}

TEST(InputScriptTest, TwoHundredThousandEventsWrittenBackwardsAreFedInTimeOrder) {
    constexpr int kEvents = 200000;
    std::string text = "[";
    for (int i = kEvents - 1; i >= 0; --i) {
        text += "{\"t\": " + std::to_string(i / 60.0) + ", \"move\": [" + std::to_string(i) + ", 0]}";
        text += i ? "," : "]";
    }
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    float lastX = -1.0f;
    int outOfOrder = 0;
    int frames = RunFrames(*script, kEvents + 10, [&] {
        float x = ink::Input::mousePosition().x;
        if (x < lastX) ++outOfOrder;
        lastX = x;
    });
    EXPECT_GT(frames, 0);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(lastX, static_cast<float>(kEvents - 1));
}

TEST(InputScriptTest, ThousandsOfStrokesDueAtOnceAreTracedAsTheyFallDue) {
    constexpr int kDraws = 20000;
    std::string text = "[";
    for (int i = 0; i < kDraws; ++i) text += std::string(i ? "," : "") + "{\"t\": 0.5, \"draw\": \"hint\"}";
    text += "]";
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    int presses = 0, releases = 0, calls = 0;
    auto stroke = [&](const std::string& name) {
        ++calls;
        return name == "hint" ? std::vector<ink::Vec2>{{0, 0}, {0.3f, 0}, {0.3f, 0.3f}} : std::vector<ink::Vec2>{};
    };
    int frames = RunFrames(
        *script, 10 * kDraws,
        [&] {
            presses += ink::Input::GetMouseButtonDown(0);
            releases += ink::Input::GetMouseButtonUp(0);
        },
        stroke);
    EXPECT_GT(frames, 0) << "not finished";
    EXPECT_EQ(calls, kDraws);
    EXPECT_EQ(presses, kDraws);  // at most one press a frame, none lost
    EXPECT_GE(releases, 1);
    EXPECT_FALSE(ink::Input::GetMouseButton(0));  // the last stroke was released
}

TEST(InputScriptTest, TracingWalksAtFingerSpeedAndJumpsOverPointsAtInfinity) {
    constexpr float f = 1.0f / 60.0f;
    auto moves = TraceStroke({{0, 0}, {0.25f, 0}}, 1.0f);
    ASSERT_EQ(moves.size(), 6u);  // press, three steps of 4/60 units, the end point, release
    EXPECT_EQ(moves[0].kind, ScriptEvent::Kind::Down);
    EXPECT_FLOAT_EQ(moves[1].t, 1.0f + 2 * f);
    EXPECT_NEAR(moves[1].pos.x, 4.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(moves[2].pos.x, 8.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(moves[3].pos.x, 12.0f / 60.0f, 1e-6f);
    EXPECT_FLOAT_EQ(moves[4].pos.x, 0.25f);
    EXPECT_EQ(moves[5].kind, ScriptEvent::Kind::Up);
    EXPECT_NEAR(moves[5].t, 1.0f + 2 * f + 4 * f + 4 * f, 1e-5f);

    const float inf = std::numeric_limits<float>::infinity();
    auto wild = TraceStroke({{0, 0}, {inf, 0}, {0.1f, 0}}, 0.0f);
    ASSERT_EQ(wild.size(), 4u);  // press, the point at infinity, the last point, release
    EXPECT_EQ(wild.back().kind, ScriptEvent::Kind::Up);
}

}  // namespace
}  // namespace game
