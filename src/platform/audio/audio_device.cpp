#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace ink {
namespace Audio {

namespace {

constexpr int kMusicChannel = 0;
constexpr float kMusicFadeInSeconds = 0.03f;  // the music rises from silence, so it never starts on a click
constexpr float kPauseFadeSeconds = 0.01f;    // the mix fades out and in again around a pause, seconds
constexpr int kBlockFrames = 1024;            // the bus is mixed in blocks of at most this many frames

// One channel of the bus. `generation` counts the sounds started on it; a
// voice id carries the generation it was started with.
//
// On the real device the audio thread reads the sound's samples, volume and
// place under the device's lock, and ends a sound that has played out by
// clearing `active`; the game's thread changes them only under that lock.
struct Slot {
    int generation = 0;
    std::atomic<bool> active{false};
    ClipId clip = -1;
    float volume = 1.0f;
    bool loop = false;
    bool fadeIn = false;
    double elapsed = 0.0;  // seconds of Advance time since it started (the silent device and the capture)
    // Real device: the sound in the device's own format, and the next frame to play.
    const int16_t* data = nullptr;
    long long frames = 0;
    long long pos = 0;
};

struct Device {
    bool initialised = false;
    bool silent = true;
    std::array<Slot, kChannels> slots;
    std::vector<Mix_Chunk*> chunks;  // per clip id, made on first play
    float musicVolume = 1.0f;
    bool paused = false;
    // Real device: the format it plays, the bus and its limiter (audio thread).
    std::mutex lock;
    int rate = Synth::kSampleRate;
    int channels = 2;
    std::vector<float> bus;
    std::unique_ptr<Limiter> limiter;
    float pauseGain = 1.0f;
    bool capturing = false;
    Capture capture;
    std::unique_ptr<Limiter> captureLimiter;
    double captureFrames = 0.0;  // frames owed to the capture (fractions carry over)
};

Device& Dev() {
    static Device d;
    return d;
}

struct Catalogue {
    ClipNamesFn names = nullptr;
    RenderClipFn render = nullptr;
};

Catalogue& TheCatalogue() {
    static Catalogue c;
    return c;
}

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> none;
    return TheCatalogue().names ? TheCatalogue().names() : none;
}

PcmClip GenerateClip(const std::string& name) {
    return TheCatalogue().render ? TheCatalogue().render(name) : PcmClip{};
}

// Rendered clips, shared by every device session.
struct ClipCache {
    std::mutex mutex;
    // Indexed by ClipId and never emptied. Each clip has its own allocation, so pointers from
    // GetClip stay good when the vector grows.
    std::vector<std::unique_ptr<PcmClip>> clips;
};

ClipCache& Cache() {
    static ClipCache c;
    return c;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

bool ValidClip(ClipId clip) { return clip >= 0 && clip < static_cast<int>(ClipNames().size()); }

// The caller must have checked the id, which is used as an index here. A failed load leaves the
// entry null, so the next play tries again.
Mix_Chunk* ChunkFor(ClipId clip) {
    Device& d = Dev();
    if (d.chunks.size() < ClipNames().size()) d.chunks.resize(ClipNames().size(), nullptr);
    if (!d.chunks[clip]) {
        std::vector<uint8_t> wav = Synth::EncodeWav(*GetClip(clip));
        // The stream reads from wav without copying it. Mix_LoadWAV_RW decodes into the chunk's
        // own memory before wav goes out of scope, and its argument 1 closes the stream.
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        d.chunks[clip] = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunks[clip])
            Log::Warning("Could not load the sound '" + ClipNames()[clip] + "': " + std::string(Mix_GetError()));
    }
    return d.chunks[clip];
}

// The bus of the real device, in the audio thread: every playing voice
// added up, faded around a pause, through the limiter, into the device's
// 16-bit stream. SDL_mixer calls it for the whole stream (as its music hook)
// and adds nothing of its own.
void SDLCALL MixBus(void*, Uint8* stream, int len) {
    Device& d = Dev();
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int channels = d.channels;
    const int frames = len / static_cast<int>(sizeof(int16_t)) / channels;
    std::lock_guard<std::mutex> guard(d.lock);
    const float pauseStep = 1.0f / (kPauseFadeSeconds * static_cast<float>(d.rate));
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kBlockFrames);
        float* bus = d.bus.data();
        std::fill(bus, bus + static_cast<std::ptrdiff_t>(n) * channels, 0.0f);
        // Held: every voice stays where it is once the mix has faded out.
        const bool held = d.paused && d.pauseGain <= 0.0f;
        if (!held) {
            for (Slot& s : d.slots) {
                if (!s.active || !s.data) continue;
                VoiceView v;
                v.samples = s.data;
                v.frames = s.frames;
                v.channels = channels;
                v.volume = s.volume;
                v.loop = s.loop;
                v.fadeInFrames = s.fadeIn ? static_cast<long long>(kMusicFadeInSeconds * d.rate) : 0;
                const long long next = MixVoice(v, s.pos, bus, n, channels);
                if (next < 0) {
                    s.active = false;
                } else {
                    s.pos = next;
                }
            }
        }
        if (d.paused || d.pauseGain < 1.0f) {
            for (int f = 0; f < n; ++f) {
                d.pauseGain = std::clamp(d.pauseGain + (d.paused ? -pauseStep : pauseStep), 0.0f, 1.0f);
                for (int ch = 0; ch < channels; ++ch) bus[f * channels + ch] *= d.pauseGain;
            }
        }
        d.limiter->Process(bus, n);
        ToPcm16(bus, n * channels, out + static_cast<std::ptrdiff_t>(done) * channels);
        done += n;
    }
}

