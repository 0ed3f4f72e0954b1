/*
 * Plays one clip per component by one of three routes: the music stream, a voice of its own, or a
 * looping voice shared by the sources of the same clip. Play picks the route and records it in an
 * id or the sharing flag, which Stop, the volume code and the queries then consult. Shared sources
 * meet in a static map keyed by clip name, and UpdateShared brings that entry's voice in line
 * whenever a member joins, leaves or changes volume.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/assets.h"
#include "platform/audio/audio_device.h"

namespace ink {

INK_COMPONENT(AudioSource, "AudioSource") {
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume);
    r.Field("loop", &AudioSource::loop);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("isMusic", &AudioSource::isMusic);
    r.Field("mute", &AudioSource::mute);
    r.Field("shared", &AudioSource::shared);
    r.Field("gain", &AudioSource::gain);
}

namespace {

// The shared voice of one clip and the sources heard through it.
struct SharedLoop {
    Audio::VoiceId voice = -1;
    std::vector<AudioSource*> members;
};

std::map<std::string, SharedLoop>& SharedLoops() {
    static std::map<std::string, SharedLoop> loops;
    return loops;
}

float Loudest(const SharedLoop& l, int* audible) {
    float loudest = 0.0f;
    *audible = 0;
    for (AudioSource* m : l.members) {
        float v = m->mute ? 0.0f : std::clamp(m->volume * m->gain, 0.0f, 1.0f);
        if (v > 0.0f) ++*audible;
        loudest = std::max(loudest, v);
    }
    return loudest;
}

// Starts, retunes or stops the clip's shared voice to match its members.
void UpdateShared(const std::string& clip) {
    auto& loops = SharedLoops();
    auto it = loops.find(clip);
    if (it == loops.end()) return;
    SharedLoop& l = it->second;
    // The last member has left, so the voice ends and the entry goes; `l` refers into the erased
    // entry, hence the return.
    if (l.members.empty()) {
        Audio::Stop(l.voice);
        loops.erase(it);
        return;
    }
    int audible = 0;
    // Members at 0.5 and 0.8 give 0.8 * SharedGain(2), about 0.8 * 0.55 = 0.44. With every member
    // muted this is 0, and the voice plays on silently.
    float v = Loudest(l, &audible) * AudioSource::SharedGain(audible);
    if (!Audio::IsPlaying(l.voice)) {
        Audio::ClipId id = Audio::LoadClip(clip);
        l.voice = id < 0 ? -1 : Audio::Play(id, v, true);
    } else {
        Audio::SetVolume(l.voice, v);
    }
}

}  // namespace

float AudioSource::SharedGain(int n) {
    if (n <= 0) return 0.0f;
    // n = 1 gives 0.45, n = 4 gives 0.45 + 0.35 * 0.5 = 0.625, and the sum stays below 0.8 however
    // large n grows.
    return 0.45f + 0.35f * (1.0f - 1.0f / std::sqrt(static_cast<float>(n)));
}

int AudioSource::SharedCount(const std::string& clip) {
    auto it = SharedLoops().find(clip);
    return it == SharedLoops().end() ? 0 : static_cast<int>(it->second.members.size());
}

float AudioSource::SharedVolume(const std::string& clip) {
    auto it = SharedLoops().find(clip);
    return it == SharedLoops().end() ? -1.0f : Audio::GetVolume(it->second.voice);
}

void AudioSource::Play() {
    Stop();
    if (clip.empty()) return;
    Audio::ClipId id = Audio::LoadClip(clip);
    if (id < 0) return;
    float v = std::clamp(EffectiveVolume(), 0.0f, 1.0f);
    appliedVolume_ = v;
    if (isMusic) {
        music_ = Audio::PlayMusic(id, v, loop);
    } else if (shared) {
        // Joins before UpdateShared, which does nothing for a clip without an entry. The `loop`
        // flag has no say here, as the shared voice always loops.
        SharedLoops()[clip].members.push_back(this);
        sharing_ = true;
        UpdateShared(clip);
    } else {
        voice_ = Audio::Play(id, v, loop);
    }
}

void AudioSource::Stop() {
    if (voice_ >= 0) Audio::Stop(voice_);
    voice_ = -1;
    // Only the music this source started: music started since by another
    // source (or another scene's copy of this one) plays on.
    if (music_ >= 0) Audio::StopMusic(music_);
    music_ = -1;
    if (sharing_) {
        // `clip` is the key, so it must still hold the name that Play registered this source
        // under.
        auto it = SharedLoops().find(clip);
        if (it != SharedLoops().end()) {
            auto& m = it->second.members;
            m.erase(std::remove(m.begin(), m.end(), this), m.end());
        }
        sharing_ = false;
        UpdateShared(clip);
    }
}

bool AudioSource::isPlaying() const {
    if (isMusic) return music_ >= 0 && Audio::CurrentMusic() == music_;
    if (sharing_) return SharedVolume(clip) >= 0.0f;
    return voice_ >= 0 && Audio::IsPlaying(voice_);
}

void AudioSource::ApplyVolume() {
    float v = std::clamp(EffectiveVolume(), 0.0f, 1.0f);
    // Update comes here each time it runs, so an unchanged volume returns before reaching the
    // device or recomputing the shared voice.
    if (v == appliedVolume_) return;
    appliedVolume_ = v;
    if (isMusic && music_ >= 0 && Audio::CurrentMusic() == music_)
        Audio::SetMusicVolume(v);
    else if (sharing_)
        UpdateShared(clip);
    else if (voice_ >= 0)
        Audio::SetVolume(voice_, v);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::Update() { ApplyVolume(); }

float AudioSource::playingVolume() const {
    if (isMusic) return isPlaying() ? Audio::GetMusicVolume() : -1.0f;
    if (sharing_) return SharedVolume(clip);
    return voice_ >= 0 ? Audio::GetVolume(voice_) : -1.0f;
}

void AudioSource::SetMute(bool m) {
    mute = m;
    // `volume` keeps its level through a mute, since only EffectiveVolume turns to 0; unmuting
    // therefore brings the old level back.
    SetVolume(volume);
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// The shared map holds raw pointers, so a source must leave it before it dies. A repeated Stop
// finds the ids at -1 and the flag cleared, and does nothing.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace ink
