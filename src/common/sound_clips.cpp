#include "common/sound_clips.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

#include "platform/audio/audio_device.h"
#include "platform/log.h"

namespace game {

using ink::PcmClip;
namespace Log = ink::Log;
namespace Synth = ink::Synth;

namespace {

using namespace Synth;

constexpr float kPeakDb = -3.0f;
constexpr float kTwoPi = 6.28318530717958647692f;

// MIDI note numbers used by the recipes.
enum : int {
    G2 = 43,
    C3 = 48,
    E4 = 64,
    F4 = 65,
    Fs4 = 66,
    G4 = 67,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    G5 = 79,
    A5 = 81,
    C6 = 84,
    D6 = 86,
    E6 = 88,
    G6 = 91,
    A6 = 93,
    C7 = 96,
    D7 = 98,
    E7 = 100,
    G7 = 103,
};

// One-shots: -3 dBFS peak, a few milliseconds of fade so neither end clicks.
PcmClip FinishOneShot(Buffer& b) {
    b.NormalizePeak(kPeakDb);
    b.FadeIn(0.003f);
    b.FadeOut(0.02f);
    return b.ToPcm();
}

// Loops: no fades (they would dip at the seam); instead the loop is turned so
// it starts where every channel is closest to silence, searched within
// `searchSeconds` either side of the musical start.
PcmClip FinishLoop(Buffer& b, float searchSeconds) {
    b.NormalizePeak(kPeakDb);
    int n = b.Frames();
    int search = std::min(SecondsToFrames(searchSeconds), n / 2);
    int best = 0;
    float bestLevel = 1e9f;
    for (int d = -search; d <= search; ++d) {
        int f = ((d % n) + n) % n;
        int g = (f + n - 1) % n;  // the sample before it ends the loop
        float level = 0.0f;
        for (int c = 0; c < b.Channels(); ++c)
            level = std::max(level, std::max(std::fabs(b.At(f, c)), std::fabs(b.At(g, c))));
        if (level < bestLevel - 1e-7f || (std::fabs(level - bestLevel) <= 1e-7f && std::abs(d) < std::abs(best))) {
            bestLevel = level;
            best = d;
        }
    }
    b.Rotate(best);
    return b.ToPcm();
}

// A struck bell or chime: a sine with weaker, faster-fading upper partials.
void AddBell(Buffer& b, float t, float hz, float decay, float gain, float bright = 0.3f, float pan = 0.0f) {
    struct Partial {
        float ratio, gain, decay;
    };
    const Partial partials[] = {{1.0f, 1.0f, 1.0f}, {2.0f, bright, 0.55f}, {3.0f, bright * 0.35f, 0.3f}};
    for (const Partial& p : partials) {
        Note n;
        n.wave = Wave::Sine;
        n.hz = hz * p.ratio;
        n.env = {0.0015f, decay * p.decay, 0.0f, 0.05f};
        n.hold = decay * p.decay;
        n.gain = gain * p.gain;
        n.pan = pan;
        AddNote(b, t, n);
    }
}

// A voiced sound (dog voices, the trombone wah): an oscillator following a
// pitch curve, shaped by two formant band-passes, or by a moving resonant
// low-pass when `cutoff` is set.
struct Voice {
    Wave wave = Wave::Saw;
    std::function<float(float)> pitch;  // Hz at t seconds into the sound
    float seconds = 0.2f;
    float attack = 0.01f;
    float release = 0.05f;
    float gain = 0.5f;
    float formant1 = 900.0f;
    float formant2 = 2200.0f;
    float q = 2.0f;
    float body = 0.3f;    // share of the plain low-passed tone
    float breath = 0.0f;  // share of noise in the source
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;
    std::function<float(float)> cutoff;  // Hz; replaces the formants
    uint32_t seed = 7;
};

void AddVoice(Buffer& b, float start, const Voice& v) {
    int frames = SecondsToFrames(v.seconds);
    int at = SecondsToFrames(start);
    Oscillator osc(v.wave);
    Noise noise(v.seed);
    Svf f1(v.formant1, v.q), f2(v.formant2, v.q);
    OnePole body(OnePole::Mode::LowPass, 1200.0f);
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float hz = v.pitch ? v.pitch(t) : 440.0f;
        if (v.vibratoHz > 0.0f) hz *= std::pow(2.0f, v.vibratoSemitones / 12.0f * std::sin(kTwoPi * v.vibratoHz * t));
        float s = osc.Next(hz);
        float src = s + v.breath * noise.Next();
        float out;
        if (v.cutoff) {
            f1.Set(v.cutoff(t), v.q);
            out = f1.Process(src).low;
        } else {
            out = f1.Process(src).band + 0.6f * f2.Process(src).band + v.body * body.Process(s);
        }
        float env = 1.0f;
        if (t < v.attack) env = t / v.attack;
        float toEnd = v.seconds - t;
        if (toEnd < v.release) {
            float u = std::max(toEnd, 0.0f) / v.release;
            env *= u * u;
        }
        if (v.tremoloDepth > 0.0f) env *= 1.0f - v.tremoloDepth * (0.5f + 0.5f * std::sin(kTwoPi * v.tremoloHz * t));
        b.AddPanned(at + i, out * env * v.gain, Buffer::PanGains{});
    }
}

// A pitch curve that rises from `from` to `peak` by `peakAt` seconds, then
// falls to `to` at `end` (smooth, in log-frequency).
std::function<float(float)> Arc(float from, float peak, float peakAt, float to, float end) {
    return [=](float t) {
        if (t <= peakAt) {
            float u = peakAt > 0.0f ? t / peakAt : 1.0f;
            u = std::sin(u * kTwoPi / 4.0f);
            return from * std::pow(peak / from, u);
        }
        float u = std::min((t - peakAt) / std::max(end - peakAt, 1e-3f), 1.0f);
        u = u * u * (3.0f - 2.0f * u);
        return peak * std::pow(to / peak, u);
    };
}

// Noise shaped by an envelope and filtered: a band-pass with a moving centre
// when `centre` is set, otherwise one-pole low/high passes.
struct NoiseBurst {
    float seconds = 0.1f;
    Adsr env{0.001f, 0.05f, 0.0f, 0.02f};
    float hold = 0.05f;
    float gain = 0.5f;
    float lowpassHz = 0.0f;
    float highpassHz = 0.0f;
    std::function<float(float)> centre;  // Hz at t seconds
    float q = 1.0f;
    bool sweepLowPass = false;  // the moving filter is a low-pass instead of a band-pass
    uint32_t seed = 99;
};

void AddNoise(Buffer& b, float start, const NoiseBurst& n) {
    int frames = SecondsToFrames(std::max(n.seconds, n.env.Length(n.hold)));
    int at = SecondsToFrames(start);
    Noise noise(n.seed);
    OnePole low(OnePole::Mode::LowPass, n.lowpassHz > 0 ? n.lowpassHz : 1000.0f);
    OnePole high(OnePole::Mode::HighPass, n.highpassHz > 0 ? n.highpassHz : 1000.0f);
    Svf band(1000.0f, n.q);
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float x = noise.Next();
        if (n.centre) {
            band.Set(n.centre(t), n.q);
            Svf::Out o = band.Process(x);
            x = n.sweepLowPass ? o.low : o.band;
        }
        if (n.lowpassHz > 0) x = low.Process(x);
        if (n.highpassHz > 0) x = high.Process(x);
        b.AddPanned(at + i, x * n.env.At(t, n.hold) * n.gain, Buffer::PanGains{});
    }
}