Slot* Live(VoiceId v) {
    Device& d = Dev();
    if (!d.initialised || v < kChannels) return nullptr;
    int channel = v % kChannels;
    int generation = v / kChannels;
    if (channel == kMusicChannel) return nullptr;
    Slot& s = d.slots[channel];
    return s.active && s.generation == generation ? &s : nullptr;
}

// Starts `clip` on `channel`; fills in the slot. False if the sound cannot be had.
bool Start(int channel, ClipId clip, float volume, bool loop, bool fadeIn) {
    Device& d = Dev();
    const int16_t* data = nullptr;
    long long frames = 0;
    if (!d.silent) {
        Mix_Chunk* chunk = ChunkFor(clip);  // in the device's format
        if (!chunk) return false;
        data = reinterpret_cast<const int16_t*>(chunk->abuf);
        frames = static_cast<long long>(chunk->alen) / static_cast<long long>(sizeof(int16_t)) / d.channels;
    }
    Slot& s = d.slots[channel];
    std::lock_guard<std::mutex> guard(d.lock);
    s.generation = s.generation >= INT_MAX / kChannels - 1 ? 1 : s.generation + 1;
    s.clip = clip;
    s.volume = Clamp01(volume);
    s.loop = loop;
    s.fadeIn = fadeIn;
    s.elapsed = 0.0;
    s.data = data;
    s.frames = frames;
    s.pos = 0;
    s.active = true;
    return true;
}

void Halt(int channel) {
    Device& d = Dev();
    std::lock_guard<std::mutex> guard(d.lock);
    d.slots[channel].active = false;
}

}  // namespace

bool Init(bool silent) {
    Device& d = Dev();
    if (d.initialised) Shutdown();
    d.silent = true;
    if (!silent) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning("No sound device (" + std::string(SDL_GetError()) + "); playing silently");
        } else if (Mix_OpenAudio(Synth::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warning("Could not open the sound device (" + std::string(Mix_GetError()) + "); playing silently");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            int rate = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&rate, &format, &channels);
            if (format != AUDIO_S16SYS || rate <= 0 || channels <= 0) {
                Log::Warning("The sound device plays a format the game does not mix; playing silently");
                Mix_CloseAudio();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                // The game mixes every voice itself (MixBus); SDL_mixer opens
                // the device and brings the clips into its format.
                d.rate = rate;
                d.channels = channels;
                d.bus.assign(static_cast<std::size_t>(kBlockFrames) * channels, 0.0f);
                d.limiter = std::make_unique<Limiter>(rate, channels);
                d.pauseGain = 1.0f;
                d.silent = false;
                Mix_AllocateChannels(0);
                Mix_HookMusic(MixBus, nullptr);
            }
        }
    }
    for (Slot& s : d.slots) s.active = false;  // generations carry on, so old ids stay stale
    d.musicVolume = 1.0f;
    d.paused = false;
    d.initialised = true;
    Log::Info(d.silent ? std::string("Audio: silent device")
                       : "Audio: SDL_mixer, " + std::to_string(d.rate) + " Hz, " + std::to_string(d.channels) +
                             " channels out, " + std::to_string(kChannels) + " voices, limited master bus");
    return true;
}

