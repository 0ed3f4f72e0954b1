// Frame pacing on a fixed timeline.
//
// Each frame is due one period (1 / target frame rate) after the previous
// frame was due, not after the previous frame happened to start: a loop that
// wakes up a little late every frame (as every sleeping thread does) still
// keeps the target rate on average, because the next wait is that much
// shorter. A frame that starts far off the timeline (a long stall, a change
// of rate, the first frame) begins a new timeline at its own start, so the
// game never races through a burst of frames to make up for a stall.
//
// Times are seconds on any steady clock. The desktop window sleeps until the
// deadline; the browser's loop skips animation frames that come before it.
#pragma once

namespace ink {

class FramePacer {
  public:
    // How far (seconds) a frame may start off the timeline and still be
    // kept on it; further off, the timeline starts again from that frame.
    static constexpr double kResyncSeconds = 0.05;

    // The time at which the frame that started at `frameStart` is over and
    // the next one is due. `fps` <= 0: no pacing; returns `frameStart`
    // (nothing to wait for) and forgets the timeline.
    double Deadline(double frameStart, int fps);

    // Whether a frame offered at `now` (a browser's animation frame) is due:
    // at most `slack` seconds before the deadline of the last frame run.
    // Always true before the first frame and without pacing.
    bool Due(double now, double slack) const;

    // Forgets the timeline: the next frame starts a new one.
    void Reset() { running_ = false; }

  private:
    bool running_ = false;
    int fps_ = 0;
    double due_ = 0.0;  // when the next frame is due on the timeline
};

}  // namespace ink