// ---------------------------------------------------------------------------------------------------------
// The one-shots

PcmClip Button() {
    Buffer b(1, SecondsToFrames(0.12f));
    Note pop;
    pop.hz = 1050.0f;
    pop.hzEnd = 420.0f;
    pop.sweepSeconds = 0.035f;
    pop.env = {0.002f, 0.055f, 0.0f, 0.02f};
    pop.hold = 0.07f;
    pop.gain = 0.8f;
    AddNote(b, 0.0f, pop);
    Note shine = pop;
    shine.wave = Wave::Triangle;
    shine.hz = 2100.0f;
    shine.hzEnd = 900.0f;
    shine.env.decay = 0.025f;
    shine.gain = 0.15f;
    AddNote(b, 0.0f, shine);
    NoiseBurst tick;
    tick.seconds = 0.015f;
    tick.env = {0.0005f, 0.008f, 0.0f, 0.004f};
    tick.hold = 0.008f;
    tick.gain = 0.25f;
    tick.lowpassHz = 4500.0f;
    AddNoise(b, 0.0f, tick);
    return FinishOneShot(b);
}

PcmClip Win() {
    Buffer b(1, SecondsToFrames(1.2f));
    // A rising C major pentatonic run, then a bright held C chord.
    const int run[] = {C5, D5, E5, G5, A5, C6, D6};
    float t = 0.0f;
    for (int note : run) {
        AddBell(b, t, NoteHz(note), 0.32f, 0.3f, 0.35f);
        Note edge;
        edge.wave = Wave::Square;
        edge.hz = NoteHz(note);
        edge.env = {0.003f, 0.12f, 0.0f, 0.03f};
        edge.hold = 0.12f;
        edge.gain = 0.05f;
        edge.lowpassHz = 3500.0f;
        AddNote(b, t, edge);
        t += 0.075f;
    }
    float chordAt = t + 0.02f;
    for (int note : {E6, G6, C7}) {
        Note n;
        n.wave = Wave::Triangle;
        n.hz = NoteHz(note);
        n.env = {0.01f, 0.25f, 0.45f, 0.25f};
        n.hold = 1.18f - chordAt - 0.25f;
        n.gain = 0.16f;
        n.vibratoHz = 5.5f;
        n.vibratoSemitones = 0.06f;
        n.lowpassHz = 6000.0f;
        AddNote(b, chordAt, n);
        AddBell(b, chordAt, NoteHz(note), 0.5f, 0.14f, 0.4f);
    }
    AddBell(b, chordAt, NoteHz(C6), 0.6f, 0.18f, 0.2f);
    return FinishOneShot(b);
}

