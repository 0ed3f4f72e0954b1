#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace ink::Audio {

long long MixVoice(const VoiceView& v, long long at, float* bus, int frames, int busChannels) {
    if (!v.samples || v.frames <= 0 || v.channels <= 0 || at < 0) return v.loop ? at : -1;
    constexpr float kScale = 1.0f / 32768.0f;
    for (int f = 0; f < frames; ++f, ++at) {
        long long pos = at;
        if (pos >= v.frames) {
            if (!v.loop) return -1;
            pos %= v.frames;
        }
        float g = v.volume * kScale;
        if (at < v.fadeInFrames) g *= static_cast<float>(at) / static_cast<float>(v.fadeInFrames);
        const int16_t* frame = v.samples + pos * v.channels;
        for (int ch = 0; ch < busChannels; ++ch) bus[f * busChannels + ch] += g * frame[ch % v.channels];
    }
    return !v.loop && at >= v.frames ? -1 : at;
}

Limiter::Limiter(int sampleRate, int channels) : channels_(std::max(1, channels)) {
    look_ = std::max(2, static_cast<int>(std::lround(kLookAheadSeconds * sampleRate)));
    release_ = 1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate)));
    delay_.assign(static_cast<std::size_t>(look_) * channels_, 0.0f);
    needed_.assign(look_, 1.0f);
    minQ_.assign(look_, 0);
    smooth_.assign(look_, 1.0f);
    smoothSum_ = look_;
}

void Limiter::Process(float* bus, int frames) {
    for (int f = 0; f < frames; ++f, ++n_) {
        float* x = bus + static_cast<std::ptrdiff_t>(f) * channels_;
        const int slot = static_cast<int>(n_ % look_);
        // The gain this frame needs: every channel shares it, so the image stays put.
        float peak = 0.0f;
        for (int ch = 0; ch < channels_; ++ch) peak = std::max(peak, std::abs(x[ch]));
        const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
        needed_[slot] = need;
        // The lowest need of the last look_ frames: a queue of the frames
        // whose need is lower than every later one's, oldest first.
        while (qSize_ > 0 && minQ_[qHead_] <= n_ - look_) {
            qHead_ = (qHead_ + 1) % look_;
            --qSize_;
        }
        while (qSize_ > 0 && needed_[minQ_[(qHead_ + qSize_ - 1) % look_] % look_] >= need) --qSize_;
        minQ_[(qHead_ + qSize_) % look_] = n_;
        ++qSize_;
        const float lowest = needed_[minQ_[qHead_] % look_];
        // Down at once, back up slowly; never above what the window needs.
        held_ = std::min(lowest, held_ + (1.0f - held_) * release_);
        // Smoothed over the look-ahead: every frame averaged into the gain of
        // a peak's way out is at or under the peak's need.
        smoothSum_ += held_ - smooth_[slot];
        smooth_[slot] = held_;
        gain_ = static_cast<float>(smoothSum_ / look_);
        // The frame look_ - 1 frames back goes out; this one takes its place.
        float* delayed = delay_.data() + static_cast<std::ptrdiff_t>((n_ + 1) % look_) * channels_;
        float* in = delay_.data() + static_cast<std::ptrdiff_t>(slot) * channels_;
        for (int ch = 0; ch < channels_; ++ch) in[ch] = x[ch];
        for (int ch = 0; ch < channels_; ++ch) x[ch] = delayed[ch] * gain_;
    }
}

int ToPcm16(const float* bus, int samples, int16_t* out) {
    int full = 0;
    for (int i = 0; i < samples; ++i) {
        const float v = bus[i] * 32768.0f;
        if (!(v < 32767.0f && v > -32768.0f)) ++full;
        out[i] = static_cast<int16_t>(std::clamp(std::lround(std::isfinite(v) ? v : 0.0f), -32768L, 32767L));
    }
    return full;
}

}  // namespace ink::Audio
