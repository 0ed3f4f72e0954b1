// The master bus: voices added up as the device adds them, and the limiter
// that keeps their sum under full scale without clipping it.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ink::Audio {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Stereo frames of a sum of sines (amplitudes of full scale) from `seconds0` for `seconds`.
std::vector<float> Tones(const std::vector<std::pair<double, float>>& tones, double seconds, double seconds0 = 0.0) {
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (int f = 0; f < frames; ++f) {
        const double t = seconds0 + static_cast<double>(f) / kRate;
        float v = 0.0f;
        for (auto [hz, amp] : tones) v += amp * static_cast<float>(std::sin(2 * kPi * hz * t));
        out[static_cast<std::size_t>(f) * 2] = v;
        out[static_cast<std::size_t>(f) * 2 + 1] = -v;
    }
    return out;
}

float Peak(const std::vector<float>& s, std::size_t from = 0) {
    float p = 0.0f;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

TEST(LimiterTest, AMixUnderTheCeilingComesOutUntouchedOnlyDelayed) {
    const std::vector<float> in = Tones({{220.0, 0.4f}, {331.0, 0.3f}}, 0.5);  // peaks at 0.7
    std::vector<float> out = in;
    Limiter limiter(kRate, 2);
    limiter.Process(out.data(), static_cast<int>(out.size() / 2));
    const std::size_t lag = static_cast<std::size_t>(limiter.latencyFrames()) * 2;
    ASSERT_GT(lag, 0u);
    ASSERT_LT(limiter.latencyFrames(), kRate / 100);  // under 10 ms
    for (std::size_t i = lag; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - lag]) << i;
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(LimiterTest, LoudSumsAreHeldUnderTheCeilingWithASmoothGainAndNoClipping) {
    struct Case {
        const char* what;
        std::vector<float> in;
    };
    // A sudden full-scale square after silence: the look-ahead has the gain
    // down before its first sample comes out.
    std::vector<float> square(static_cast<std::size_t>(kRate) * 2, 0.0f);
    for (std::size_t f = kRate / 4; f < static_cast<std::size_t>(kRate); ++f)
        square[f * 2] = square[f * 2 + 1] = ((f / 50) % 2 ? 2.5f : -2.5f);
    const Case cases[] = {
        {"three loud tones", Tones({{110.0, 0.9f}, {165.0, 0.8f}, {440.0, 0.5f}}, 1.0)},
        {"a square from silence", square},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(Peak(c.in), 1.5f);
        std::vector<float> out = c.in;
        Limiter limiter(kRate, 2);
        std::vector<float> gains;
        // In blocks, as the audio callback hands them over.
        for (std::size_t f = 0; f < out.size() / 2; f += 512) {
            const int n = static_cast<int>(std::min<std::size_t>(512, out.size() / 2 - f));
            for (int k = 0; k < n; ++k) {
                limiter.Process(out.data() + (f + static_cast<std::size_t>(k)) * 2, 1);
                gains.push_back(limiter.gain());
            }
        }
        EXPECT_LE(Peak(out), Limiter::kCeiling + 1e-5f);
        std::vector<int16_t> pcm(out.size());
        EXPECT_EQ(ToPcm16(out.data(), static_cast<int>(out.size()), pcm.data()), 0);
        // No step in the gain: it moves by at most a look-ahead's share a frame.
        float step = 0.0f;
        for (std::size_t i = 1; i < gains.size(); ++i) step = std::max(step, std::abs(gains[i] - gains[i - 1]));
        EXPECT_LT(step, 1.0f / static_cast<float>(limiter.latencyFrames()));
        // The sound is scaled, never cut: each sample is its input times the gain.
        const std::size_t lag = static_cast<std::size_t>(limiter.latencyFrames());
        for (std::size_t f = lag; f < gains.size(); f += 97)
            EXPECT_NEAR(out[f * 2], c.in[(f - lag) * 2] * gains[f], 1e-5f) << f;
    }
}

TEST(LimiterTest, TheGainComesBackAfterALoudMoment) {
    std::vector<float> bus = Tones({{200.0, 1.6f}}, 0.2);
    const std::vector<float> quiet = Tones({{200.0, 0.3f}}, 1.0, 0.2);
    bus.insert(bus.end(), quiet.begin(), quiet.end());
    Limiter limiter(kRate, 2);
    limiter.Process(bus.data(), static_cast<int>(kRate * 0.2));
    EXPECT_LT(limiter.gain(), 0.6f);
    limiter.Process(bus.data() + static_cast<std::ptrdiff_t>(kRate * 0.2) * 2, kRate);
    EXPECT_GT(limiter.gain(), 0.99f) << "still held down a second after the loud moment";
}

TEST(MixVoiceTest, AddsAVoiceAtItsVolumeLoopsItAndTellsItsEnd) {
    const std::vector<int16_t> mono = {16384, -16384, 8192, 0};
    VoiceView v;
    v.samples = mono.data();
    v.frames = 4;
    v.channels = 1;
    v.volume = 0.5f;
    std::vector<float> bus(6 * 2, 0.1f);
    // A mono clip feeds both sides; without loop it ends after its last frame.
    EXPECT_EQ(MixVoice(v, 1, bus.data(), 6, 2), -1);
    EXPECT_FLOAT_EQ(bus[0], 0.1f - 0.25f);
    EXPECT_FLOAT_EQ(bus[1], 0.1f - 0.25f);
    EXPECT_FLOAT_EQ(bus[2], 0.1f + 0.125f);
    EXPECT_FLOAT_EQ(bus[6], 0.1f);  // past the end: nothing added
    v.loop = true;
    std::fill(bus.begin(), bus.end(), 0.0f);
    EXPECT_EQ(MixVoice(v, 2, bus.data(), 6, 2), 8);
    EXPECT_FLOAT_EQ(bus[2 * 2], 0.25f);  // frame 4 is frame 0 again
    // The music's fade-in: silent at its start, half way at half the fade.
    v.fadeInFrames = 4;
    v.volume = 1.0f;
    std::fill(bus.begin(), bus.end(), 0.0f);
    MixVoice(v, 0, bus.data(), 3, 2);
    EXPECT_FLOAT_EQ(bus[0], 0.0f);
    EXPECT_FLOAT_EQ(bus[2 * 2], 0.25f * 0.5f);
}

}  // namespace
}  // namespace ink::Audio