PcmClip Fail() {
    Buffer b(1, SecondsToFrames(1.0f));
    // "Wah, wah, wah, waaah": four falling semitones through an opening and
    // closing resonant low-pass; the last one wobbles and sags.
    struct Step {
        int note;
        float at, seconds;
    };
    const Step steps[] = {{G4, 0.0f, 0.19f}, {Fs4, 0.2f, 0.19f}, {F4, 0.4f, 0.19f}, {E4, 0.6f, 0.39f}};
    for (const Step& s : steps) {
        bool last = s.seconds > 0.3f;
        float hz = NoteHz(static_cast<float>(s.note));
        float len = s.seconds;
        Voice v;
        v.wave = Wave::Saw;
        v.seconds = len;
        v.attack = 0.02f;
        v.release = last ? 0.12f : 0.04f;
        v.gain = 0.5f;
        v.q = 2.2f;
        v.pitch = [hz, last, len](float t) { return last ? hz * std::pow(2.0f, -1.0f / 12.0f * (t / len)) : hz; };
        if (last) {
            v.vibratoHz = 5.0f;
            v.vibratoSemitones = 0.3f;
        }
        v.cutoff = [len, last](float t) {
            float u = std::clamp(t / len, 0.0f, 1.0f);
            float open = last ? std::sin(u * kTwoPi / 2.0f) * (0.75f + 0.25f * std::sin(u * kTwoPi * 2.0f))
                              : std::sin(u * kTwoPi / 2.0f);
            return 300.0f + 1500.0f * open;
        };
        AddVoice(b, s.at, v);
    }
    return FinishOneShot(b);
}

PcmClip DogHurt() {
    Buffer b(1, SecondsToFrames(0.38f));
    Voice yelp;
    yelp.seconds = 0.34f;
    yelp.pitch = Arc(600.0f, 1300.0f, 0.08f, 450.0f, 0.32f);
    yelp.attack = 0.008f;
    yelp.release = 0.1f;
    yelp.formant1 = 1100.0f;
    yelp.formant2 = 2600.0f;
    yelp.q = 1.6f;
    yelp.body = 0.5f;
    yelp.breath = 0.25f;
    yelp.gain = 0.6f;
    AddVoice(b, 0.0f, yelp);
    NoiseBurst gasp;
    gasp.seconds = 0.06f;
    gasp.env = {0.002f, 0.04f, 0.0f, 0.01f};
    gasp.hold = 0.04f;
    gasp.gain = 0.35f;
    gasp.centre = [](float) { return 3000.0f; };
    gasp.q = 1.2f;
    AddNoise(b, 0.0f, gasp);
    return FinishOneShot(b);
}

