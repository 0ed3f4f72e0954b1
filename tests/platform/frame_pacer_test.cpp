// The frame timeline: a loop whose sleeps always wake up a little late still
// runs at the target rate, and a long stall starts the timeline again rather
// than being made up by a burst of frames.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_pacer.h"

namespace ink {
namespace {

// A simulated loop: each frame works `work` seconds, then sleeps until the
// deadline and wakes up `lateness(frame)` seconds after it. Returns the
// start time of every frame.
template <class Late>
std::vector<double> RunLoop(FramePacer& pacer, int frames, int fps, double work, Late lateness, double stallAt = -1.0,
                            double stall = 0.0) {
    std::vector<double> starts;
    double now = 10.0;
    for (int f = 0; f < frames; ++f) {
        starts.push_back(now);
        const double start = now;
        now += work;
        if (f == stallAt) now += stall;
        const double deadline = pacer.Deadline(start, fps);
        if (now < deadline) now = deadline;
        now += lateness(f);
    }
    return starts;
}

TEST(FramePacerTest, LateWakeUpsDoNotAddUpOverSixHundredFrames) {
    struct Case {
        const char* what;
        double work;
        double late;  // every wake-up this much after the deadline (seconds)
    };
    const Case cases[] = {{"0.9 ms late", 0.004, 0.0009}, {"0.3 ms late", 0.010, 0.0003}, {"on time", 0.002, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer;
        auto starts = RunLoop(pacer, 601, 60, c.work, [&](int) { return c.late; });
        const double fps = 600.0 / (starts.back() - starts.front());
        // Sleeping to each frame's own start plus 1/60 s would give
        // 1 / (1/60 + late): 59.1 fps at 0.9 ms.
        EXPECT_NEAR(fps, 60.0, 0.05) << fps;
        // Every frame after the first is still on the timeline.
        EXPECT_NEAR(starts.back() - starts.front(), 10.0, c.late + 1e-9);
    }
}

TEST(FramePacerTest, ALateFrameIsMadeUpByTheNextWaits) {
    FramePacer pacer;
    // Frame 3 runs 10 ms over; the frames after it wait less and land back
    // on the grid of 1/60 s from the first frame.
    auto starts = RunLoop(
        pacer, 12, 60, 0.002, [](int) { return 0.0; }, 3, 0.020);
    for (int f : {6, 8, 11}) EXPECT_NEAR(starts[f] - starts[0], f / 60.0, 1e-9) << f;
    EXPECT_GT(starts[4] - starts[0], 4 / 60.0);  // the frame after the overrun started late
}

TEST(FramePacerTest, ALongStallStartsTheTimelineAgain) {
    FramePacer pacer;
    auto starts = RunLoop(
        pacer, 10, 60, 0.002, [](int) { return 0.0; }, 4, 0.5);
    // No burst after the stall: the frames after it are a period apart.
    for (int f = 6; f < 10; ++f) EXPECT_NEAR(starts[f] - starts[f - 1], 1 / 60.0, 1e-9) << f;
    EXPECT_GT(starts[5] - starts[4], 0.5);
}

TEST(FramePacerTest, ARateChangeOrNoRateStartsAfresh) {
    FramePacer pacer;
    EXPECT_TRUE(pacer.Due(0.0, 0.0));  // nothing run yet
    EXPECT_DOUBLE_EQ(pacer.Deadline(1.0, 60), 1.0 + 1 / 60.0);
    EXPECT_FALSE(pacer.Due(1.01, 0.002));
    EXPECT_TRUE(pacer.Due(1.0 + 1 / 60.0 - 0.001, 0.002));
    // A new rate begins its own timeline at the frame's start.
    EXPECT_DOUBLE_EQ(pacer.Deadline(1.02, 30), 1.02 + 1 / 30.0);
    // No pacing: nothing to wait for, and the timeline is forgotten.
    EXPECT_DOUBLE_EQ(pacer.Deadline(1.03, 0), 1.03);
    EXPECT_TRUE(pacer.Due(1.03, 0.0));
    EXPECT_DOUBLE_EQ(pacer.Deadline(1.04, 30), 1.04 + 1 / 30.0);
}

TEST(FramePacerTest, ABrowserRunsSixtyFramesASecondOnFasterDisplays) {
    // Animation frames at the display's rate; the game takes those that are due.
    for (double hz : {60.0, 90.0, 120.0, 144.0}) {
        SCOPED_TRACE(hz);
        FramePacer pacer;
        int run = 0;
        for (int k = 0; k < static_cast<int>(hz * 10); ++k) {
            const double now = k / hz;
            if (!pacer.Due(now, 0.002)) continue;
            pacer.Deadline(now, 60);
            ++run;
        }
        EXPECT_NEAR(run / 10.0, 60.0, 0.5);
    }
}

}  // namespace
}  // namespace ink
