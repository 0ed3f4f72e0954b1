/*
 * Checks the generated sound clips, the synthesiser, WAV reading and writing, clip files on disk,
 * the audio device, and the system calls for vibration and opening addresses. It starts with a
 * small measuring kit: Clip renders a sound once, Mono or Channel turns it into floats, and Fft,
 * PitchAt, Kink and their neighbours reduce those to numbers that tests can bound. The audio
 * device is global state, so device tests pair Audio::Init with Audio::Shutdown. On the silent
 * device the tests pass time with Audio::Advance; the RealAudioTest cases choose an SDL driver
 * through the environment before Init and run in real time.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "common/sound_clips.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/synth.h"
#include "platform/log.h"
#include "platform/system.h"
#include "scratch_dir.h"

namespace ink {
namespace {

// The game's catalogue, the one the device plays.
using game::ClipLoops;
using game::ClipNames;
using game::EnsureClipFiles;
using game::GenerateClip;
using game::kClipsVersion;

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------------------
// Measuring sounds

// Each clip rendered once for the whole test binary.
const PcmClip& Clip(const std::string& name) {
    // References into a std::map stay valid when more clips are added, so a test can hold two
    // clips at once. The cache is filled without a lock and is meant for one thread.
    static std::map<std::string, PcmClip> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, GenerateClip(name)).first;
    return it->second;
}

// One channel (or the mid of a stereo clip) as floats in -1..1.
std::vector<float> Mono(const PcmClip& c) {
    // Channels are summed as floats, so two loud ones cannot overflow 16 bits. A stereo frame of
    // 16384 and 0 gives 16384 / 2 / 32768 = 0.25.
    std::vector<float> m(c.Frames());
    for (int f = 0; f < c.Frames(); ++f) {
        float s = 0.0f;
        for (int ch = 0; ch < c.channels; ++ch) s += c.samples[f * c.channels + ch];
        m[f] = s / c.channels / 32768.0f;
    }
    return m;
}

// Samples are interleaved, so frame 5 of the right channel in a stereo clip is sample 5 * 2 + 1 =
// 11. ch must be below c.channels.
std::vector<float> Channel(const PcmClip& c, int ch) {
    std::vector<float> m(c.Frames());
    for (int f = 0; f < c.Frames(); ++f) m[f] = c.samples[f * c.channels + ch] / 32768.0f;
    return m;
}

// Peak level in decibels below full scale: a peak of 16384 gives about -6.02. A silent clip counts
// as peak 1, about -90.3, which avoids the logarithm of zero.
float PeakDb(const PcmClip& c) {
    int peak = 0;
    // Widened to int first, because the positive of -32768 does not fit in int16_t.
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return 20.0f * std::log10(std::max(peak, 1) / 32768.0f);
}

// Covers [from, to) with the end cut back to the vector's size; an empty range gives 0.
float MaxAbs(const std::vector<float>& x, size_t from, size_t to) {
    float m = 0.0f;
    for (size_t i = from; i < std::min(to, x.size()); ++i) m = std::max(m, std::fabs(x[i]));
    return m;
}

// In-place forward transform by repeated halving. The size must be a power of two, and the result
// is not scaled by it.
void Fft(std::vector<std::complex<double>>& a) {
    size_t n = a.size();
    // Puts the elements in bit-reversed order, with j counting upwards from its top bit. For n =
    // 8, i = 1 gives j = 4 and i = 3 gives j = 6. Swapping only when i < j keeps a pair from being
    // swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into one of len, until a single transform
    // covers everything. wl is the turn between one output and the next.
    for (size_t len = 2; len <= n; len <<= 1) {
        double ang = -2.0 * M_PI / static_cast<double>(len);
        std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t j = 0; j < len / 2; ++j) {
                // Both inputs are read before either slot is overwritten, which is what lets the
                // transform work in place.
                auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Power spectrum averaged over Hann-windowed frames of 2048 samples of x[from, to).
std::vector<double> PowerSpectrum(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    // Frames overlap by half, so sound that the window fades out in one frame counts in the next.
    // The power is summed over the frames and not divided by their number; Centroid, BandShare and
    // BandProfile all divide by a total, so the scale drops out. Only n / 2 bins are kept because
    // the spectrum of a real signal mirrors itself.
    const size_t n = 2048;
    to = std::min(to, x.size());
    std::vector<double> power(n / 2, 0.0);
    // The second condition gives a signal shorter than one frame a single pass, padded with zeros.
    // Otherwise a tail that does not fill a frame is left out: 5000 samples give frames at 0, 1024
    // and 2048.
    for (size_t start = from; start + n <= to || start == from; start += n / 2) {
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < n; ++i) {
            double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
            a[i] = start + i < to ? x[start + i] * w : 0.0;
        }
        Fft(a);
        for (size_t k = 0; k < n / 2; ++k) power[k] += std::norm(a[k]);
        if (start + n > to) break;
    }
    return power;
}

// Bins are about 21.5 Hz apart, so bin 100 is about 2153 Hz. The numbers assume 44100 Hz clips and
// the frame size in PowerSpectrum; change them together.
double BinHz(size_t k) { return k * 44100.0 / 2048.0; }

// Power-weighted mean frequency, a measure of brightness: equal power in bins 10 and 30 gives bin
// 20, about 431 Hz. Bin 0 is skipped because a constant offset is not sound, and silence gives 0.
double Centroid(const std::vector<double>& power) {
    double tot = 0.0, sum = 0.0;
    for (size_t k = 1; k < power.size(); ++k) {
        tot += power[k];
        sum += power[k] * BinHz(k);
    }
    return tot > 0.0 ? sum / tot : 0.0;
}

// Fraction of the power between lo and hi Hz.
double BandShare(const std::vector<double>& power, double lo, double hi) {
    double tot = 0.0, in = 0.0;
    for (size_t k = 1; k < power.size(); ++k) {
        tot += power[k];
        // The band includes lo but not hi, so two bands that meet do not count the same bin twice.
        if (BinHz(k) >= lo && BinHz(k) < hi) in += power[k];
    }
    return tot > 0.0 ? in / tot : 0.0;
}

// Fundamental by normalised autocorrelation over a 20 ms window at `seconds`:
// the shortest lag whose correlation is within 10% of the best (so octaves
// below the true pitch are not picked). 0 when the window is silent.
double PitchAt(const std::vector<float>& x, float seconds, double minHz = 150.0, double maxHz = 2000.0) {
    // 20 ms at 44100 Hz.
    const int win = 882;
    int at = static_cast<int>(seconds * 44100.0f);
    // A high pitch means a short lag, so the limits swap over: the default 150 to 2000 Hz becomes
    // lags 294 down to 22.
    int minLag = static_cast<int>(44100.0 / maxHz), maxLag = static_cast<int>(44100.0 / minHz);
    // The loops below read up to x[at + win + maxLag], so a moment too near the end gives 0, just
    // as silence does.
    if (at < 0 || at + win + maxLag + 1 >= static_cast<int>(x.size())) return 0.0;
    std::vector<double> r(maxLag + 2, 0.0);
    double e0 = 0.0;
    for (int i = 0; i < win; ++i) e0 += x[at + i] * x[at + i];
    if (e0 < 1e-6) return 0.0;
    double best = -1.0;
    // Goes one lag past maxLag so that the last candidate has a right-hand neighbour to be
    // compared with.
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double s = 0.0, e1 = 0.0;
        for (int i = 0; i < win; ++i) {
            s += x[at + i] * x[at + i + lag];
            e1 += x[at + i + lag] * x[at + i + lag];
        }
        // Dividing by the energy of both windows keeps a fading sound from favouring short lags.
        // The tiny constant avoids a division by zero when the shifted window is silent.
        r[lag] = s / std::sqrt(e0 * e1 + 1e-12);
        best = std::max(best, r[lag]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        // A candidate must also be a local peak, or the slope leading up to the true peak would be
        // taken first.
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Fits a parabola through the three points to place the peak between whole lags. With
            // a = 0.8, b = 1.0 and c = 0.9 the shift is 0.5 * -0.1 / -0.3 = 0.167, so lag 100
            // reads as 440.3 Hz instead of 441.
            double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            double denom = a - 2 * b + c;
            double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
            return 44100.0 / (lag + shift);
        }
    }
    return 0.0;
}

// How far sample i departs from the straight line through the two before it.
double Kink(const std::vector<float>& x, size_t i) {
    // Indices wrap round, so sample 0 is judged against the last two samples and the vector is
    // read as a loop. Values 0.1, 0.2, 0.3 give 0, while 0.1, 0.2, 0.5 give 0.2. Needs at least
    // two samples.
    size_t n = x.size();
    double a = x[(i + n - 2) % n], b = x[(i + n - 1) % n], c = x[i % n];
    return std::fabs(c - (2.0 * b - a));
}

// A loop is seamless when the bend from its last samples into its first
// (and, read backwards, from its first into its last) is no sharper than
// the signal's own bends in the two milliseconds beside the seam, give or
// take a couple of 16-bit steps.
bool SeamlessLoop(const std::vector<float>& x, double* seam = nullptr, double* local = nullptr) {
    // 88 samples are the two milliseconds. x must be longer than that, because n - d below is
    // unsigned.
    const size_t n = x.size(), near = 88;
    const double quantum = 5.0 / 32768.0;
    std::vector<float> r(x.rbegin(), x.rend());
    double worstSeam = 0.0, worstRatio = 0.0, localAtWorst = 0.0;
    const std::vector<float>* directions[] = {&x, &r};
    for (const std::vector<float>* y : directions) {
        double before = 0.0;
        // Starts back from the end, so none of these bends reads across the seam.
        for (size_t d = 2; d < near; ++d) before = std::max(before, Kink(*y, n - d));
        // Only the bends at samples 0 and 1 mix samples from both sides of the seam.
        double s = std::max(Kink(*y, 0), Kink(*y, 1));
        // The seam may bend twice as sharply as its surroundings plus the allowance: with a nearby
        // bend of 0.01 the limit is about 0.02015. The allowance also keeps the division sound
        // when the surroundings are perfectly straight.
        double ratio = s / (2.0 * before + quantum);
        // Using >= records the first direction even when its ratio is 0, so the reported numbers
        // belong to a direction that was measured.
        if (ratio >= worstRatio) worstRatio = ratio, worstSeam = s, localAtWorst = before;
    }
    if (seam) *seam = worstSeam;
    if (local) *local = localAtWorst;
    return worstRatio <= 1.0;
}

// Power in 24 log-spaced bands from 50 Hz to 16 kHz (unit length), for telling clips apart.
std::vector<double> BandProfile(const PcmClip& c) {
    std::vector<float> x = Mono(c);
    // Four seconds are enough to tell the colour and keep the long music clip from dominating the
    // running time.
    if (x.size() > 44100 * 4) x.resize(44100 * 4);
    std::vector<double> power = PowerSpectrum(x);
    std::vector<double> bands(24, 0.0);
    for (size_t k = 1; k < power.size(); ++k) {
        double f = BinHz(k);
        // Needed because the cast below rounds towards zero: bin 2, about 43 Hz, would come out as
        // -0.62 and land in band 0.
        if (f < 50.0) continue;
        // Each band spans the same frequency ratio, about 1.27. For 1000 Hz this is 24 * ln 20 /
        // ln 320 = 12.46, so band 12.
        int b = static_cast<int>(24.0 * std::log(f / 50.0) / std::log(16000.0 / 50.0));
        if (b >= 0 && b < 24) bands[b] += power[k];
    }
    // Scaling to unit length makes loud and quiet clips comparable. The clip needs some power
    // between 50 Hz and 16 kHz, or the norm is zero.
    double norm = 0.0;
    for (double b : bands) norm += b * b;
    for (double& b : bands) b /= std::sqrt(norm);
    return bands;
}

// The plain dot product is the cosine only because BandProfile returns unit-length vectors. With
// powers never negative it runs from 0, no shared bands, to 1, the same balance.
double Cosine(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

// Loudness contour: RMS in 40 windows spanning the clip.
std::vector<double> Contour(const PcmClip& c) {
    std::vector<float> x = Mono(c);
    std::vector<double> out(40, 0.0);
    for (size_t w = 0; w < out.size(); ++w) {
        // Multiplying before dividing spreads the remainder over the windows, leaving no gap: 100
        // samples give 0 to 2, 2 to 5 and so on. Clips of any length end up with 40 points that
        // can be compared.
        size_t from = x.size() * w / out.size(), to = x.size() * (w + 1) / out.size();
        double s = 0.0;
        for (size_t i = from; i < to; ++i) s += x[i] * x[i];
        out[w] = std::sqrt(s / std::max<size_t>(to - from, 1));
    }
    return out;
}

// Pearson correlation: subtracting the means and dividing by the spreads leaves only the shape, so
// overall loudness does not matter. The small constant makes a flat contour give 0. Both vectors
// must have the same size.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= a.size();
    mb /= b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb + 1e-30);
}

// ---------------------------------------------------------------------------------------------------------
// The catalogue

struct Budget {
    const char* name;
    // Both limits are inclusive.
    float minSeconds, maxSeconds;
    int channels;
};

// This is also the list of expected names: a clip added to the catalogue without a row here fails
// the first test below.
const Budget kBudgets[] = {
    {"button", 0.05f, 0.3f, 1},    {"win", 1.0f, 1.5f, 1},        {"fail", 0.8f, 1.3f, 1},
    {"dog_hurt", 0.2f, 0.6f, 1},   {"glass", 0.5f, 1.5f, 1},      {"coin_collect", 0.5f, 1.5f, 1},
    {"coin", 0.2f, 0.8f, 1},       {"bomb", 0.8f, 2.0f, 1},       {"dog_fear", 0.6f, 1.5f, 1},
    {"dog_laugh1", 0.4f, 1.2f, 1}, {"dog_laugh2", 0.4f, 1.2f, 1}, {"win_popup", 0.6f, 1.5f, 1},
    {"bee_buzz", 0.9f, 1.1f, 1},   {"music", 16.0f, 32.0f, 2},
};

TEST(ClipsTest, CatalogueHoldsEverySoundOfTheGameOnce) {
    std::set<std::string> expected;
    for (const Budget& b : kBudgets) expected.insert(b.name);
    const std::vector<std::string>& names = ClipNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    // The set comparison above cannot see duplicates, so the sizes are compared as well.
    EXPECT_EQ(names.size(), expected.size()) << "a name is listed twice";
    EXPECT_TRUE(ClipLoops("bee_buzz"));
    EXPECT_TRUE(ClipLoops("music"));
    EXPECT_FALSE(ClipLoops("coin"));
}

TEST(ClipsTest, UnknownNamesGiveAnEmptyClip) {
    // Names must match exactly: a capital letter or a trailing space is enough to miss.
    for (const char* name : {"", "Button", "coin ", "explosion"}) EXPECT_TRUE(GenerateClip(name).Empty()) << name;
}

TEST(ClipsTest, EveryClipFitsItsLengthBudgetAndPeaksNearMinus3Db) {
    for (const Budget& b : kBudgets) {
        SCOPED_TRACE(b.name);
        const PcmClip& c = Clip(b.name);
        ASSERT_FALSE(c.Empty());
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_EQ(c.channels, b.channels);
        EXPECT_EQ(c.samples.size() % c.channels, 0u);
        EXPECT_GE(c.Seconds(), b.minSeconds);
        EXPECT_LE(c.Seconds(), b.maxSeconds);
        float peak = PeakDb(c);
        // From -6 to -1 dB is a sample peak of roughly 16400 to 29200.
        EXPECT_GE(peak, -6.0f);
        EXPECT_LE(peak, -1.0f);
    }
}

TEST(ClipsTest, OneShotsStartAndEndInSilenceWithTheirTailsAlreadyFaded) {
    for (const std::string& name : ClipNames()) {
        // Loops run on into their own start instead of fading out, so the seam test below covers
        // them.
        if (ClipLoops(name)) continue;
        SCOPED_TRACE(name);
        std::vector<float> x = Mono(Clip(name));
        float peak = MaxAbs(x, 0, x.size());
        EXPECT_LE(std::fabs(x.front()), 0.005f);
        EXPECT_LE(std::fabs(x.back()), 0.005f);
        // No step in the first millisecond, and the sound has died away by
        // itself before the last 10 ms (the end fade is not chopping a note).
        EXPECT_LE(MaxAbs(x, 0, 44), 0.25f * peak);
        // 441 samples are 10 ms. The subtraction cannot go below zero, since the shortest clip the
        // budgets allow has 2205 samples.
        EXPECT_LE(MaxAbs(x, x.size() - 441, x.size()), 0.1f * peak);
    }
}

TEST(ClipsTest, LoopsJoinSeamlesslyAndStartQuietly) {
    for (const char* name : {"bee_buzz", "music"}) {
        const PcmClip& c = Clip(name);
        // The channels are judged one at a time, because steps in opposite directions would cancel
        // in the mid signal.
        for (int ch = 0; ch < c.channels; ++ch) {
            SCOPED_TRACE(std::string(name) + " channel " + std::to_string(ch));
            std::vector<float> x = Channel(c, ch);
            double seam = 0, local = 0;
            EXPECT_TRUE(SeamlessLoop(x, &seam, &local)) << "seam kink " << seam << " vs nearby " << local;
            // The first pass begins from silence rather than from the loop's end, so the edges
            // must also lie near zero.
            EXPECT_LE(std::fabs(x.front()), 0.02f);
            EXPECT_LE(std::fabs(x.back()), 0.02f);
        }
    }
}

TEST(ClipsTest, TheSeamCheckCatchesALoopCutAtTheWrongPlace) {
    // The check itself: the same loops cut a little short, or turned by a
    // few milliseconds and then cut, must show a seam.
    for (const char* name : {"bee_buzz", "music"}) {
        std::vector<float> x = Channel(Clip(name), 0);
        // Without about 3.1 ms at its end, the loop stops at another point of the wave than the
        // one its start continues from.
        std::vector<float> shorter(x.begin(), x.end() - 137);
        EXPECT_FALSE(SeamlessLoop(shorter)) << name;
        // Here the new start and the new end both lie inside the sound, away from the quiet edges.
        std::vector<float> shifted(x.begin() + 90, x.end() - 41);
        EXPECT_FALSE(SeamlessLoop(shifted)) << name;
    }
}

TEST(ClipsTest, TheBuzzHasNoClickAnywhereAroundItsLoop) {
    // A steady buzz bends the same way every cycle; a step anywhere in it,
    // the seam included (read in a circle), would stand far above the rest.
    std::vector<float> x = Mono(Clip("bee_buzz"));
    std::vector<double> kinks;
    for (size_t i = 0; i < x.size(); ++i) kinks.push_back(Kink(x, i));
    double worst = *std::max_element(kinks.begin(), kinks.end());
    std::sort(kinks.begin(), kinks.end());
    // Compares the worst bend with the 99.9th percentile. In a one-second clip that leaves 44
    // bends above it, and a single wrong sample touches only three, so a click cannot raise its
    // own limit.
    EXPECT_LE(worst, 2.0 * kinks[kinks.size() * 999 / 1000]);
}

TEST(ClipsTest, RecipesAreDeterministic) {
    for (const char* name : {"glass", "dog_laugh2", "bomb", "bee_buzz"}) {
        // Renders afresh instead of using the cache. Unseeded noise or state left over from an
        // earlier render would show here, and the clip file tests rely on the same repeatability.
        PcmClip again = GenerateClip(name);
        EXPECT_EQ(again.samples, Clip(name).samples) << name;
    }
}

TEST(ClipsTest, EveryPairOfClipsSoundsDifferent) {
    const std::vector<std::string>& names = ClipNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // Starting at i + 1 compares each pair once and no clip with itself: 14 names make 91
        // pairs.
        for (size_t j = i + 1; j < names.size(); ++j) {
            SCOPED_TRACE(names[i] + " vs " + names[j]);
            const PcmClip &a = Clip(names[i]), &b = Clip(names[j]);
            // Their colour (band profile) or their shape in time (loudness contour) must set them apart.
            double colour = Cosine(BandProfile(a), BandProfile(b));
            double shape = Correlation(Contour(a), Contour(b));
            // One difference is enough: a pair with nearly the same colour, 0.97, still passes if
            // its loudness contours correlate at 0.5.
            EXPECT_TRUE(colour < 0.9 || shape < 0.7) << "colour " << colour << " shape " << shape;
        }
    }
}

// Where each sound's energy sits: the boom is low, the glass high, and so on.
struct Character {
    const char* name;
    double minCentroidHz, maxCentroidHz;
};

TEST(ClipsTest, EachSoundHasItsCharacteristicColour) {
    // The hurt dog and the two laughs have no row here; the pitch test further down covers them.
    const Character table[] = {
        {"bomb", 40.0, 400.0},       {"glass", 3000.0, 8000.0},     {"bee_buzz", 350.0, 1200.0},
        {"coin", 1200.0, 2500.0},    {"button", 500.0, 1500.0},     {"coin_collect", 1200.0, 3000.0},
        {"dog_fear", 700.0, 1500.0}, {"fail", 300.0, 1000.0},       {"win", 700.0, 2000.0},
        {"music", 150.0, 1000.0},    {"win_popup", 1000.0, 3500.0},
    };
    for (const Character& c : table) {
        double centroid = Centroid(PowerSpectrum(Mono(Clip(c.name))));
        EXPECT_GE(centroid, c.minCentroidHz) << c.name;
        EXPECT_LE(centroid, c.maxCentroidHz) << c.name;
    }
}

TEST(ClipsTest, CoinRingsWithTwoPartialsOnE6AndItsTwelfth) {
    std::vector<double> p = PowerSpectrum(Mono(Clip("coin")));
    // Everything but the two partials (±60 Hz) is a small remainder.
    double e6 = Synth::NoteHz(88);
    // Note 88 is about 1318.5 Hz and three times that about 3955.5 Hz. The 120 Hz bands are
    // between five and six bins wide, leaving room for the spread that the window adds to a pure
    // tone.
    double partials = BandShare(p, e6 - 60, e6 + 60) + BandShare(p, 3 * e6 - 60, 3 * e6 + 60);
    EXPECT_GT(partials, 0.95);
    // The sum above could be reached by the lower partial alone, so the upper one has a minimum of
    // its own.
    EXPECT_GT(BandShare(p, 3 * e6 - 60, 3 * e6 + 60), 0.03);
}

TEST(ClipsTest, BeeBuzzesAround220Hz) {
    std::vector<float> x = Mono(Clip("bee_buzz"));
    // The moments are spread over the loop. Even the last fits the shortest buzz allowed: at 0.85
    // s PitchAt reads up to sample 38808, and 0.9 s holds 39690.
    for (float t : {0.1f, 0.35f, 0.6f, 0.85f}) EXPECT_NEAR(PitchAt(x, t, 100.0, 600.0), 220.0, 8.0) << t;
}

// Three moments in time order, and how the pitches measured there must compare.
struct Contour3 {
    const char* name;
    float t0, t1, t2;   // seconds
    const char* shape;  // "rise", "fall" or "arch"
};

TEST(ClipsTest, PitchMovesTheWayEachSoundIsMeantTo) {
    // The times are tied to where the notes fall in each clip, so a recipe whose timing changes
    // needs new ones here.
    const Contour3 table[] = {
        {"win", 0.02f, 0.2f, 0.42f, "rise"},             // pentatonic run upwards
        {"fail", 0.08f, 0.48f, 0.8f, "fall"},            // wah-wah falling by semitones
        {"dog_hurt", 0.0f, 0.07f, 0.26f, "arch"},        // yelp up then down
        {"dog_laugh2", 0.21f, 0.39f, 0.57f, "fall"},     // the giggle trill falls
        {"dog_laugh1", 0.015f, 0.275f, 0.405f, "rise"},  // each "ha" a little higher (same point in each)
    };
    for (const Contour3& c : table) {
        SCOPED_TRACE(c.name);
        std::vector<float> x = Mono(Clip(c.name));
        double a = PitchAt(x, c.t0), b = PitchAt(x, c.t1), d = PitchAt(x, c.t2);
        // PitchAt returns 0 when it finds no pitch. Without these checks a silent first moment
        // would pass as the low start of a rise.
        ASSERT_GT(a, 0.0);
        ASSERT_GT(b, 0.0);
        ASSERT_GT(d, 0.0);
        std::string shape = c.shape;
        if (shape == "rise") {
            EXPECT_LT(a, b);
            EXPECT_LT(b, d);
        } else if (shape == "fall") {
            EXPECT_GT(a, b);
            EXPECT_GT(b, d);
        } else {
            // The top must stand at least 30% above both ends, about four and a half semitones, so
            // a small wobble does not count as an arch. Any shape other than "rise" or "fall" ends
            // up here.
            EXPECT_GT(b, 1.3 * a);
            EXPECT_GT(b, 1.3 * d);
        }
    }
}

TEST(ClipsTest, MusicHasBassMelodyAndStereoWidth) {
    const PcmClip& m = Clip("music");
    std::vector<double> p = PowerSpectrum(Mono(m));
    EXPECT_GT(BandShare(p, 40, 200), 0.15) << "bass";
    EXPECT_GT(BandShare(p, 400, 1200), 0.15) << "melody";
    // Drums hold little energy beside bass and melody, so this only asks that something is there.
    EXPECT_GT(BandShare(p, 3000, 16000), 0.0005) << "drums";
    std::vector<float> l = Channel(m, 0), r = Channel(m, 1);
    // diff measures what the channels do not share and sum what they do. Identical channels give a
    // ratio of 0 and a sound on one side only gives 1; left 0.6 and right 0.4 give 0.04 / 1.0 =
    // 0.04.
    double diff = 0, sum = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        diff += (l[i] - r[i]) * (l[i] - r[i]);
        sum += (l[i] + r[i]) * (l[i] + r[i]);
    }
    EXPECT_GT(diff / sum, 0.01) << "left and right should not be identical";
    EXPECT_LT(diff / sum, 0.5) << "but mostly share the centre";
}

// ---------------------------------------------------------------------------------------------------------
// The synthesiser

TEST(SynthTest, NoteFrequenciesFollowEqualTemperament) {
    EXPECT_FLOAT_EQ(Synth::NoteHz(69), 440.0f);
    // Nine semitones below 440 Hz: 440 * 2^(-9/12) = 261.626.
    EXPECT_NEAR(Synth::NoteHz(60), 261.626f, 0.01f);
    EXPECT_NEAR(Synth::NoteHz(81), 880.0f, 0.01f);
    // Half the amplitude is -6.02 dB, so the scale is 20 * log10 of amplitude and not the 10 *
    // log10 used for power.
    EXPECT_NEAR(Synth::DbToGain(-6.0206f), 0.5f, 1e-4f);
    EXPECT_NEAR(Synth::GainToDb(Synth::DbToGain(-3.0f)), -3.0f, 1e-4f);
}

TEST(SynthTest, OscillatorsRunAtTheirFrequencyAndStayInRange) {
    for (Synth::Wave w : {Synth::Wave::Sine, Synth::Wave::Square, Synth::Wave::Triangle, Synth::Wave::Saw}) {
        Synth::Oscillator osc(w);
        std::vector<float> x(44100);
        // 441 Hz makes a cycle of exactly 100 samples, so the expected lag is a whole number.
        for (float& s : x) s = osc.Next(441.0f);
        EXPECT_LE(MaxAbs(x, 0, x.size()), 1.1f);
        EXPECT_NEAR(PitchAt(x, 0.3f, 100.0, 1500.0), 441.0, 2.0) << static_cast<int>(w);
    }
}

TEST(SynthTest, EnvelopeRisesDecaysToSustainAndReleasesToZero) {
    // Attack 10 ms, decay 100 ms, sustain level 0.5, release 200 ms. The second argument of At is
    // how long the note is held, so with 1 s the release runs from 1.0 to 1.2.
    Synth::Adsr env{0.01f, 0.1f, 0.5f, 0.2f};
    EXPECT_FLOAT_EQ(env.At(0.0f, 1.0f), 0.0f);
    EXPECT_NEAR(env.At(0.005f, 1.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(env.At(0.01f, 1.0f), 1.0f, 1e-4f);
    // The expected value leaves a hundredth of the drop still to go when the decay time is up: 0.5
    // + 0.5 * 0.01 = 0.505. The tolerance would accept 0.5 as well.
    EXPECT_NEAR(env.At(0.11f, 1.0f), 0.505f, 0.01f);
    EXPECT_NEAR(env.At(0.9f, 1.0f), 0.5f, 1e-4f);
    EXPECT_LT(env.At(1.1f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(env.At(1.2f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(env.Length(1.0f), 1.2f);
}

TEST(SynthTest, OnePoleFiltersPassTheirSideAndCutTheOther) {
    // Measures the gain as the RMS of the output over that of the input for a tone at hz, with the
    // cutoff fixed at 1000 Hz.
    auto gainAt = [](Synth::OnePole::Mode mode, float hz) {
        Synth::OnePole f(mode, 1000.0f);
        Synth::Oscillator osc;
        double in = 0, out = 0;
        for (int i = 0; i < 44100; ++i) {
            float x = osc.Next(hz), y = f.Process(x);
            // The first tenth of a second is left out, so the filter's settling does not count.
            if (i > 4410) in += x * x, out += y * y;
        }
        return std::sqrt(out / in);
    };
    using M = Synth::OnePole::Mode;
    EXPECT_GT(gainAt(M::LowPass, 100.0f), 0.95);
    // Ten times above the cutoff a one-pole filter passes about 1 / sqrt(101) = 0.1.
    EXPECT_LT(gainAt(M::LowPass, 10000.0f), 0.15);
    // At the cutoff itself the gain is 1 / sqrt(2), the -3 dB point.
    EXPECT_NEAR(gainAt(M::LowPass, 1000.0f), 0.707, 0.05);
    EXPECT_GT(gainAt(M::HighPass, 10000.0f), 0.9);
    EXPECT_LT(gainAt(M::HighPass, 100.0f), 0.15);
}

TEST(SynthTest, ResonantFilterRingsAtItsCutoff) {
    Synth::Svf f(3000.0f, 20.0f);
    std::vector<float> x(8192);
    x[0] = 1.0f;  // one click; the ring is the filter's own tone
    for (float& s : x) s = f.Process(s).band;
    // The window starts 441 samples after the click and so holds only the ring. A cycle is 14.7
    // samples, and whole lags would read as 3150 or 2940 Hz; the fractional lag in PitchAt brings
    // the result close to 3000.
    EXPECT_NEAR(PitchAt(x, 0.01f, 1000.0, 6000.0), 3000.0, 60.0);
}

TEST(SynthTest, SoftClipKeepsFullScaleInPlaceAndSquashesWhatIsAbove) {
    Synth::Buffer b(1, 4);
    const float in[] = {5.0f, -5.0f, 1.0f, 0.01f};
    for (int i = 0; i < 4; ++i) b.At(i, 0) = in[i];
    b.SoftClip(2.0f);
    // The expected values follow tanh(2x) / tanh(2), which maps 1 to 1 and levels off at 1 /
    // tanh(2), about 1.037.
    const float ceiling = 1.0f / std::tanh(2.0f);
    EXPECT_LE(b.At(0, 0), ceiling);
    EXPECT_GT(b.At(0, 0), 0.99f * ceiling);
    EXPECT_FLOAT_EQ(b.At(1, 0), -b.At(0, 0));
    EXPECT_NEAR(b.At(2, 0), 1.0f, 1e-6f);
    // Quiet samples are raised almost in a straight line: 0.01 * 2 * 1.037 = 0.0207.
    EXPECT_NEAR(b.At(3, 0), 0.01f * 2.0f * ceiling, 1e-5f);
}

TEST(SynthTest, FoldLoopCarriesTheTailPastTheEndOntoTheStart) {
    Synth::Buffer b(2, 10);
    // Each frame holds its own number, so a sum tells which frames went into it. The tail is
    // longer than the loop, so frames 8 and 9 have to wrap round twice.
    for (int f = 0; f < 10; ++f) b.At(f, 0) = b.At(f, 1) = static_cast<float>(f);
    b.FoldLoop(4);
    ASSERT_EQ(b.Frames(), 4);
    // frame 0 gets 4 and 8, frame 1 gets 5 and 9, frames 2 and 3 get 6 and 7.
    const float want[] = {0 + 4 + 8, 1 + 5 + 9, 2 + 6, 3 + 7};
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(b.At(f, 0), want[f]);
        EXPECT_FLOAT_EQ(b.At(f, 1), want[f]);
    }
}

TEST(SynthTest, StereoPanSendsPowerToOneSide) {
    Synth::Buffer b(2, 3);
    b.AddMono(0, 1.0f, -1.0f);
    b.AddMono(1, 1.0f, 0.0f);
    b.AddMono(2, 1.0f, 1.0f);
    EXPECT_NEAR(b.At(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(b.At(0, 1), 0.0f, 1e-6f);
    EXPECT_NEAR(b.At(1, 0), b.At(1, 1), 1e-6f);
    // Panning keeps the power constant: in the centre each side gets about 0.707 and the squares
    // add up to 1. Plain halving would give only 0.5.
    EXPECT_NEAR(b.At(1, 0) * b.At(1, 0) + b.At(1, 1) * b.At(1, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(b.At(2, 1), 1.0f, 1e-6f);
}

// ---------------------------------------------------------------------------------------------------------
// WAV files

PcmClip TestClip(int channels) {
    PcmClip c;
    c.channels = channels;
    // The two rates differ so that a reader which ignored the header and assumed one rate would be
    // caught.
    c.sampleRate = channels == 1 ? 44100 : 22050;
    // The multiplier scatters the values over the whole 16-bit range: sample 1 becomes 7919 -
    // 32768 = -24849. The largest product, under 16 million, fits in an int.
    for (int i = 0; i < 1001 * channels; ++i) c.samples.push_back(static_cast<int16_t>((i * 7919) % 65536 - 32768));
    // Both extremes are forced in, since sign and rounding mistakes show up there first.
    c.samples[0] = -32768;
    c.samples[1] = 32767;
    return c;
}

TEST(WavTest, EncodeDecodeAndFileRoundTripsKeepEverySample) {
    const testing_game::ScratchDir dir("wav");
    for (int channels : {1, 2}) {
        PcmClip c = TestClip(channels);
        PcmClip back;
        std::vector<uint8_t> bytes = Synth::EncodeWav(c);
        // 44 bytes of header and two per sample: 2046 bytes for mono and 4048 for stereo.
        EXPECT_EQ(bytes.size(), 44 + c.samples.size() * 2);
        ASSERT_TRUE(Synth::DecodeWav(bytes.data(), bytes.size(), &back));
        EXPECT_EQ(back.samples, c.samples);
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.sampleRate, c.sampleRate);

        std::string path = (dir / ("t" + std::to_string(channels) + ".wav")).string();
        ASSERT_TRUE(Synth::WriteWav(path, c));
        PcmClip fromFile;
        ASSERT_TRUE(Synth::ReadWav(path, &fromFile));
        EXPECT_EQ(fromFile.samples, c.samples);
        EXPECT_EQ(fromFile.channels, channels);
    }
    // WriteWav does not create folders, so a path through one that does not exist fails.
    EXPECT_FALSE(Synth::WriteWav((dir / "no" / "such" / "dir.wav").string(), TestClip(1)));
    PcmClip none;
    EXPECT_FALSE(Synth::ReadWav((dir / "missing.wav").string(), &none));
}

TEST(WavTest, SdlReadsOurFilesTheSameWay) {
    PcmClip c = TestClip(2);
    std::vector<uint8_t> bytes = Synth::EncodeWav(c);
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the memory stream itself. The stream reads bytes in place, so that
    // vector has to outlive the call; buf is released with SDL_FreeWAV below.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wav, &buf, &len),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(wav.freq, 22050);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.format, AUDIO_S16LSB);
    // Has to stop the test on a mismatch, because the copy below writes len bytes into a vector of
    // the expected size.
    ASSERT_EQ(len, c.samples.size() * 2);
    std::vector<int16_t> got(c.samples.size());
    std::memcpy(got.data(), buf, len);
    SDL_FreeWAV(buf);
    EXPECT_EQ(got, c.samples);
}

TEST(WavTest, SkipsUnknownChunksBeforeTheData) {
    PcmClip c = TestClip(1);
    std::vector<uint8_t> bytes = Synth::EncodeWav(c);
    // Insert a 5-byte LIST chunk (odd size, so one pad byte) after "fmt ".
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0};
    // Offset 36 is where the data chunk begins: 12 bytes of RIFF header, 8 of "fmt " header and 16
    // of format fields.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    // The RIFF size counts everything after its own first 8 bytes, lowest byte first. The file is
    // now 2060 bytes, so 2052 is stored as 4, 8, 0, 0, and the extra chunk stays the only
    // difference.
    uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    PcmClip back;
    ASSERT_TRUE(Synth::DecodeWav(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.samples, c.samples);
}

TEST(WavTest, RejectsMalformedFilesAndLeavesTheOutputAlone) {
    const std::vector<uint8_t> good = Synth::EncodeWav(TestClip(2));
    struct Broken {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    // Each edit breaks one thing in a copy of a valid file. Byte 20 holds the format tag, 22 the
    // channel count, 34 the bits per sample, 36 the data chunk's name and 40 its size.
    const Broken cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"header only", [](std::vector<uint8_t>& b) { b.erase(b.begin() + 12, b.end()); }},
        {"not RIFF", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"not WAVE", [](std::vector<uint8_t>& b) { b[8] = 'X'; }},
        {"8-bit", [](std::vector<uint8_t>& b) { b[34] = 8; }},
        {"compressed", [](std::vector<uint8_t>& b) { b[20] = 3; }},
        {"no channels", [](std::vector<uint8_t>& b) { b[22] = 0; }},
        {"data longer than the file", [](std::vector<uint8_t>& b) { b.erase(b.end() - 10, b.end()); }},
        {"half a stereo frame",
         [](std::vector<uint8_t>& b) {
             // The size drops from 4004 to 4002 bytes, which at 4 bytes a stereo frame is 1000.5
             // frames.
             b[40] = static_cast<uint8_t>(b[40] - 2);  // data size no longer a whole number of frames
         }},
        {"no data chunk", [](std::vector<uint8_t>& b) { b[36] = 'x'; }},
    };
    for (const Broken& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.edit(bytes);
        PcmClip out;
        // Filled beforehand, so that a decoder which cleared or partly wrote the output before
        // failing would be noticed.
        out.samples = {1, 2, 3};
        EXPECT_FALSE(Synth::DecodeWav(bytes.data(), bytes.size(), &out)) << c.what;
        EXPECT_EQ(out.samples, (std::vector<int16_t>{1, 2, 3})) << c.what;
    }
    // A null pointer is refused even when the length claims there is data.
    EXPECT_FALSE(Synth::DecodeWav(nullptr, 100, nullptr));
}

// ---------------------------------------------------------------------------------------------------------
// Clip files on disk

class ClipFilesTest : public ::testing::Test {
  protected:
    // Reads dir_ at the time of the call, so a test that moves dir_ gets paths in the new folder.
    std::string File(const std::string& name) const { return (dir_ / (name + ".wav")).string(); }
    // The text is no WAV file, so a later ReadWav tells whether the file was replaced: it fails as
    // long as the junk is still there.
    static void Scribble(const std::string& path) { std::ofstream(path, std::ios::trunc) << "junk"; }
    // Declared before dir_, which is built from it; members are initialised in order of
    // declaration.
    const testing_game::ScratchDir scratch_{"clips"};
    fs::path dir_ = scratch_ / "clips";  // not there yet: the game makes its own folder
};

TEST_F(ClipFilesTest, WritesEveryClipAndTheVersionStamp) {
    // Neither "clips" nor "sounds" exists yet, so parent folders have to be created too.
    ASSERT_TRUE(EnsureClipFiles((dir_ / "sounds").string()));
    dir_ /= "sounds";
    for (const std::string& name : ClipNames()) {
        PcmClip c;
        ASSERT_TRUE(Synth::ReadWav(File(name), &c)) << name;
        EXPECT_EQ(c.samples, Clip(name).samples) << name;
        EXPECT_EQ(c.channels, Clip(name).channels) << name;
    }
    std::ifstream stamp(dir_ / "clips.version");
    std::string line;
    std::getline(stamp, line);
    EXPECT_EQ(line, kClipsVersion);
}

TEST_F(ClipFilesTest, RewritesOnlyWhatIsMissingOrFromAnotherVersion) {
    ASSERT_TRUE(EnsureClipFiles(dir_.string()));
    PcmClip c;
    // Current stamp: existing files are trusted and left alone, missing ones come back.
    Scribble(File("coin"));
    fs::remove(File("bomb"));
    ASSERT_TRUE(EnsureClipFiles(dir_.string()));
    EXPECT_FALSE(Synth::ReadWav(File("coin"), &c)) << "a current file was rewritten needlessly";
    ASSERT_TRUE(Synth::ReadWav(File("bomb"), &c));
    EXPECT_EQ(c.samples, Clip("bomb").samples);
    // Another version's stamp: everything is written again.
    std::ofstream(dir_ / "clips.version", std::ios::trunc) << "inkshield-clips 0\n";
    ASSERT_TRUE(EnsureClipFiles(dir_.string()));
    ASSERT_TRUE(Synth::ReadWav(File("coin"), &c));
    EXPECT_EQ(c.samples, Clip("coin").samples);
}

TEST_F(ClipFilesTest, ReportsAFolderThatCannotBeMade) {
    fs::create_directories(dir_);
    // A plain file stands where a folder is needed. Unlike removed permissions, this also stops a
    // test run by the superuser.
    Scribble((dir_ / "blocker").string());
    LogCapture log;
    EXPECT_FALSE(EnsureClipFiles((dir_ / "blocker" / "sounds").string()));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

// ---------------------------------------------------------------------------------------------------------
// The silent device

class SilentAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test runs on a
        // device that did not start.
        ASSERT_TRUE(Audio::Init(true));
        button_ = Audio::LoadClip("button");
        coin_ = Audio::LoadClip("coin");
        buzz_ = Audio::LoadClip("bee_buzz");
        music_ = Audio::LoadClip("music");
    }
    void TearDown() override { Audio::Shutdown(); }
    // -1 is what LoadClip returns for an unknown name, so an id that was never filled in is
    // refused by Play.
    Audio::ClipId button_ = -1, coin_ = -1, buzz_ = -1, music_ = -1;
};

TEST_F(SilentAudioTest, IsSilentAndLoadsCatalogueClipsByName) {
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_TRUE(Audio::IsInitialised());
    ASSERT_GE(button_, 0);
    ASSERT_GE(coin_, 0);
    EXPECT_NE(button_, coin_);
    // Loading a name again returns the same id, so callers need not keep track of what is loaded.
    EXPECT_EQ(Audio::LoadClip("button"), button_);
    ASSERT_NE(Audio::GetClip(coin_), nullptr);
    EXPECT_EQ(Audio::GetClip(coin_)->samples, Clip("coin").samples);
    EXPECT_FLOAT_EQ(Audio::ClipSeconds(coin_), Clip("coin").Seconds());
    LogCapture log;
    EXPECT_EQ(Audio::LoadClip("kazoo"), -1);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_EQ(Audio::GetClip(-1), nullptr);
    EXPECT_EQ(Audio::ClipSeconds(-1), 0.0f);
}

TEST_F(SilentAudioTest, AVoicePlaysForExactlyItsClipLengthOfAdvanceTime) {
    for (Audio::ClipId clip : {button_, coin_}) {
        SCOPED_TRACE(clip);
        const float len = Audio::ClipSeconds(clip);
        const float dt = 1.0f / 60.0f;
        Audio::VoiceId v = Audio::Play(clip, 0.8f, false);
        ASSERT_GE(v, 0);
        EXPECT_TRUE(Audio::IsPlaying(v));
        EXPECT_EQ(Audio::ActiveVoiceCount(), 1);
        // Frames until the voice stops: the first frame whose summed time reaches the length.
        int frames = 0;
        double elapsed = 0.0;
        // The cap ends the loop if a voice never stops; 1000 frames are over 16 s, far longer than
        // either clip.
        while (Audio::IsPlaying(v) && frames < 1000) {
            Audio::Advance(dt);
            elapsed += dt;
            ++frames;
            // The margin absorbs rounding, as the frame times are floats added up many times over.
            if (elapsed < len - 1e-4) {
                EXPECT_TRUE(Audio::IsPlaying(v)) << "stopped early at " << elapsed;
            }
        }
        // A voice can only be seen to end on a frame boundary, so it may overrun by up to one
        // frame.
        EXPECT_NEAR(elapsed, len, dt + 1e-4);
        EXPECT_GE(elapsed, len - 1e-4);
        EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
    }
}

TEST_F(SilentAudioTest, TimeThatDoesNotMoveForwardFinishesNothing) {
    Audio::VoiceId v = Audio::Play(button_, 1.0f, false);
    // No time, time running backwards and NaN.
    for (float dt : {0.0f, -5.0f, std::nanf("")}) Audio::Advance(dt);
    EXPECT_TRUE(Audio::IsPlaying(v));
}

TEST_F(SilentAudioTest, LoopsPlayUntilStopped) {
    Audio::VoiceId loop = Audio::Play(buzz_, 0.5f, true);
    Audio::VoiceId once = Audio::Play(buzz_, 0.5f, false);
    for (int i = 0; i < 600; ++i) Audio::Advance(1.0f / 60.0f);  // ten loops
    EXPECT_TRUE(Audio::IsPlaying(loop));
    EXPECT_FALSE(Audio::IsPlaying(once));
    Audio::Stop(loop);
    EXPECT_FALSE(Audio::IsPlaying(loop));
    // The voice that played once gave its channel back by itself, without a Stop.
    EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
}

TEST_F(SilentAudioTest, VolumeIsClampedAndAppliesToAPlayingVoice) {
    Audio::VoiceId v = Audio::Play(buzz_, 0.25f, true);
    EXPECT_FLOAT_EQ(Audio::GetVolume(v), 0.25f);
    // Pairs of the volume set and the volume expected; NaN counts as silence.
    const std::pair<float, float> table[] = {{0.7f, 0.7f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (auto [set, want] : table) {
        Audio::SetVolume(v, set);
        EXPECT_FLOAT_EQ(Audio::GetVolume(v), want) << set;
    }
    // Play limits its starting volume in the same way as SetVolume.
    EXPECT_FLOAT_EQ(Audio::GetVolume(Audio::Play(coin_, 3.0f, false)), 1.0f);
    Audio::Stop(v);
    // An ended voice reports -1, which cannot be mistaken for a voice playing at volume 0.
    EXPECT_EQ(Audio::GetVolume(v), -1.0f);
}

TEST_F(SilentAudioTest, StaleVoiceIdsNeverTouchTheSoundsThatReuseTheirChannels) {
    // Fill every channel, let them all finish, fill them again: each new
    // voice sits on a channel an old id once named.
    std::vector<Audio::VoiceId> old, fresh;
    for (int i = 0; i < Audio::kVoiceChannels; ++i) old.push_back(Audio::Play(button_, 0.5f, false));
    // One second outlasts the button, which its budget limits to 0.3 s.
    Audio::Advance(1.0f);
    for (int i = 0; i < Audio::kVoiceChannels; ++i) fresh.push_back(Audio::Play(buzz_, 0.5f, true));
    ASSERT_EQ(Audio::ActiveVoiceCount(), Audio::kVoiceChannels);
    for (Audio::VoiceId v : old) {
        ASSERT_GE(v, 0);
        EXPECT_FALSE(Audio::IsPlaying(v));
        EXPECT_EQ(std::count(fresh.begin(), fresh.end(), v), 0) << "an id was handed out twice";
        // Either call would show below if it reached a new voice: as a volume of 0 or as a missing
        // voice.
        Audio::SetVolume(v, 0.0f);
        Audio::Stop(v);
    }
    EXPECT_EQ(Audio::ActiveVoiceCount(), Audio::kVoiceChannels);
    for (Audio::VoiceId v : fresh) EXPECT_FLOAT_EQ(Audio::GetVolume(v), 0.5f);
}

TEST_F(SilentAudioTest, WhenEveryChannelIsBusyPlayRefusesButMusicStillPlays) {
    // Looping voices do not end by themselves, so no channel can come free during the test.
    for (int i = 0; i < Audio::kVoiceChannels; ++i) ASSERT_GE(Audio::Play(buzz_, 1.0f, true), 0);
    LogCapture log;
    // A new sound is turned away with a warning; it does not push out one that is playing.
    EXPECT_EQ(Audio::Play(coin_, 1.0f, false), -1);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    Audio::PlayMusic(music_, 1.0f, true);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::ActiveVoiceCount(), Audio::kVoiceChannels);
}

TEST_F(SilentAudioTest, BadIdsAreRefusedOrIgnored) {
    for (Audio::ClipId bad : {-1, 9999}) EXPECT_EQ(Audio::Play(bad, 1.0f, false), -1);
    Audio::VoiceId v = Audio::Play(buzz_, 1.0f, true);
    for (Audio::VoiceId bad : {-1, 0, 1, 63, 64, v + 1, v + Audio::kChannels, 1 << 30}) {
        // The small numbers in the list are guesses, and the real id may be one of them.
        if (bad == v) continue;
        EXPECT_FALSE(Audio::IsPlaying(bad)) << bad;
        Audio::Stop(bad);
        Audio::SetVolume(bad, 0.0f);
    }
    EXPECT_TRUE(Audio::IsPlaying(v));
    // The volume is checked too, since a stray SetVolume would leave the voice playing but silent.
    EXPECT_FLOAT_EQ(Audio::GetVolume(v), 1.0f);
}

TEST_F(SilentAudioTest, TheMusicStreamIsSeparateFromTheVoices) {
    Audio::PlayMusic(music_, 0.6f, true);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_FLOAT_EQ(Audio::GetMusicVolume(), 0.6f);
    EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
    Audio::SetMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(Audio::GetMusicVolume(), 0.2f);
    // Two minutes are more than three times round the longest music its budget allows, 32 s.
    Audio::Advance(120.0f);
    EXPECT_TRUE(Audio::IsMusicPlaying()) << "looping music goes on";
    Audio::StopMusic();
    EXPECT_FALSE(Audio::IsMusicPlaying());

    // Played once, it ends with its length; a new tune replaces the old one from its start.
    Audio::PlayMusic(music_, 1.0f, false);
    Audio::Advance(Audio::ClipSeconds(music_) - 1.0f);
    // The old tune is at least 15 s in by now. If the coin took over that position it would be
    // past its own end at once, and the check halfway through it would fail.
    Audio::PlayMusic(coin_, 1.0f, false);
    Audio::Advance(Audio::ClipSeconds(coin_) * 0.5f);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    Audio::Advance(Audio::ClipSeconds(coin_));
    EXPECT_FALSE(Audio::IsMusicPlaying());
}

TEST_F(SilentAudioTest, RestartingTheDeviceEndsEverySoundAndKeepsOldIdsStale) {
    Audio::VoiceId before = Audio::Play(buzz_, 1.0f, true);
    Audio::PlayMusic(music_, 1.0f, true);
    // A second Init without a Shutdown in between restarts the device.
    ASSERT_TRUE(Audio::Init(true));
    EXPECT_FALSE(Audio::IsPlaying(before));
    EXPECT_FALSE(Audio::IsMusicPlaying());
    // The clip id from before the restart still works, while voice ids from before it do not.
    Audio::VoiceId after = Audio::Play(buzz_, 1.0f, true);
    EXPECT_NE(after, before);
    Audio::Stop(before);
    EXPECT_TRUE(Audio::IsPlaying(after));

    // TearDown calls Shutdown again after this, so shutting down twice has to be harmless.
    Audio::Shutdown();
    EXPECT_FALSE(Audio::IsInitialised());
    EXPECT_EQ(Audio::Play(buzz_, 1.0f, false), -1);
    EXPECT_FALSE(Audio::IsPlaying(after));
    EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// The real device, on SDL's dummy driver (no sound card needed)

class ScopedEnv {
  public:
    // Sets a variable for the length of a scope. The old value is copied before setenv, which may
    // invalidate the pointer from getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        ::setenv(name, value, 1);
    }
    // Runs on early exits as well, so a failed ASSERT or a skipped test does not leave its driver
    // choice to the next one.
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

  private:
    std::string name_, old_;
    // Tells a variable that was unset from one that was set to an empty string, so each is
    // restored as it was.
    bool had_ = false;
};

TEST(RealAudioTest, FallsBackToSilenceWhenNoDeviceOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    LogCapture log;
    // Init still reports success: callers get a working silent device and need no special case for
    // a machine without sound.
    EXPECT_TRUE(Audio::Init(false));
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_GE(log.CountLevel(LogLevel::Warning), 1);
    Audio::VoiceId v = Audio::Play(Audio::LoadClip("coin"), 1.0f, false);
    EXPECT_TRUE(Audio::IsPlaying(v));
    // With the fallback, time passes through Advance; one second outlasts the coin, at most 0.8 s
    // long.
    Audio::Advance(1.0f);
    EXPECT_FALSE(Audio::IsPlaying(v));
    Audio::Shutdown();
}

TEST(RealAudioTest, MixerChannelsFollowVoiceIds) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(Audio::Init(false));
    if (Audio::IsSilent()) {
        // There is no fixture to clean up here, so the device is shut down by hand before the test
        // is skipped.
        Audio::Shutdown();
        GTEST_SKIP() << "SDL's dummy audio driver is not available here";
    }
    Audio::ClipId buzz = Audio::LoadClip("bee_buzz");
    // Both voices loop, because the mixer runs in real time and a voice that plays once could end
    // in the middle of the checks.
    Audio::VoiceId a = Audio::Play(buzz, 0.5f, true);
    Audio::VoiceId b = Audio::Play(buzz, 0.5f, true);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_TRUE(Audio::IsPlaying(a));
    EXPECT_TRUE(Audio::IsPlaying(b));
    EXPECT_EQ(Audio::ActiveVoiceCount(), 2);
    Audio::SetVolume(a, 0.25f);
    EXPECT_FLOAT_EQ(Audio::GetVolume(a), 0.25f);
    Audio::Stop(a);
    EXPECT_FALSE(Audio::IsPlaying(a));
    Audio::VoiceId c = Audio::Play(buzz, 0.5f, true);  // takes the channel a left
    // The old id is stopped a second time; it must not cut off c, which now plays on that channel.
    Audio::Stop(a);
    EXPECT_TRUE(Audio::IsPlaying(c));
    EXPECT_TRUE(Audio::IsPlaying(b));
    Audio::PlayMusic(Audio::LoadClip("music"), 0.5f, true);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::ActiveVoiceCount(), 2);
    Audio::StopMusic();
    EXPECT_FALSE(Audio::IsMusicPlaying());
    Audio::Shutdown();
    EXPECT_FALSE(Audio::IsPlaying(b));
}

// What the real device sends to the sound card, written to a file by SDL's
// disk driver: a pile of loud sounds at once stays under full scale (the
// master bus limits it), and a pause fades to silence and holds it.
TEST(RealAudioTest, TheDeviceMixStaysUnderFullScaleAndFallsSilentWhenPaused) {
    const testing_game::ScratchDir dir("disk-audio");
    const std::string file = (dir / "device.raw").string();
    // Both variables must be set before Init, which is when SDL picks its driver and opens the
    // output file.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
    ASSERT_TRUE(Audio::Init(false));
    if (Audio::IsSilent()) {
        Audio::Shutdown();
        GTEST_SKIP() << "SDL's disk audio driver is not available here";
    }
    // Eight explosions and the hurt dog at full volume: far past full scale added up.
    for (int i = 0; i < 8; ++i) ASSERT_GE(Audio::Play(Audio::LoadClip("bomb"), 1.0f, false), 0);
    // The dog loops, so there is still sound to hold back during the pause, and silence in the
    // file cannot just mean that the clips had ended.
    ASSERT_GE(Audio::Play(Audio::LoadClip("dog_hurt"), 1.0f, true), 0);
    // SDL writes the file from its own thread in real time, so the test has to wait for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Audio::SetPaused(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto heldFrom = fs::file_size(file);  // bytes written by then: the fade is long over
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // The device is closed before the file is read, so nothing is being added to it any more.
    Audio::Shutdown();
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> pcm((fs::file_size(file)) / sizeof(int16_t));
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * sizeof(int16_t)));
    // Makes sure at least 2048 samples were written during the pause; without them a held peak of
    // 0 would prove nothing.
    ASSERT_GT(pcm.size(), heldFrom / sizeof(int16_t) + 2048);
    int peak = 0, heldPeak = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const int v = std::abs(static_cast<int>(pcm[i]));
        peak = std::max(peak, v);
        if (i >= heldFrom / sizeof(int16_t)) heldPeak = std::max(heldPeak, v);
    }
    EXPECT_GT(peak, 20000) << "the sounds were not heard";
    // Touching 32767 would mean the mix was cut off at full scale and not limited below it.
    EXPECT_LT(peak, 32767);
    EXPECT_EQ(heldPeak, 0) << "sound went on while the game was paused";
}

// ---------------------------------------------------------------------------------------------------------
// Vibration and addresses

TEST(SystemTest, EveryVibrationCountsAndIsLoggedWithoutAHapticDevice) {
    // The count runs on for the whole process, so the test measures the difference.
    int before = System::VibrateCount();
    LogCapture log;
    for (int i = 0; i < 3; ++i) System::Vibrate();
    EXPECT_EQ(System::VibrateCount(), before + 3);
    // The log line stands in for the motor: one per call without a rumble device, none with one.
    EXPECT_EQ(log.Count("Vibrate"), System::HasRumble() ? 0 : 3);
    System::Shutdown();
}

class OpenUrlTest : public ::testing::Test {
  protected:
    // The hook and the opener are global. Clearing them keeps a later test from calling a lambda
    // whose captured locals are gone.
    void TearDown() override {
        System::SetOpenUrlHook(nullptr);
        System::SetUrlOpener("");
    }
};

TEST_F(OpenUrlTest, TheHookGetsTheExactAddress) {
    std::vector<std::string> seen;
    bool answer = true;
    // Captured by reference, so changing answer further down changes what the hook replies.
    System::SetOpenUrlHook([&](const std::string& url) {
        seen.push_back(url);
        return answer;
    });
    // Spaces, quotes, shell characters and schemes other than https all have to arrive byte for
    // byte.
    const std::vector<std::string> urls = {
        "https://inkshield.example/privacy", "https://example.com/a b?q='x'&r=\"y\";$(rm -rf ~)|`id`",
        "market://details?id=com.inkshield.game",
        "https://example.com/\xc3\xa9t\xc3\xa9",  // UTF-8 is not a control character
    };
    LogCapture log;
    for (const std::string& u : urls) EXPECT_TRUE(System::OpenUrl(u));
    EXPECT_EQ(seen, urls);
    EXPECT_TRUE(log.Contains("Opening " + urls[0]));
    answer = false;
    EXPECT_FALSE(System::OpenUrl(urls[0])) << "the hook's answer is OpenUrl's answer";
}

TEST_F(OpenUrlTest, RefusesEmptyAddressesControlCharactersAndOptions) {
    int calls = 0;
    // Answers true, so an address that slipped through would be counted and would also make
    // OpenUrl succeed.
    System::SetOpenUrlHook([&](const std::string&) { return ++calls, true; });
    // The string with a zero byte needs its length spelled out, or it would end at "x". The last
    // entry begins with a dash, which an opener program would take for an option.
    const std::string bad[] = {
        "",   "https://a.example/\nrm -rf /", "https://a.example/\r",       std::string("x\0y", 3),
        "\t", "https://a.example/\x7f",       "https://a.example/\x1b[31m", "--help"};
    for (const std::string& u : bad) {
        LogCapture log;
        EXPECT_FALSE(System::IsOpenableUrl(u));
        EXPECT_FALSE(System::OpenUrl(u));
        // One warning for the two calls together: only the attempt to open is logged, not the
        // question whether it could be.
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(OpenUrlTest, TheOpenerGetsTheAddressAsOneArgumentWithNoShell) {
    const testing_game::ScratchDir dir("open");
    fs::path script = dir / "opener";
    fs::path out = dir / "args";
    fs::path pwned = dir / "pwned";
    {
        // The block closes the file before it is run, since Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream s(script);
        // The script records its argument count and first argument in a temporary file and then
        // renames it, so the finished file appears in one step and the wait below never sees half
        // of it.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "args.tmp").string() << "'\nmv '"
          << (dir / "args.tmp").string() << "' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    System::SetUrlOpener(script.string());
    // If a shell ever read this address, the part after the semicolon or the one inside $( ) would
    // create the pwned file.
    const std::string url = "https://example.com/a b;touch " + pwned.string() + "&x=$(touch " + pwned.string() + ")";
    ASSERT_TRUE(System::OpenUrl(url));
    // OpenUrl returns without waiting for the opener to finish, so the test polls for its output
    // and gives up after ten seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    // An address split at its spaces would give a higher count.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(fs::exists(pwned));

    System::SetUrlOpener((dir / "no_such_opener").string());
    LogCapture log;
    // An opener that cannot be started is reported to the caller as a failure, with one warning in
    // the log.
    EXPECT_FALSE(System::OpenUrl("https://example.com/"));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace ink