void Shutdown() {
    Device& d = Dev();
    if (!d.initialised) return;
    if (!d.silent) {
        Mix_HookMusic(nullptr, nullptr);  // the audio thread no longer reads the voices
        for (Slot& s : d.slots) s.active = false;
        for (Mix_Chunk*& c : d.chunks) {
            if (c) Mix_FreeChunk(c);
            c = nullptr;
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    d.chunks.clear();
    for (Slot& s : d.slots) s.active = false;
    d.initialised = false;
    d.silent = true;
}

bool IsSilent() { return Dev().silent; }
bool IsInitialised() { return Dev().initialised; }

bool SetCatalogue(ClipNamesFn names, RenderClipFn render) {
    TheCatalogue() = Catalogue{names, render};
    return true;
}

ClipId LoadClip(const std::string& name) {
    const std::vector<std::string>& names = ClipNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        Log::Warning("Unknown sound '" + name + "'");
        return -1;
    }
    // The id is the place in the catalogue, so it does not depend on load order and holds across
    // restarts of the device.
    int id = static_cast<int>(it - names.begin());
    ClipCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.clips.size() < names.size()) cache.clips.resize(names.size());
    // The silent device never plays samples: clips are rendered only when
    // something needs their length (a looping clip, like the music, never does).
    if (!cache.clips[id] && !Dev().silent) cache.clips[id] = std::make_unique<PcmClip>(GenerateClip(name));
    return id;
}

const PcmClip* GetClip(ClipId clip) {
    ClipCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    const std::vector<std::string>& names = ClipNames();
    if (clip < 0 || clip >= static_cast<int>(names.size())) return nullptr;
    if (cache.clips.size() < names.size()) cache.clips.resize(names.size());
    if (!cache.clips[clip]) cache.clips[clip] = std::make_unique<PcmClip>(GenerateClip(names[clip]));
    return cache.clips[clip].get();
}

float ClipSeconds(ClipId clip) {
    const PcmClip* c = GetClip(clip);
    return c ? c->Seconds() : 0.0f;
}

VoiceId Play(ClipId clip, float volume, bool loop) {
    Device& d = Dev();
    if (!d.initialised) return -1;
    if (!ValidClip(clip)) {
        Log::Warning("Play: not a loaded sound (" + std::to_string(clip) + ")");
        return -1;
    }
    for (int channel = 1; channel < kChannels; ++channel) {
        if (d.slots[channel].active) continue;
        if (!Start(channel, clip, volume, loop, false)) return -1;
        return d.slots[channel].generation * kChannels + channel;
    }
    Log::Warning("Every sound channel is busy; '" + ClipNames()[clip] + "' not played");
    return -1;
}

void Stop(VoiceId v) {
    if (Live(v)) Halt(v % kChannels);
}

void SetVolume(VoiceId v, float volume) {
    Slot* s = Live(v);
    if (!s) return;
    std::lock_guard<std::mutex> guard(Dev().lock);
    s->volume = Clamp01(volume);
}

float GetVolume(VoiceId v) {
    Slot* s = Live(v);
    return s ? s->volume : -1.0f;
}

bool IsPlaying(VoiceId v) { return Live(v) != nullptr; }

namespace {

// Adds `frames` of output to the capture: the voices from where each is at
// the frame's start (the slots are not moved on yet), through the master
// bus as the device mixes it, and the music alone beside it.
void Render(Device& d, int frames) {
    Capture& c = d.capture;
    const std::size_t base = c.mix.size();
    const std::size_t samples = static_cast<std::size_t>(frames) * 2;
    c.mix.resize(base + samples, 0);
    c.music.resize(base + samples, 0);
    std::vector<float> bus(samples, 0.0f), music(samples, 0.0f);
    for (int channel = 0; channel < kChannels; ++channel) {
        Slot& s = d.slots[channel];
        if (!s.active) continue;
        const PcmClip* clip = GetClip(s.clip);
        if (!clip || clip->Empty()) continue;
        VoiceView v;
        v.samples = clip->samples.data();
        v.frames = clip->Frames();
        v.channels = clip->channels;
        v.volume = s.volume;
        v.loop = s.loop;
        v.fadeInFrames = s.fadeIn ? static_cast<long long>(kMusicFadeInSeconds * clip->sampleRate) : 0;
        const long long at = std::llround(s.elapsed * clip->sampleRate);
        MixVoice(v, at, bus.data(), frames, 2);
        if (channel == kMusicChannel) MixVoice(v, at, music.data(), frames, 2);
    }
    for (float x : bus)
        if (std::abs(x) >= 1.0f) ++c.overloadedSamples;
    d.captureLimiter->Process(bus.data(), frames);
    c.clippedSamples += ToPcm16(bus.data(), static_cast<int>(samples), c.mix.data() + base);
    ToPcm16(music.data(), static_cast<int>(samples), c.music.data() + base);
}

}  // namespace

