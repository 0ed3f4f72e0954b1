#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/clips.h"
#include "platform/log.h"

namespace ink {
namespace Audio {

namespace {

constexpr int kMusicChannel = 0;

// One mixer channel. `generation` counts the sounds started on it; a voice id
// carries the generation it was started with.
struct Slot {
    int generation = 0;
    bool active = false;
    ClipId clip = -1;
    float volume = 1.0f;
    bool loop = false;
    double elapsed = 0.0;
};

struct Device {
    bool initialised = false;
    bool silent = true;
    std::array<Slot, kChannels> slots;
    std::vector<Mix_Chunk*> chunks;  // per clip id, made on first play
    float musicVolume = 1.0f;
    bool paused = false;
    bool capturing = false;
    Capture capture;
    double captureFrames = 0.0;  // frames owed to the capture (fractions carry over)
};

Device& Dev() {
    static Device d;
    return d;
}

// Rendered clips, shared by every device session.
struct ClipCache {
    std::mutex mutex;
    std::vector<std::unique_ptr<PcmClip>> clips;
};

ClipCache& Cache() {
    static ClipCache c;
    return c;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
int MixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

bool ValidClip(ClipId clip) { return clip >= 0 && clip < static_cast<int>(ClipNames().size()); }

Mix_Chunk* ChunkFor(ClipId clip) {
    Device& d = Dev();
    if (d.chunks.size() < ClipNames().size()) d.chunks.resize(ClipNames().size(), nullptr);
    if (!d.chunks[clip]) {
        std::vector<uint8_t> wav = Synth::EncodeWav(*GetClip(clip));
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        d.chunks[clip] = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunks[clip])
            Log::Warning("Could not load the sound '" + ClipNames()[clip] + "': " + std::string(Mix_GetError()));
    }
    return d.chunks[clip];
}

// Brings a slot up to date with the mixer: on the real device a sound can end
// on its own between frames.
void Refresh(int channel) {
    Device& d = Dev();
    Slot& s = d.slots[channel];
    if (s.active && !d.silent && !Mix_Playing(channel)) s.active = false;
}

Slot* Live(VoiceId v) {
    Device& d = Dev();
    if (!d.initialised || v < kChannels) return nullptr;
    int channel = v % kChannels;
    int generation = v / kChannels;
    if (channel == kMusicChannel) return nullptr;
    Refresh(channel);
    Slot& s = d.slots[channel];
    return s.active && s.generation == generation ? &s : nullptr;
}

// Starts `clip` on `channel`; fills in the slot. False if the mixer refused.
bool Start(int channel, ClipId clip, float volume, bool loop, int fadeMs) {
    Device& d = Dev();
    if (!d.silent) {
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return false;
        Mix_Volume(channel, MixVolume(volume));
        int loops = loop ? -1 : 0;
        int got =
            fadeMs > 0 ? Mix_FadeInChannel(channel, chunk, loops, fadeMs) : Mix_PlayChannel(channel, chunk, loops);
        if (got < 0) {
            Log::Warning("Could not play the sound '" + ClipNames()[clip] + "': " + std::string(Mix_GetError()));
            return false;
        }
        if (d.paused) Mix_Pause(got);  // waits with the rest
    }
    Slot& s = d.slots[channel];
    s.generation = s.generation >= INT_MAX / kChannels - 1 ? 1 : s.generation + 1;
    s.active = true;
    s.clip = clip;
    s.volume = Clamp01(volume);
    s.loop = loop;
    s.elapsed = 0.0;
    return true;
}

void Halt(int channel) {
    Device& d = Dev();
    if (!d.silent && d.initialised) Mix_HaltChannel(channel);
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
            Mix_AllocateChannels(kChannels);
            Mix_ReserveChannels(1);  // the music channel is never handed out to voices
            d.silent = false;
        }
    }
    for (Slot& s : d.slots) s.active = false;  // generations carry on, so old ids stay stale
    d.musicVolume = 1.0f;
    d.paused = false;
    d.initialised = true;
    Log::Info(d.silent ? "Audio: silent device" : "Audio: SDL_mixer, 44100 Hz stereo, 64 channels");
    return true;
}

void Shutdown() {
    Device& d = Dev();
    if (!d.initialised) return;
    if (!d.silent) {
        Mix_HaltChannel(-1);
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

ClipId LoadClip(const std::string& name) {
    const std::vector<std::string>& names = ClipNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        Log::Warning("Unknown sound '" + name + "'");
        return -1;
    }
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
        Refresh(channel);
        if (d.slots[channel].active) continue;
        if (!Start(channel, clip, volume, loop, 0)) return -1;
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
    s->volume = Clamp01(volume);
    if (!Dev().silent) Mix_Volume(v % kChannels, MixVolume(volume));
}

float GetVolume(VoiceId v) {
    Slot* s = Live(v);
    return s ? s->volume : -1.0f;
}

bool IsPlaying(VoiceId v) { return Live(v) != nullptr; }

namespace {

// Adds `frames` of output to the capture, from every active slot at its
// place in its clip (slots still hold where they were at the frame's start).
void Render(Device& d, int frames) {
    Capture& c = d.capture;
    const std::size_t base = c.mix.size();
    c.mix.resize(base + static_cast<std::size_t>(frames) * 2, 0);
    c.music.resize(base + static_cast<std::size_t>(frames) * 2, 0);
    std::vector<int> sum(static_cast<std::size_t>(frames) * 2, 0);
    for (int channel = 0; channel < kChannels; ++channel) {
        Slot& s = d.slots[channel];
        if (!s.active) continue;
        const PcmClip* clip = GetClip(s.clip);
        if (!clip || clip->Empty()) continue;
        // The mixer's volume steps: 0..128.
        const int vol = MixVolume(s.volume);
        const int length = clip->Frames();
        long long at = std::llround(s.elapsed * clip->sampleRate);
        for (int f = 0; f < frames; ++f, ++at) {
            long long pos = at;
            if (pos >= length) {
                if (!s.loop) break;
                pos %= length;
            }
            for (int ch = 0; ch < 2; ++ch) {
                int src = clip->samples[static_cast<std::size_t>(pos) * clip->channels + (clip->channels > 1 ? ch : 0)];
                int v = src * vol / MIX_MAX_VOLUME;
                sum[static_cast<std::size_t>(f) * 2 + ch] += v;
                if (channel == kMusicChannel)
                    c.music[base + static_cast<std::size_t>(f) * 2 + ch] = static_cast<int16_t>(v);
            }
        }
    }
    for (std::size_t i = 0; i < sum.size(); ++i) {
        int v = sum[i];
        if (v > 32767 || v < -32768) ++c.clippedSamples;
        c.mix[base + i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
}

}  // namespace

void StartCapture() {
    Device& d = Dev();
    d.capture = Capture{};
    d.captureFrames = 0.0;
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
    if (!Start(kMusicChannel, clip, volume, loop, 30)) return -1;
    return d.slots[kMusicChannel].generation;
}

void StopMusic() {
    Device& d = Dev();
    if (d.slots[kMusicChannel].active) Halt(kMusicChannel);
}

void StopMusic(MusicId music) {
    if (music >= 0 && music == CurrentMusic()) StopMusic();
}

MusicId CurrentMusic() {
    Device& d = Dev();
    if (!d.initialised) return -1;
    Refresh(kMusicChannel);
    return d.slots[kMusicChannel].active ? d.slots[kMusicChannel].generation : -1;
}

void SetMusicVolume(float volume) {
    Device& d = Dev();
    d.musicVolume = Clamp01(volume);
    d.slots[kMusicChannel].volume = d.musicVolume;
    if (d.initialised && !d.silent) Mix_Volume(kMusicChannel, MixVolume(volume));
}

float GetMusicVolume() { return Dev().musicVolume; }

bool IsMusicPlaying() {
    Device& d = Dev();
    if (!d.initialised) return false;
    Refresh(kMusicChannel);
    return d.slots[kMusicChannel].active;
}

void SetPaused(bool paused) {
    Device& d = Dev();
    if (d.paused == paused) return;
    d.paused = paused;
    if (!d.initialised || d.silent) return;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

bool IsPaused() { return Dev().paused; }

int ActiveVoiceCount() {
    Device& d = Dev();
    if (!d.initialised) return 0;
    int n = 0;
    for (int channel = 1; channel < kChannels; ++channel) {
        Refresh(channel);
        if (d.slots[channel].active) ++n;
    }
    return n;
}

}  // namespace Audio
}  // namespace ink
