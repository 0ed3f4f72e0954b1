// The master bus: how the voices of the game are added up into what the
// player hears, and the limiter that keeps that sum under full scale.
//
// The sound device mixes with these in its audio callback, and the in-memory
// capture of the mix (audio_device.h) with the very same code, so what a test
// hears is what a player hears. Samples on the bus are floats, full scale 1.0.
#pragma once

#include <cstdint>
#include <vector>

namespace ink::Audio {

// One playing sound as the bus reads it: 16-bit interleaved frames.
struct VoiceView {
    const int16_t* samples = nullptr;
    long long frames = 0;  // frames in the clip
    int channels = 1;      // a mono clip feeds every bus channel
    float volume = 0.0f;   // 0..1
    bool loop = false;
    long long fadeInFrames = 0;  // rises from silence over this many frames of its start (the music)
};

// Adds `frames` frames of `voice` from its frame `at` to `bus`
// (`busChannels` interleaved). Returns the frame to go on from, or -1 once a
// clip without loop has played to its end.
long long MixVoice(const VoiceView& voice, long long at, float* bus, int frames, int busChannels);

// A look-ahead limiter on the master bus. The gain it needs for every frame
// (the ceiling over the frame's peak, or 1) is held at its lowest over the
// look-ahead, released slowly, and smoothed over the look-ahead again; the
// sound is delayed by the look-ahead, so the gain is already down when a
// peak comes out. Nothing is ever cut off: the output stays at or under the
// ceiling and the gain moves smoothly, with no hard clipping and no click.
class Limiter {
  public:
    static constexpr float kCeiling = 0.89f;            // of full scale (about -1 dBFS)
    static constexpr float kLookAheadSeconds = 0.005f;  // seconds
    static constexpr float kReleaseSeconds = 0.15f;     // time constant of the gain's recovery, seconds

    explicit Limiter(int sampleRate = 44100, int channels = 2);
    // In place, `frames` interleaved frames; the output lags by latencyFrames().
    void Process(float* bus, int frames);
    int latencyFrames() const { return look_ - 1; }
    float gain() const { return gain_; }  // the gain of the last frame out

  private:
    int channels_ = 2;
    int look_ = 1;  // look-ahead, frames
    float release_ = 0.0f;
    long long n_ = 0;              // frames in so far
    std::vector<float> delay_;     // the last look_ frames in, ring
    std::vector<float> needed_;    // the gain each of the last look_ frames needs, ring
    std::vector<long long> minQ_;  // frame numbers whose needed gain may still be the window's lowest
    int qHead_ = 0, qSize_ = 0;
    float held_ = 1.0f;          // the lowest need, with its slow release
    std::vector<float> smooth_;  // the last look_ held gains, ring
    double smoothSum_ = 0.0;
    float gain_ = 1.0f;
};

// Float bus → 16-bit output. Returns how many samples reached full scale
// (the limiter keeps that at 0).
int ToPcm16(const float* bus, int samples, int16_t* out);

}  // namespace ink::Audio
