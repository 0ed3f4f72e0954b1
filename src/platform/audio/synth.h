// The game's little synthesiser: every sound Inkshield plays is built from
// these parts in the game's sound catalogue. Oscillators, envelopes, pitch sweeps,
// simple filters, a float mixing buffer with soft clipping and peak
// normalisation, and 16-bit PCM output at 44100 Hz with a RIFF/WAV
// writer and reader.
//
// Everything is deterministic: noise comes from a seeded xorshift generator,
// so a recipe renders the same samples on every machine and every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ink {

// A block of 16-bit PCM: interleaved frames when channels == 2.
struct PcmClip {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float Seconds() const;
    bool Empty() const { return samples.empty(); }
};

namespace Synth {

constexpr int kSampleRate = 44100;

// Equal temperament, A4 = MIDI 69 = 440 Hz. Fractional notes bend between.
float NoteHz(float midiNote);
float DbToGain(float db);
// -inf guarded: gains at or below 0 give -200 dB.
float GainToDb(float gain);
inline int SecondsToFrames(float seconds) {
    return seconds <= 0.0f ? 0 : static_cast<int>(seconds * kSampleRate + 0.5f);
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// White noise in [-1, 1] from a 32-bit xorshift; the same seed gives the same stream.
class Noise {
  public:
    explicit Noise(uint32_t seed = 0x1234567u) : state_(seed ? seed : 0x1234567u) {}
    float Next();

  private:
    uint32_t state_;
};

// A phase-accumulating oscillator. Square and saw are band-limited with
// polyBLEP corrections so high notes do not fold back into harsh aliases.
class Oscillator {
  public:
    explicit Oscillator(Wave wave = Wave::Sine, uint32_t seed = 1) : wave_(wave), noise_(seed) {}
    // One sample at frequency hz (the noise wave ignores hz).
    float Next(float hz);
    // Phase in cycles, 0..1. Sine and triangle start at 0 on a rising zero crossing.
    void SetPhase(double cycles);
    double Phase() const { return phase_; }

  private:
    Wave wave_;
    double phase_ = 0.0;
    Noise noise_;
};

// Attack-decay-sustain-release envelope. The attack rises linearly, the
// decay falls exponentially towards the sustain level (within 1% after
// `decay` seconds) and the release falls smoothly to exactly zero.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;

    // Level at time t of a note held for `hold` seconds; release starts at hold.
    float At(float t, float hold) const;
    float Length(float hold) const { return hold + release; }
};

// First-order low- or high-pass (6 dB per octave).
class OnePole {
  public:
    enum class Mode { LowPass, HighPass };
    explicit OnePole(Mode mode = Mode::LowPass, float cutoffHz = 1000.0f) : mode_(mode) { SetCutoff(cutoffHz); }
    void SetCutoff(float hz);
    float Process(float x);
    void Reset() { low_ = 0.0f; }

  private:
    Mode mode_;
    float coeff_ = 1.0f;
    float low_ = 0.0f;
};

// Resonant state-variable filter (12 dB per octave). q around 0.7 is flat;
// higher q rings at the cutoff, which gives wah vowels and glassy tones.
class Svf {
  public:
    struct Out {
        float low = 0.0f, band = 0.0f, high = 0.0f;
    };
    Svf(float cutoffHz = 1000.0f, float q = 0.707f) { Set(cutoffHz, q); }
    void Set(float cutoffHz, float q);
    Out Process(float x);
    void Reset() { low_ = band_ = 0.0f; }

  private:
    float g_ = 0.0f, k_ = 1.0f;
    float low_ = 0.0f, band_ = 0.0f;
};

// A float mixing buffer of interleaved frames (1 or 2 channels).
class Buffer {
  public:
    Buffer(int channels, int frames);
    int Channels() const { return channels_; }
    int Frames() const { return frames_; }
    float Seconds() const { return static_cast<float>(frames_) / kSampleRate; }
    float& At(int frame, int channel) { return data_[static_cast<size_t>(frame) * channels_ + channel]; }
    float At(int frame, int channel) const { return data_[static_cast<size_t>(frame) * channels_ + channel]; }
    std::vector<float>& Data() { return data_; }
    const std::vector<float>& Data() const { return data_; }

    // Constant-power pan gains: -1 is hard left, 0 the centre (0.707 each side), +1 hard right.
    struct PanGains {
        float left = 0.70710678f, right = 0.70710678f;
    };
    static PanGains Pan(float pan);
    // Adds a mono sample at a frame, panned when the buffer is stereo (a mono
    // buffer takes the value as it is). Frames outside the buffer are ignored.
    void AddMono(int frame, float value, float pan = 0.0f) { AddPanned(frame, value, Pan(pan)); }
    void AddPanned(int frame, float value, PanGains gains) {
        if (frame < 0 || frame >= frames_) return;
        if (channels_ == 1) {
            data_[frame] += value;
        } else {
            data_[static_cast<size_t>(frame) * 2] += value * gains.left;
            data_[static_cast<size_t>(frame) * 2 + 1] += value * gains.right;
        }
    }
    // Mixes `other` in starting at `atFrame`; mono into stereo goes to both sides.
    void Mix(const Buffer& other, int atFrame, float gain = 1.0f);
    void Resize(int frames);
    void ApplyGain(float gain);
    float Peak() const;
    float Rms() const;
    // Scales so the loudest sample sits at `db` dBFS (no-op on silence).
    void NormalizePeak(float db);
    // tanh saturation scaled so full scale stays at full scale: louder
    // samples are squashed towards 1/tanh(drive). Drive 1 barely bends, 3 squashes audibly.
    void SoftClip(float drive);
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    // For loops: adds everything past `loopFrames` back onto the start and
    // truncates, so sounds ringing over the loop point continue after it.
    void FoldLoop(int loopFrames);
    // Rotates the frames left by `frames` (a loop stays a loop).
    void Rotate(int frames);
    PcmClip ToPcm() const;

  private:
    int channels_;
    int frames_;
    std::vector<float> data_;
};

// One synthesised note: an oscillator shaped by an envelope, with an
// optional pitch sweep, vibrato, tremolo and filters.
struct Note {
    Wave wave = Wave::Sine;
    float hz = 440.0f;
    // Exponential glide from hz to hzEnd over sweepSeconds (0: the whole note).
    // hzEnd <= 0 means no glide.
    float hzEnd = 0.0f;
    float sweepSeconds = 0.0f;
    // When set, overrides hz/hzEnd: frequency at time t seconds into the note.
    std::function<float(float)> pitch;
    float hold = 0.2f;  // seconds before the release starts
    Adsr env;
    float gain = 0.5f;
    float pan = 0.0f;
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;  // 0..1
    float lowpassHz = 0.0f;     // 0: off (one-pole)
    float highpassHz = 0.0f;    // 0: off (one-pole)
    double startPhase = 0.0;
    uint32_t seed = 1;

    float Seconds() const { return env.Length(hold); }
};

// Renders the note into `out` starting at `startSeconds`.
void AddNote(Buffer& out, float startSeconds, const Note& note);

// RIFF/WAVE, 16-bit PCM.
std::vector<uint8_t> EncodeWav(const PcmClip& clip);
// False (and `out` untouched) for anything but a well-formed 16-bit PCM WAV.
bool DecodeWav(const uint8_t* data, size_t size, PcmClip* out);
bool WriteWav(const std::string& path, const PcmClip& clip);
bool ReadWav(const std::string& path, PcmClip* out);

}  // namespace Synth
}  // namespace ink