PcmClip Glass() {
    Buffer b(1, SecondsToFrames(1.0f));
    NoiseBurst crack;
    crack.seconds = 0.08f;
    crack.env = {0.0005f, 0.05f, 0.0f, 0.02f};
    crack.hold = 0.05f;
    crack.gain = 0.6f;
    crack.highpassHz = 2500.0f;
    AddNoise(b, 0.0f, crack);
    // The pane rings at a few high, slightly inharmonic modes.
    struct Mode {
        float hz, gain, decay;
    };
    const Mode modes[] = {{2793.0f, 0.22f, 0.75f}, {3671.0f, 0.16f, 0.6f},  {4310.0f, 0.14f, 0.55f},
                          {5274.0f, 0.1f, 0.45f},  {6644.0f, 0.08f, 0.35f}, {7902.0f, 0.05f, 0.3f}};
    for (const Mode& m : modes) {
        Note n;
        n.hz = m.hz;
        n.env = {0.0008f, m.decay, 0.0f, 0.05f};
        n.hold = m.decay;
        n.gain = m.gain;
        AddNote(b, 0.0f, n);
    }
    // Resonant noise tails and a few falling shards tinkling after the break.
    for (float centre : {3300.0f, 5100.0f}) {
        NoiseBurst ring;
        ring.seconds = 0.6f;
        ring.env = {0.001f, 0.5f, 0.0f, 0.08f};
        ring.hold = 0.5f;
        ring.gain = 0.5f;
        ring.centre = [centre](float) { return centre; };
        ring.q = 25.0f;
        ring.seed = static_cast<uint32_t>(centre);
        AddNoise(b, 0.0f, ring);
    }
    Noise pick(4242);
    float at = 0.09f;
    for (int i = 0; i < 6; ++i) {
        float hz = 3000.0f + 2500.0f * (0.5f + 0.5f * pick.Next());
        Note shard;
        shard.hz = hz;
        shard.env = {0.0005f, 0.09f, 0.0f, 0.03f};
        shard.hold = 0.09f;
        shard.gain = 0.12f * (1.0f - 0.1f * i);
        AddNote(b, at, shard);
        at += 0.06f + 0.05f * (0.5f + 0.5f * pick.Next());
    }
    return FinishOneShot(b);
}

PcmClip CoinCollect() {
    Buffer b(1, SecondsToFrames(0.95f));
    // Two octaves of C major pentatonic tumbling upwards, each a small chime.
    const int cascade[] = {C6, D6, E6, G6, A6, C7, D7, E7, G7};
    float t = 0.0f;
    float gain = 0.22f;
    for (int note : cascade) {
        AddBell(b, t, NoteHz(static_cast<float>(note)), 0.3f, gain, 0.3f);
        t += 0.05f;
        gain *= 0.93f;
    }
    // A soft sparkle on top.
    for (int i = 0; i < 4; ++i) {
        AddBell(b, 0.12f + 0.11f * i, NoteHz(static_cast<float>(G7 + (i % 2 ? 5 : 0))), 0.12f, 0.05f, 0.0f);
    }
    return FinishOneShot(b);
}

PcmClip Coin() {
    Buffer b(1, SecondsToFrames(0.55f));
    // One strike: E6 and its twelfth (3x), the upper partial fading first.
    Note low;
    low.hz = NoteHz(E6);
    low.env = {0.001f, 0.5f, 0.0f, 0.04f};
    low.hold = 0.5f;
    low.gain = 0.6f;
    AddNote(b, 0.0f, low);
    Note high = low;
    high.hz = NoteHz(E6) * 3.0f;
    high.env.decay = 0.22f;
    high.hold = 0.22f;
    high.gain = 0.3f;
    AddNote(b, 0.0f, high);
    return FinishOneShot(b);
}

