// Frame pacing of the desktop window: waits by sleeping, never by spinning,
// and never waits after a frame that ran over.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/time.h"
#include "platform/window.h"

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
