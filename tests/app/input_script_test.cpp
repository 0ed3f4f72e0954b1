// Input timelines: what a bad file is told, what is refused before it is
// read, long timelines consumed in time order without slowing down, and
// strokes played from a timeline reaching the pen as a real pointer's would.
#include "app/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "case_names.h"
#include "level/drawing_fixture.h"
#include "platform/graphics/line_renderer.h"
#include "platform/input.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/time.h"
#include "scratch_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct BadTimeline {
    const char* json;
    const char* pointer;  // where the error line points
};

void PrintTo(const BadTimeline& c, std::ostream* os) { *os << c.json; }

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
                      BadTimeline{"[{\"t\": 0, \"back\": false}]", "/0/back"},
                      BadTimeline{"[{\"t\": 0, \"back\": 1}]", "/0/back"},
                      BadTimeline{"[{\"t\": 0, \"window\": \"minimise\"}]", "/0/window"},
                      BadTimeline{"[{\"t\": 0, \"window\": 1}]", "/0/window"}, BadTimeline{"[{\"t\": 0}]", "/0"},
                      BadTimeline{"[5]", "/0"}, BadTimeline{"{\"t\": 0}", ""}, BadTimeline{"[{\"t\": 0,", ""}),
    testing_names::IndexedCaseName());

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

TEST(InputScriptTest, ABackEventReachesTheGameAsOneBackRequestAtItsTime) {
    std::string error;
    auto script = InputScript::Parse(R"([{"t": 0.5, "back": true}])", &error);
    ASSERT_TRUE(script) << error;
    ink::Input::Reset();
    int requests = 0;
    for (float now : {0.3f, 0.4f, 0.5f, 0.6f}) {
        ink::Input::BeginFrame();
        script->Feed(now, {});
        EXPECT_EQ(ink::Input::BackRequested(), now == 0.5f) << now;
        while (ink::Input::TakeBack()) ++requests;
    }
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(script->finished());
}