PcmClip Bomb() {
    Buffer b(1, SecondsToFrames(1.3f));
    NoiseBurst blast;
    blast.seconds = 1.3f;
    blast.env = {0.003f, 1.1f, 0.0f, 0.15f};
    blast.hold = 1.1f;
    blast.gain = 0.9f;
    // The low-pass closes from a bright crack to a distant rumble.
    blast.centre = [](float t) { return 60.0f + 3500.0f * std::exp(-t / 0.12f); };
    blast.q = 0.8f;
    blast.sweepLowPass = true;
    AddNoise(b, 0.0f, blast);
    Note thump;
    thump.hz = 110.0f;
    thump.hzEnd = 34.0f;
    thump.sweepSeconds = 0.6f;
    thump.env = {0.002f, 0.9f, 0.0f, 0.2f};
    thump.hold = 0.9f;
    thump.gain = 1.0f;
    AddNote(b, 0.0f, thump);
    b.SoftClip(2.2f);
    return FinishOneShot(b);
}

PcmClip DogFear() {
    Buffer b(1, SecondsToFrames(1.1f));
    // Two trembling whimpers, the second lower and longer.
    struct Whimper {
        float at, seconds, from, peak, to;
    };
    const Whimper whimpers[] = {{0.0f, 0.45f, 950.0f, 1150.0f, 800.0f}, {0.55f, 0.52f, 860.0f, 1000.0f, 640.0f}};
    uint32_t seed = 21;
    for (const Whimper& w : whimpers) {
        Voice v;
        v.wave = Wave::Triangle;
        v.seconds = w.seconds;
        v.pitch = Arc(w.from, w.peak, w.seconds * 0.3f, w.to, w.seconds);
        v.attack = 0.04f;
        v.release = 0.15f;
        v.formant1 = 1300.0f;
        v.formant2 = 2800.0f;
        v.q = 1.2f;
        v.body = 0.8f;
        v.breath = 0.08f;
        v.vibratoHz = 9.0f;
        v.vibratoSemitones = 0.7f;
        v.tremoloHz = 9.0f;
        v.tremoloDepth = 0.35f;
        v.gain = 0.6f;
        v.seed = seed++;
        AddVoice(b, w.at, v);
    }
    return FinishOneShot(b);
}

// A single bark-giggle syllable.
void AddSyllable(Buffer& b, float at, float seconds, float base, float lift, float formant, Wave wave, float breath,
                 uint32_t seed) {
    Voice v;
    v.wave = wave;
    v.seconds = seconds;
    v.pitch = Arc(base, base * lift, seconds * 0.35f, base * 0.92f, seconds);
    v.attack = 0.008f;
    v.release = seconds * 0.45f;
    v.formant1 = formant;
    v.formant2 = formant * 2.2f;
    v.q = 1.8f;
    v.body = 0.4f;
    v.breath = breath;
    v.gain = 0.55f;
    v.seed = seed;
    AddVoice(b, at, v);
}

PcmClip DogLaugh1() {
    Buffer b(1, SecondsToFrames(0.6f));
    // "Ha-ha-ha-ha", climbing a little with each one.
    const float bases[] = {470.0f, 520.0f, 580.0f, 650.0f};
    for (int i = 0; i < 4; ++i) AddSyllable(b, 0.13f * i, 0.1f, bases[i], 1.35f, 1100.0f, Wave::Saw, 0.2f, 31u + i);
    return FinishOneShot(b);
}

PcmClip DogLaugh2() {
    Buffer b(1, SecondsToFrames(0.78f));
    // One low "woof", then a quick falling "hee-hee-hee" trill.
    AddSyllable(b, 0.0f, 0.13f, 400.0f, 1.6f, 800.0f, Wave::Saw, 0.35f, 51u);
    for (int i = 0; i < 5; ++i) {
        float base = 1000.0f * std::pow(0.92f, static_cast<float>(i));
        AddSyllable(b, 0.2f + 0.09f * i, 0.07f, base, 1.15f, 2500.0f, Wave::Square, 0.1f, 61u + i);
    }
    return FinishOneShot(b);
}

