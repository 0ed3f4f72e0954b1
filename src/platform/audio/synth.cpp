/*
 * Renders notes into float samples and turns them into 16-bit clips and WAV bytes. AddNote runs an
 * oscillator, optional one-pole filters and an envelope sample by sample and adds the result to a
 * Buffer, whose methods then mix, shape and level the whole sound before ToPcm quantises it.
 * Oscillators and filters carry state from one sample to the next, so two signals cannot share an
 * instance and samples must be fed in time order; the envelope is a pure function of time.
 * EncodeWav and DecodeWav work on bytes in memory, and WriteWav and ReadWav add the disk access.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ink {

float PcmClip::Seconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0f;
    return static_cast<float>(Frames()) / static_cast<float>(sampleRate);
}

namespace Synth {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// Correction that smooths one step discontinuity of a naive saw or square.
double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    // Just after the step, t/dt runs 0..1 and the result climbs from -1 to 0; the branch below
    // mirrors it just before the step, from 0 to 1. A saw at t = 0 is -1 naively and becomes -1 -
    // (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float NoteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
float GainToDb(float gain) { return gain <= 0.0f ? -200.0f : 20.0f * std::log10(gain); }

// Xorshift never reaches zero from a non-zero state, which the constructor ensures; a zero state
// would stay zero for good. The largest state, 4294967295, divides to 2 and so maps to exactly 1.
float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

// Wraps into [0, 1), the range Next relies on; -0.25 becomes 0.75.
void Oscillator::SetPhase(double cycles) { phase_ = cycles - std::floor(cycles); }

float Oscillator::Next(float hz) {
    // The cap of half a cycle per sample is the Nyquist limit. It also means one subtraction is
    // enough to wrap the phase below. A negative hz holds the phase still.
    double dt = std::clamp(static_cast<double>(hz) / kSampleRate, 0.0, 0.5);
    double t = phase_;
    double v = 0.0;
    switch (wave_) {
        case Wave::Sine:
            v = std::sin(kTwoPi * t);
            break;
        case Wave::Square: {
            v = t < 0.5 ? 1.0 : -1.0;
            // The falling edge sits half a cycle after the rising one, so its correction uses a
            // shifted phase and the opposite sign.
            double t2 = t + 0.5;
            if (t2 >= 1.0) t2 -= 1.0;
            v += PolyBlep(t, dt) - PolyBlep(t2, dt);
            break;
        }
        case Wave::Triangle:
            // The pieces meet at 1 for t = 0.25 and at -1 for t = 0.75. With no jump in the wave,
            // no step correction is needed.
            v = t < 0.25 ? 4.0 * t : (t < 0.75 ? 2.0 - 4.0 * t : 4.0 * t - 4.0);
            break;
        case Wave::Saw:
            v = 2.0 * t - 1.0 - PolyBlep(t, dt);
            break;
        case Wave::Noise:
            v = noise_.Next();
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(v);
}

// The release scales whatever level was reached at hold, so a note let go early does not jump.
// With attack 0.1 and hold 0.05 it falls from 0.5, not from 1 or the sustain level.
float Adsr::At(float t, float hold) const {
    auto held = [this](float time) -> float {
        if (time < 0.0f) return 0.0f;
        if (time < attack) return time / attack;
        float d = time - std::max(attack, 0.0f);
        if (decay <= 0.0f) return sustain;
        // exp(-4.6) is about 0.01, so with sustain 0.7 the level is about 0.703 once `decay`
        // seconds have passed.
        return sustain + (1.0f - sustain) * std::exp(-4.6f * d / decay);
    };
    if (t < 0.0f) return 0.0f;
    if (t < hold) return held(t);
    if (release <= 0.0f) return 0.0f;
    float u = (t - hold) / release;
    if (u >= 1.0f) return 0.0f;
    return held(hold) * (1.0f - u) * (1.0f - u);
}

void OnePole::SetCutoff(float hz) {
    // The clamp keeps the coefficient between 0 and 1, so the low state moves towards the input
    // without overshooting it.
    float fc = std::clamp(hz, 1.0f, 0.49f * kSampleRate);
    coeff_ = 1.0f - std::exp(static_cast<float>(-kTwoPi) * fc / kSampleRate);
}

float OnePole::Process(float x) {
    low_ += coeff_ * (x - low_);
    // Both modes track the same low state; the high-pass is the input minus that state.
    return mode_ == Mode::LowPass ? low_ : x - low_;
}

void Svf::Set(float cutoffHz, float q) {
    // The tangent below blows up at half the sample rate, so the cutoff stops at 0.45 of it, 19845
    // Hz.
    float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kSampleRate);
    g_ = std::tan(static_cast<float>(kTwoPi) * 0.5f * fc / kSampleRate);
    k_ = 1.0f / std::max(q, 0.05f);
}

Svf::Out Svf::Process(float x) {
    // Trapezoidal (zero-delay feedback) form: stays stable while the cutoff moves.
    float a1 = 1.0f / (1.0f + g_ * (g_ + k_));
    float a2 = g_ * a1;
    float a3 = g_ * a2;
    float v3 = x - low_;
    float v1 = a1 * band_ + a2 * v3;
    float v2 = low_ + a2 * band_ + a3 * v3;
    // The state is updated only after both outputs are solved, because v1 and v2 need the old
    // values of both members.
    band_ = 2.0f * v1 - band_;
    low_ = 2.0f * v2 - low_;
    return {v2, v1, x - k_ * v1 - v2};
}

Buffer::Buffer(int channels, int frames)
    : channels_(std::clamp(channels, 1, 2)),
      frames_(std::max(frames, 0)),
      data_(static_cast<size_t>(frames_) * channels_, 0.0f) {}

Buffer::PanGains Buffer::Pan(float pan) {
    // Maps -1..1 to an angle of 0..pi/2. The squares of cosine and sine sum to 1, so the power
    // stays constant across the pan.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * static_cast<float>(kTwoPi) / 8.0f;
    return {std::cos(angle), std::sin(angle)};
}

void Buffer::Mix(const Buffer& other, int atFrame, float gain) {
    for (int f = 0; f < other.frames_; ++f) {
        int dst = atFrame + f;
        // A negative atFrame drops the start of `other`; the rest still lands at its proper time.
        if (dst < 0) continue;
        if (dst >= frames_) break;
        for (int c = 0; c < channels_; ++c) {
            int src = other.channels_ == 1 ? 0 : std::min(c, other.channels_ - 1);
            At(dst, c) += gain * other.At(f, src);
        }
        // The loop above added only the left side, so this adds the right. The sides are summed,
        // not averaged: 0.4 and 0.4 give 0.8.
        if (channels_ == 1 && other.channels_ == 2) At(dst, 0) += gain * other.At(f, 1);
    }
}

void Buffer::Resize(int frames) {
    frames_ = std::max(frames, 0);
    data_.resize(static_cast<size_t>(frames_) * channels_, 0.0f);
}

void Buffer::ApplyGain(float gain) {
    for (float& s : data_) s *= gain;
}

float Buffer::Peak() const {
    float p = 0.0f;
    for (float s : data_) p = std::max(p, std::fabs(s));
    return p;
}

float Buffer::Rms() const {
    if (data_.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : data_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / data_.size()));
}

void Buffer::NormalizePeak(float db) {
    float p = Peak();
    // Dividing by a near-zero peak would blow silence up into noise or infinity. Otherwise, a peak
    // of 0.5 with db = -3 gives a gain of about 0.708 / 0.5 = 1.416.
    if (p <= 1e-9f) return;
    ApplyGain(DbToGain(db) / p);
}

void Buffer::SoftClip(float drive) {
    if (drive <= 0.0f) return;
    // Dividing by tanh(drive) maps an input of 1 back to 1, which lifts quieter samples: at drive
    // 1, 0.5 becomes about 0.607.
    float norm = 1.0f / std::tanh(drive);
    for (float& s : data_) s = std::tanh(s * drive) * norm;
}

void Buffer::FadeIn(float seconds) {
    int n = std::min(SecondsToFrames(seconds), frames_);
    for (int f = 0; f < n; ++f) {
        // The gain is squared for a soft start, and the first frame is exactly zero. When n is 0
        // the loop does not run, so there is no division by zero.
        float g = static_cast<float>(f) / n;
        for (int c = 0; c < channels_; ++c) At(f, c) *= g * g;
    }
}

void Buffer::FadeOut(float seconds) {
    int n = std::min(SecondsToFrames(seconds), frames_);
    for (int i = 0; i < n; ++i) {
        int f = frames_ - 1 - i;
        float g = static_cast<float>(i) / n;
        for (int c = 0; c < channels_; ++c) At(f, c) *= g * g;
    }
}

void Buffer::FoldLoop(int loopFrames) {
    if (loopFrames <= 0) return;
    if (loopFrames >= frames_) {
        Resize(loopFrames);
        return;
    }
    // The modulo lets a tail longer than the loop wrap more than once: with loopFrames 100, frame
    // 230 lands on frame 30. Reads stay at or past loopFrames and writes below it, so folded sound
    // is not folded again. The truncation must come last.
    for (int f = loopFrames; f < frames_; ++f)
        for (int c = 0; c < channels_; ++c) At(f % loopFrames, c) += At(f, c);
    Resize(loopFrames);
}

void Buffer::Rotate(int frames) {
    if (frames_ == 0) return;
    // The C++ remainder keeps the sign of its left operand, hence the second step: -1 in a
    // 10-frame buffer becomes 9, a rotation right by one.
    int n = ((frames % frames_) + frames_) % frames_;
    std::rotate(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(n) * channels_, data_.end());
}

PcmClip Buffer::ToPcm() const {
    PcmClip clip;
    clip.sampleRate = kSampleRate;
    clip.channels = channels_;
    clip.samples.resize(data_.size());
    for (size_t i = 0; i < data_.size(); ++i) {
        // Peaks beyond full scale are clipped here, since they would not fit in int16_t. Scaling
        // by 32767 keeps both polarities symmetric, so -32768 is not produced.
        float s = std::clamp(data_[i], -1.0f, 1.0f);
        clip.samples[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    return clip;
}

void AddNote(Buffer& out, float startSeconds, const Note& note) {
    int frames = SecondsToFrames(note.Seconds());
    // SecondsToFrames turns negative times into 0, so a note with a negative start begins at frame
    // 0 with its attack intact.
    int start = SecondsToFrames(startSeconds);
    Oscillator osc(note.wave, note.seed);
    osc.SetPhase(note.startPhase);
    // The 1000 Hz fallback only gives the constructor a valid cutoff; the loop bypasses a filter
    // whose setting is 0 or less.
    OnePole low(OnePole::Mode::LowPass, note.lowpassHz > 0.0f ? note.lowpassHz : 1000.0f);
    OnePole high(OnePole::Mode::HighPass, note.highpassHz > 0.0f ? note.highpassHz : 1000.0f);
    float sweepT = note.sweepSeconds > 0.0f ? note.sweepSeconds : note.Seconds();
    float sweepRatio = (note.hzEnd > 0.0f && note.hz > 0.0f) ? note.hzEnd / note.hz : 1.0f;
    const Buffer::PanGains pan = Buffer::Pan(note.pan);
    for (int i = 0; i < frames; ++i) {
        if (start + i >= out.Frames()) break;
        float t = static_cast<float>(i) / kSampleRate;
        float hz;
        if (note.pitch) {
            hz = note.pitch(t);
        } else if (sweepRatio != 1.0f) {
            // Equal times give equal musical intervals: a glide from 440 to 880 Hz is at about 622
            // Hz halfway. The min holds the end pitch once the sweep is over.
            hz = note.hz * std::pow(sweepRatio, std::min(t / sweepT, 1.0f));
        } else {
            hz = note.hz;
        }
        if (note.vibratoSemitones != 0.0f && note.vibratoHz > 0.0f)
            hz *= std::pow(2.0f,
                           note.vibratoSemitones / 12.0f * std::sin(static_cast<float>(kTwoPi) * note.vibratoHz * t));
        float v = osc.Next(hz);
        if (note.lowpassHz > 0.0f) v = low.Process(v);
        if (note.highpassHz > 0.0f) v = high.Process(v);
        float amp = note.env.At(t, note.hold) * note.gain;
        // The factor swings between 1 - depth and 1, so tremolo only lowers the level; depth 0.5
        // starts at 0.75.
        if (note.tremoloDepth > 0.0f && note.tremoloHz > 0.0f)
            amp *= 1.0f - note.tremoloDepth * (0.5f + 0.5f * std::sin(static_cast<float>(kTwoPi) * note.tremoloHz * t));
        if (start + i >= 0) out.AddPanned(start + i, v * amp, pan);
    }
}

// ---------------------------------------------------------------------------------------------------------
// WAV

namespace {

// Bytes are written low first by shifting, so the WAV byte order does not depend on the host.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
uint32_t Get16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

}  // namespace

std::vector<uint8_t> EncodeWav(const PcmClip& clip) {
    uint32_t channels = static_cast<uint32_t>(std::max(clip.channels, 1));
    uint32_t rate = static_cast<uint32_t>(std::max(clip.sampleRate, 1));
    uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header. One second of mono at 44100 Hz has 88200
    // data bytes, 88236 here and 88244 in the whole file.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * 2);
    Put16(b, channels * 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (int16_t s : clip.samples) Put16(b, static_cast<uint16_t>(s));
    return b;
}

bool DecodeWav(const uint8_t* data, size_t size, PcmClip* out) {
    if (!data || !out || size < 12) return false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    // Bytes after the declared RIFF length are ignored, and a declared length beyond the real size
    // is cut to it.
    size_t end = std::min<size_t>(size, static_cast<size_t>(Get32(data + 4)) + 8);
    size_t pos = 12;
    bool haveFmt = false;
    uint32_t channels = 0, rate = 0, bits = 0, format = 0, blockAlign = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;
    while (pos + 8 <= end) {
        const uint8_t* chunk = data + pos;
        size_t len = Get32(chunk + 4);
        // Compared by subtraction because pos + 8 + len could overflow a 32-bit size_t; the loop
        // condition keeps the subtraction from going below zero.
        if (len > end - pos - 8) return false;  // chunk runs past the file
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16) return false;
            format = Get16(body);
            channels = Get16(body + 2);
            rate = Get32(body + 4);
            blockAlign = Get16(body + 12);
            bits = Get16(body + 14);
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = body;
            pcmBytes = len;
        }
        // Chunks are padded to even length, and the pad byte is not counted in len: a length of 5
        // advances 14 bytes.
        pos += 8 + len + (len & 1);
    }
    if (!haveFmt || !pcm) return false;
    if (format != 1 || bits != 16 || channels < 1 || channels > 8 || rate == 0) return false;
    // The data must hold whole frames, so a stereo clip cannot end on a lone left sample.
    if (blockAlign != channels * 2 || pcmBytes % blockAlign != 0) return false;
    PcmClip clip;
    clip.sampleRate = static_cast<int>(rate);
    clip.channels = static_cast<int>(channels);
    clip.samples.resize(pcmBytes / 2);
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(Get16(pcm + 2 * i)));
    *out = std::move(clip);
    return true;
}

bool WriteWav(const std::string& path, const PcmClip& clip) {
    std::vector<uint8_t> bytes = EncodeWav(clip);
    // Writing beside the target and renaming afterwards keeps a failed write from damaging an
    // existing file at `path`. The inner scope closes the stream before the rename.
    std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) {
            f.close();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool ReadWav(const std::string& path, PcmClip* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // The extra parentheses stop this from being parsed as a function declaration. An empty file
    // gives size 0, which DecodeWav rejects.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes.data(), bytes.size(), out);
}

}  // namespace Synth
}  // namespace ink