TEST(InputScriptTest, OnlyRegularFilesUpTo64MegabytesAreRead) {
    const testing_game::ScratchDir scratch("timeline");
    const fs::path dir = scratch.path();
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

// A traced finger at another speed, reported every so many units of travel
// instead of once a frame: the reports fall that far apart along the line,
// that long apart in time, and every corner is reported.
TEST(InputScriptTest, TracingTakesTheFingersSpeedAndTheDevicesReportSpacing) {
    StrokePace pace;
    pace.speed = 2.0f;
    pace.reportEvery = 0.1f;
    auto moves = TraceStroke({{0, 0}, {0.25f, 0}, {0.25f, 0.2f}}, 1.0f, pace);
    // rest, press, 0.1, 0.2, the corner, 0.1 up, the end, release
    ASSERT_EQ(moves.size(), 8u);
    EXPECT_EQ(moves[1].kind, ScriptEvent::Kind::Down);
    const float t0 = moves[2].t;
    EXPECT_NEAR(moves[2].pos.x, 0.1f, 1e-6f);
    EXPECT_NEAR(moves[3].pos.x, 0.2f, 1e-6f);
    EXPECT_NEAR(moves[3].t - t0, 0.05f, 1e-6f);  // 0.1 units at 2 units a second
    EXPECT_FLOAT_EQ(moves[4].pos.x, 0.25f);      // the corner itself
    EXPECT_FLOAT_EQ(moves[4].pos.y, 0.0f);
    EXPECT_NEAR(moves[5].pos.y, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(moves[6].pos.y, 0.2f);
    EXPECT_EQ(moves[7].kind, ScriptEvent::Kind::Up);
    // The default is the finger of the level tools: 4 units a second, once a frame.
    auto plain = TraceStroke({{0, 0}, {1, 0}}, 1.0f);
    EXPECT_NEAR(plain[3].pos.x - plain[2].pos.x, 4.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(plain[3].t - plain[2].t, 1.0f / 60.0f, 1e-6f);
}

TEST(InputScriptTest, TracingWalksAtFingerSpeedAndJumpsOverPointsAtInfinity) {
    constexpr float f = 1.0f / 60.0f;
    auto moves = TraceStroke({{0, 0.5f}, {0.25f, 0.5f}}, 1.0f);
    // the pointer at rest on the first point, press, three steps of 4/60 units, the end point, release
    ASSERT_EQ(moves.size(), 7u);
    EXPECT_EQ(moves[0].kind, ScriptEvent::Kind::Move);
    EXPECT_FLOAT_EQ(moves[0].t, 0.75f);
    EXPECT_FLOAT_EQ(moves[0].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(moves[0].pos.y, 0.5f);
    EXPECT_EQ(moves[1].kind, ScriptEvent::Kind::Down);
    EXPECT_FLOAT_EQ(moves[1].t, 1.0f);
    EXPECT_FLOAT_EQ(moves[2].t, 1.0f + 2 * f);
    EXPECT_NEAR(moves[2].pos.x, 4.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(moves[3].pos.x, 8.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(moves[4].pos.x, 12.0f / 60.0f, 1e-6f);
    EXPECT_FLOAT_EQ(moves[5].pos.x, 0.25f);
    EXPECT_EQ(moves[6].kind, ScriptEvent::Kind::Up);
    EXPECT_NEAR(moves[6].t, 1.0f + 2 * f + 4 * f + 4 * f, 1e-5f);

    // A stroke at the very start rests on its point from time 0.
    EXPECT_FLOAT_EQ(TraceStroke({{0, 0}, {1, 0}}, 0.1f).front().t, 0.0f);

    const float inf = std::numeric_limits<float>::infinity();
    auto wild = TraceStroke({{0, 0}, {inf, 0}, {0.1f, 0}}, 0.0f);
    ASSERT_EQ(wild.size(), 5u);  // rest, press, the point at infinity, the last point, release
    EXPECT_EQ(wild.back().kind, ScriptEvent::Kind::Up);
}

}  // namespace
}  // namespace game

// The pointer as the pen sees it, in a small drawing scene.
namespace game::testing_drawing {
namespace {

using ink::Vec2;

// Distance from a point to a polyline.
float DistanceToPath(Vec2 p, const std::vector<Vec2>& path) {
    float best = ink::Distance(p, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec2 a = path[i - 1], ab = path[i] - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        float t = len2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, ink::Distance(p, a + ab * t));
    }
    return best;
}

class ScriptedStroke : public DrawingScene {
  protected:
    // Plays the script from now on, one Feed per frame as the game does, and
    // records the pen while the pointer is held (until `recordUntil`, game seconds).
    void Play(InputScript script, int frames, float recordUntil = 1e9f) {
        ink::Engine::Get().onPollDevice = [&] { script.Feed(ink::Time::time(), {}); };
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (ink::Input::GetMouseButton(0) && !ink::Input::GetMouseButtonDown(0) &&
                ink::Time::time() < recordUntil) {
                penPath.push_back(pen->position().xy());
                penSpeed = std::max(penSpeed, pen->GetComponent<ink::Rigidbody2D>()->velocity().Length());
            }
        }
        ink::Engine::Get().onPollDevice = nullptr;
    }
    // The pointer rests far from the stroke, in the top-left corner of the
    // view, where a headless run leaves it until the first event.
    void PointerAtTheCorner() {
        ink::Engine::Get().onPollDevice = [] { ink::Input::FeedPointerMove(Vec2{0.0f, 0.0f}); };
        Frame(30);
        ink::Engine::Get().onPollDevice = nullptr;
    }

    std::vector<Vec2> penPath;
    float penSpeed = 0.0f;
};

// The stroke starts where the finger starts: the pen neither leaps off the
// line nor races at the first point.
TEST_F(ScriptedStroke, ThePenFollowsATracedStrokeFromItsFirstPoint) {
    const std::vector<Vec2> stroke{{-1.9f, -3.0f}, {-1.2f, -2.7f}, {-0.6f, -3.1f}, {0.2f, -3.6f}};
    PointerAtTheCorner();
    InputScript script;
    for (const ScriptEvent& e : TraceStroke(stroke, ink::Time::time() + 0.5f)) script.Add(e);
    Play(std::move(script), 120);

    ASSERT_GT(penPath.size(), 10u);
    float worst = 0.0f;
    for (Vec2 p : penPath) worst = std::max(worst, DistanceToPath(p, stroke));
    EXPECT_LT(worst, 0.05f) << "the pen left the traced line";
    EXPECT_LT(penSpeed, 8.0f) << "the finger moves at 4 units per second";
    ASSERT_EQ(Strokes().size(), 1u);
    EXPECT_LT(DistanceToPath(Strokes()[0]->GetComponent<ink::LineRenderer>()->GetPosition(0).xy(), stroke), 0.05f);
}

// A timeline's own press: the pointer rests on the point before it presses.
TEST_F(ScriptedStroke, ATimelinePressFindsThePenAlreadyOnItsPoint) {
    PointerAtTheCorner();
    const float t = ink::Time::time();
    std::string error;
    auto script = InputScript::Parse("[{\"t\": " + std::to_string(t + 0.5f) + ", \"down\": [1.0, -2.0]}, {\"t\": " +
                                         std::to_string(t + 1.0f) + ", \"up\": [1.0, -2.0]}]",
                                     &error);
    ASSERT_TRUE(script) << error;
    Play(std::move(*script), 45);
    ASSERT_FALSE(penPath.empty());
    for (Vec2 p : penPath) EXPECT_LT(ink::Distance(p, Vec2{1.0f, -2.0f}), 0.01f);
    EXPECT_LT(penSpeed, 0.5f);
}

// A press right after a release elsewhere: the finger lifts, then comes to
// rest on the next point; the stroke being drawn never reaches over to it.
TEST_F(ScriptedStroke, ThePointerRestsOnTheNextPressOnlyAfterTheRelease) {
    const std::vector<Vec2> stroke{{-2.0f, -3.0f}, {-1.0f, -3.0f}, {0.0f, -3.0f}};
    PointerAtTheCorner();
    const float t0 = ink::Time::time() + 0.5f;
    InputScript script;
    const std::vector<ScriptEvent> traced = TraceStroke(stroke, t0);
    for (const ScriptEvent& e : traced) script.Add(e);
    const float release = traced.back().t;
    script.Add(ScriptEvent{ScriptEvent::Kind::TapAt, release + 0.1f, Vec2{2.5f, 3.0f}, false, {}});
    script.Add(ScriptEvent{ScriptEvent::Kind::Down, release + 0.4f, Vec2{1.0f, 2.0f}, false, {}});
    Play(std::move(script), 140, release);

    ASSERT_GT(penPath.size(), 10u);
    float worst = 0.0f;
    for (Vec2 p : penPath) worst = std::max(worst, DistanceToPath(p, stroke));
    EXPECT_LT(worst, 0.05f) << "the stroke reached for a later press";
    ASSERT_FALSE(Strokes().empty());
    const auto* line = Strokes()[0]->GetComponent<ink::LineRenderer>();
    for (int i = 0; i < line->positionCount(); ++i)
        EXPECT_LT(DistanceToPath(line->GetPosition(i).xy(), stroke), 0.05f) << "point " << i;
    // The last press still found the pointer on its own point.
    EXPECT_TRUE(ink::Input::GetMouseButton(0));
    EXPECT_LT(ink::Distance(ink::Input::mousePosition(), Screen(Vec2{1.0f, 2.0f})), 0.5f);
}

}  // namespace
}  // namespace game::testing_drawing