PcmClip WinPopup() {
    Buffer b(1, SecondsToFrames(1.0f));
    NoiseBurst whoosh;
    whoosh.seconds = 0.5f;
    whoosh.env = {0.28f, 0.15f, 0.0f, 0.05f};
    whoosh.hold = 0.43f;
    whoosh.gain = 1.3f;
    whoosh.centre = [](float t) { return 250.0f * std::pow(2800.0f / 250.0f, std::min(t / 0.42f, 1.0f)); };
    whoosh.q = 2.0f;
    AddNoise(b, 0.0f, whoosh);
    // The chime lands as the whoosh arrives.
    AddBell(b, 0.32f, NoteHz(C6), 0.6f, 0.24f, 0.3f);
    AddBell(b, 0.32f, NoteHz(G6), 0.5f, 0.14f, 0.2f);
    AddBell(b, 0.4f, NoteHz(C7), 0.35f, 0.06f, 0.0f);
    return FinishOneShot(b);
}

// ---------------------------------------------------------------------------------------------------------
// The loops

PcmClip BeeBuzz() {
    // One second exactly, and every part repeats a whole number of times in
    // it: 220 and 221 Hz saws (a slow 1 Hz beat), 5 Hz vibrato, 30 Hz wing
    // flutter, and a noise table read in a circle. Rendering two rounds and
    // keeping the second lets the filters settle into the same state at both
    // ends, so the loop has no seam.
    const int n = kSampleRate;
    std::vector<float> noiseTable(n);
    Noise noise(777);
    for (float& x : noiseTable) x = noise.Next();
    Oscillator sawA(Wave::Saw), sawB(Wave::Saw);
    sawB.SetPhase(0.37);
    Svf tone(2400.0f, 0.9f), nasal(1200.0f, 3.0f), hiss(2500.0f, 1.5f);
    Buffer b(1, n);
    for (int i = 0; i < 2 * n; ++i) {
        int k = i % n;
        float t = static_cast<float>(k) / n;
        // Linear frequency wobble: its phase integral over the second is exactly zero.
        float wobble = 1.0f + 0.015f * std::sin(kTwoPi * 5.0f * t);
        float src = 0.6f * sawA.Next(220.0f * wobble) + 0.4f * sawB.Next(221.0f * wobble);
        float body = tone.Process(src).low + 0.5f * nasal.Process(src).band;
        float air = 0.15f * hiss.Process(noiseTable[k]).band;
        float flutter = 1.0f + 0.12f * std::sin(kTwoPi * 30.0f * t);
        float y = (body + air) * flutter;
        if (i >= n) b.At(k, 0) = y;
    }
    return FinishLoop(b, 0.005f);
}

