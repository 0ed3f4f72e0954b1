#include "platform/frame_pacer.h"

#include <cmath>

namespace ink {

double FramePacer::Deadline(double frameStart, int fps) {
    if (fps <= 0) {
        running_ = false;
        return frameStart;
    }
    const double period = 1.0 / fps;
    // The frame was due at due_; one that starts within the margin of it
    // stays on the timeline (a late one gets a shorter wait next time).
    if (!running_ || fps != fps_ || std::abs(frameStart - due_) > kResyncSeconds) due_ = frameStart;
    running_ = true;
    fps_ = fps;
    due_ += period;
    return due_;
}

bool FramePacer::Due(double now, double slack) const { return !running_ || now >= due_ - slack; }

}  // namespace ink
