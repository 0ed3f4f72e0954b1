// Frame pacing of the desktop window: waits by sleeping, never by spinning,
// and never waits after a frame that ran over; and what its events do to the
// game when it is minimised or loses the focus.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include <SDL.h>

#include "platform/engine.h"
#include "platform/host/window.h"
#include "platform/time.h"

namespace ink {
namespace {

using Clock = std::chrono::steady_clock;

class PaceFrameTest : public ::testing::Test {
  protected:
    void TearDown() override { Time::SetTargetFrameRate(fps_); }
    int fps_ = Time::targetFrameRate();
    Window window_;  // pacing needs no open window
};

TEST_F(PaceFrameTest, SleepsOutTheRestOfEachFrameWithoutBurningTheProcessor) {
    Time::SetTargetFrameRate(20);  // 50 ms frames
    constexpr int kFrames = 6;
    std::clock_t cpu0 = std::clock();
    auto wall0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) window_.PaceFrame(Clock::now());
    double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    EXPECT_GE(wall, kFrames * 0.050 - 0.001);
    // A spinning wait would use about as much processor time as wall time.
    EXPECT_LT(cpu, 0.2 * wall) << "cpu " << cpu << " s over " << wall << " s";
}

TEST_F(PaceFrameTest, ReturnsAtOnceAfterAnOverrunFrameOrWithNoTargetRate) {
    struct Case {
        int fps;
        double startedSecondsAgo;
    };
    const Case cases[] = {{1, 1.5}, {1, 1.0}, {0, 0.0}, {-1, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        Time::SetTargetFrameRate(c.fps);
        auto start = Clock::now() -
                     std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.startedSecondsAgo));
        auto t0 = Clock::now();
        window_.PaceFrame(start);
        // Waiting out a whole one-second frame would take 1 s.
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.3);
    }
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// What the window's events do to the game: minimised it is put away (and
// told so), without focus it stands still untold, and each comes back.
TEST(WindowEventsTest, MinimisedOrWithoutFocusTheGameStandsStillUntilItIsBack) {
    EngineConfig cfg;
    Engine::Get().Init(cfg);
    Window window;  // the events need no open window
    auto send = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        window.HandleEvent(e);
    };
    struct Case {
        SDL_WindowEventID away, back;
        bool paused;
    };
    for (const Case& c : {Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, true},
                          Case{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, false}}) {
        SCOPED_TRACE(static_cast<int>(c.away));
        Engine::Get().Frame();
        send(c.away);
        EXPECT_TRUE(Engine::Get().standingStill());
        EXPECT_EQ(Engine::Get().paused(), c.paused);
        const double t = Time::timeAsDouble();
        for (int i = 0; i < 30; ++i) Engine::Get().Frame();
        EXPECT_EQ(Time::timeAsDouble(), t);
        send(c.back);
        EXPECT_FALSE(Engine::Get().standingStill());
        Engine::Get().Frame();
        Engine::Get().Frame();
        EXPECT_GT(Time::timeAsDouble(), t);
    }
    // A pause the window did not make is not undone by the window.
    Engine::Get().SetPaused(true);
    send(SDL_WINDOWEVENT_MINIMIZED);
    send(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(Engine::Get().paused());
    Engine::Get().Shutdown();
}

}  // namespace
}  // namespace ink