void StartCapture() {
    Device& d = Dev();
    d.capture = Capture{};
    d.captureFrames = 0.0;
    d.captureLimiter = std::make_unique<Limiter>(Synth::kSampleRate, 2);
    d.capturing = true;
}

Capture StopCapture() {
    Device& d = Dev();
    d.capturing = false;
    return std::move(d.capture);
}

bool IsCapturing() { return Dev().capturing; }

void Advance(float realSeconds) {
    Device& d = Dev();
    if (!d.initialised || d.paused || !(realSeconds > 0.0f)) return;
    if (d.capturing) {
        d.captureFrames += static_cast<double>(realSeconds) * Synth::kSampleRate;
        int frames = static_cast<int>(d.captureFrames);
        d.captureFrames -= frames;
        if (frames > 0) Render(d, frames);
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        Slot& s = d.slots[channel];
        if (!s.active) continue;
        s.elapsed += realSeconds;
        // The real mixer finishes its own sounds; the silent one finishes them here.
        if (d.silent && !s.loop && s.elapsed >= static_cast<double>(ClipSeconds(s.clip))) s.active = false;
    }
}

MusicId PlayMusic(ClipId clip, float volume, bool loop) {
    Device& d = Dev();
    StopMusic();
    if (!d.initialised) return -1;
    if (!ValidClip(clip)) {
        Log::Warning("PlayMusic: not a loaded sound (" + std::to_string(clip) + ")");
        return -1;
    }
    d.musicVolume = Clamp01(volume);
    if (!Start(kMusicChannel, clip, volume, loop, true)) return -1;
    return d.slots[kMusicChannel].generation;
}

void StopMusic() {
    Device& d = Dev();
    if (d.slots[kMusicChannel].active) Halt(kMusicChannel);
}

void StopMusic(MusicId music) {
    // The first test keeps the -1 of a failed PlayMusic from matching the -1 that CurrentMusic
    // gives for no music.
    if (music >= 0 && music == CurrentMusic()) StopMusic();
}

MusicId CurrentMusic() {
    Device& d = Dev();
    if (!d.initialised) return -1;
    return d.slots[kMusicChannel].active ? d.slots[kMusicChannel].generation : -1;
}

void SetMusicVolume(float volume) {
    Device& d = Dev();
    std::lock_guard<std::mutex> guard(d.lock);
    d.musicVolume = Clamp01(volume);
    d.slots[kMusicChannel].volume = d.musicVolume;
}

float GetMusicVolume() { return Dev().musicVolume; }

bool IsMusicPlaying() {
    Device& d = Dev();
    if (!d.initialised) return false;
    return d.slots[kMusicChannel].active;
}

void SetPaused(bool paused) {
    Device& d = Dev();
    // The audio thread fades the mix out and holds every voice (MixBus).
    std::lock_guard<std::mutex> guard(d.lock);
    d.paused = paused;
}

bool IsPaused() { return Dev().paused; }

int ActiveVoiceCount() {
    Device& d = Dev();
    if (!d.initialised) return 0;
    int n = 0;
    for (int channel = 1; channel < kChannels; ++channel) {
        if (d.slots[channel].active) ++n;
    }
    return n;
}

}  // namespace Audio

namespace {

// Every engine run starts with the sound playing, and the device holds every
// voice where it is while the game stands still.
class SoundPausePart : public EnginePart {
  public:
    SoundPausePart() { Audio::SetPaused(false); }
    void StandingStillChanged(bool still) override { Audio::SetPaused(still); }
};

}  // namespace

INK_ENGINE_PART(SoundPausePart);

}  // namespace ink