// The music: "Garden Stroll", C major, 126 BPM, 16 bars. A marimba melody
// with a soft echo, a bouncing bass, off-beat chord stabs and a light kit.
// The last bar turns back to the first, and everything that rings past the
// end of bar 16 is folded onto the start, so the loop joins seamlessly.
PcmClip Music() {
    constexpr float kBpm = 126.0f;
    constexpr float kEighth = 30.0f / kBpm;
    constexpr float kBar = 8.0f * kEighth;
    constexpr int kBars = 16;
    const int loopFrames = SecondsToFrames(kBar * kBars);

    struct M {
        float eighth;
        int note;
        float eighths;
    };
    // clang-format off
    const std::array<std::vector<M>, kBars> melody = {{
        {{0, 76, 2}, {2, 79, 2}, {4, 81, 1}, {5, 79, 1}, {6, 76, 2}},   // C
        {{0, 72, 2}, {2, 74, 2}, {4, 76, 3}},                           // Am
        {{0, 77, 2}, {2, 81, 2}, {4, 84, 2}, {6, 81, 2}},               // F
        {{0, 79, 3}, {3, 77, 1}, {4, 76, 2}, {6, 74, 2}},               // G
        {{0, 76, 2}, {2, 79, 2}, {4, 81, 1}, {5, 79, 1}, {6, 76, 2}},   // C
        {{0, 84, 2}, {2, 83, 1}, {3, 81, 1}, {4, 76, 3}},               // Am
        {{0, 77, 1}, {1, 79, 1}, {2, 81, 2}, {4, 79, 2}, {6, 77, 2}},   // F
        {{0, 74, 2}, {2, 76, 1}, {3, 74, 1}, {4, 71, 2}, {6, 67, 2}},   // G
        {{0, 81, 3}, {3, 79, 1}, {4, 77, 2}, {6, 81, 2}},               // F
        {{0, 79, 3}, {3, 77, 1}, {4, 74, 2}, {6, 79, 2}},               // G
        {{0, 76, 2}, {2, 79, 2}, {4, 83, 2}, {6, 79, 2}},               // Em
        {{0, 81, 4}, {4, 76, 2}, {6, 72, 2}},                           // Am
        {{0, 77, 2}, {2, 81, 1}, {3, 79, 1}, {4, 77, 2}, {6, 72, 2}},   // F
        {{0, 74, 2}, {2, 79, 2}, {4, 83, 2}, {6, 86, 2}},               // G
        {{0, 84, 4}, {4, 79, 2}, {6, 76, 2}},                           // C
        {{0, 74, 2}, {2, 76, 1}, {3, 77, 1}, {4, 79, 3}},               // G
    }};
    // clang-format on
    struct Chord {
        int root;  // bass note
        std::array<int, 3> voicing;
    };
    const Chord kC{C3, {60, 64, 67}}, kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}}, kG{G2, {59, 62, 67}},
        kEm{40, {59, 64, 67}};
    const std::array<Chord, kBars> chords = {kC, kAm, kF, kG, kC, kAm, kF, kG, kF, kG, kEm, kAm, kF, kG, kC, kG};

    Buffer b(2, loopFrames + SecondsToFrames(3.0f));
    for (int bar = 0; bar < kBars; ++bar) {
        float barT = bar * kBar;
        // Melody, and its echo three eighths later, softer, darker and on the other side.
        for (const M& m : melody[bar]) {
            float at = barT + m.eighth * kEighth;
            float hz = NoteHz(static_cast<float>(m.note));
            for (int echo = 0; echo < 2; ++echo) {
                float t = at + echo * 3.0f * kEighth;
                float g = echo ? 0.09f : 0.3f;
                float pan = echo ? -0.6f : 0.25f;
                Note n;
                n.wave = Wave::Sine;
                n.hz = hz;
                n.env = {0.004f, 0.35f, 0.3f, 0.12f};
                n.hold = m.eighths * kEighth * 0.9f;
                n.gain = g;
                n.pan = pan;
                n.vibratoHz = 5.0f;
                n.vibratoSemitones = m.eighths >= 3 ? 0.05f : 0.0f;
                AddNote(b, t, n);
                Note wood = n;  // the mallet's bright knock
                wood.hz = hz * 3.93f;
                wood.env = {0.001f, 0.06f, 0.0f, 0.02f};
                wood.hold = 0.06f;
                wood.gain = g * 0.18f;
                wood.vibratoSemitones = 0.0f;
                AddNote(b, t, wood);
                Note warm = n;
                warm.wave = Wave::Triangle;
                warm.gain = g * 0.25f;
                warm.lowpassHz = echo ? 1500.0f : 3000.0f;
                AddNote(b, t, warm);
            }
        }
        // Bass on every beat: root, fifth, octave, fifth.
        const Chord& c = chords[bar];
        const int steps[] = {0, 7, 12, 7};
        for (int beat = 0; beat < 4; ++beat) {
            Note n;
            n.wave = Wave::Triangle;
            n.hz = NoteHz(static_cast<float>(c.root + steps[beat]));
            n.env = {0.006f, 0.25f, 0.45f, 0.06f};
            n.hold = 1.6f * kEighth;
            n.gain = 0.3f;
            n.lowpassHz = 900.0f;
            AddNote(b, barT + beat * 2 * kEighth, n);
            Note sub = n;
            sub.wave = Wave::Sine;
            sub.gain = 0.14f;
            sub.lowpassHz = 0.0f;
            AddNote(b, barT + beat * 2 * kEighth, sub);
        }
        // Chord stabs on the off-beats.
        for (int off = 1; off < 8; off += 2) {
            for (int v = 0; v < 3; ++v) {
                Note n;
                n.wave = Wave::Triangle;
                n.hz = NoteHz(static_cast<float>(c.voicing[v]));
                n.env = {0.008f, 0.2f, 0.25f, 0.05f};
                n.hold = 0.6f * kEighth;
                n.gain = 0.075f;
                n.pan = -0.55f + 0.55f * v;
                n.lowpassHz = 2200.0f;
                AddNote(b, barT + off * kEighth, n);
            }
        }
        // Drums: kick on 1 and 3, a soft snare on 2 and 4 (a little fill in the last bar), hats on the eighths.
        for (int e = 0; e < 8; ++e) {
            float t = barT + e * kEighth;
            bool fill = bar == kBars - 1 && e >= 6;
            if (e == 0 || e == 4) {
                Note kick;
                kick.hz = 150.0f;
                kick.hzEnd = 48.0f;
                kick.sweepSeconds = 0.07f;
                kick.env = {0.002f, 0.22f, 0.0f, 0.04f};
                kick.hold = 0.22f;
                kick.gain = 0.45f;
                AddNote(b, t, kick);
            }
            if (e == 2 || e == 6 || fill) {
                NoiseBurst snare;
                snare.seconds = 0.16f;
                snare.env = {0.001f, 0.12f, 0.0f, 0.03f};
                snare.hold = 0.12f;
                snare.gain = fill && e == 7 ? 0.24f : 0.32f;
                snare.highpassHz = 900.0f;
                snare.lowpassHz = 6000.0f;
                snare.seed = 1000u + static_cast<uint32_t>(bar * 8 + e);
                AddNoise(b, t, snare);
                Note body;
                body.hz = 200.0f;
                body.hzEnd = 160.0f;
                body.env = {0.001f, 0.07f, 0.0f, 0.02f};
                body.hold = 0.07f;
                body.gain = 0.12f;
                AddNote(b, t, body);
            }
            NoiseBurst hat;
            hat.seconds = 0.05f;
            hat.env = {0.0005f, 0.035f, 0.0f, 0.01f};
            hat.hold = 0.035f;
            hat.gain = e % 2 ? 0.1f : 0.14f;
            hat.highpassHz = 7000.0f;
            hat.seed = 5000u + static_cast<uint32_t>(bar * 8 + e);
            AddNoise(b, t, hat);
        }
    }
    b.FoldLoop(loopFrames);
    b.SoftClip(1.2f);
    return FinishLoop(b, 0.02f);
}

struct Recipe {
    const char* name;
    PcmClip (*make)();
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {"button", Button},
        {"win", Win},
        {"fail", Fail},
        {"dog_hurt", DogHurt},
        {"glass", Glass},
        {"coin_collect", CoinCollect},
        {"coin", Coin},
        {"bomb", Bomb},
        {"dog_fear", DogFear},
        {"dog_laugh1", DogLaugh1},
        {"dog_laugh2", DogLaugh2},
        {"win_popup", WinPopup},
        {"bee_buzz", BeeBuzz},
        {"music", Music},
    };
    return recipes;
}

// The sound device plays this catalogue.
const bool kCatalogueSet = ink::Audio::SetCatalogue(ClipNames, GenerateClip);

}  // namespace

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Recipe& r : Recipes()) v.emplace_back(r.name);
        return v;
    }();
    return names;
}

bool ClipLoops(const std::string& name) { return name == "bee_buzz" || name == "music"; }

PcmClip GenerateClip(const std::string& name) {
    for (const Recipe& r : Recipes())
        if (name == r.name) return r.make();
    return {};
}

bool EnsureClipFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        Log::Error("Could not create the sound folder '" + dir + "'");
        return false;
    }
    const fs::path stampPath = fs::path(dir) / "clips.version";
    std::string stamp;
    {
        std::ifstream in(stampPath);
        if (in) std::getline(in, stamp);
    }
    const bool current = stamp == kClipsVersion;
    int written = 0;
    for (const std::string& name : ClipNames()) {
        fs::path file = fs::path(dir) / (name + ".wav");
        if (current && fs::is_regular_file(file, ec)) continue;
        if (!Synth::WriteWav(file.string(), GenerateClip(name))) {
            Log::Error("Could not write the sound '" + file.string() + "'");
            return false;
        }
        ++written;
    }
    if (!current) {
        std::ofstream out(stampPath, std::ios::trunc);
        out << kClipsVersion << "\n";
        out.flush();
        if (!out) {
            Log::Error("Could not write '" + stampPath.string() + "'");
            return false;
        }
    }
    if (written > 0) Log::Info("Wrote " + std::to_string(written) + " sounds to " + dir);
    return true;
}

}  // namespace game
