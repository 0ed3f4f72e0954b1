/*
 * Plays one clip at a time, as a voice or on the shared music stream, and keeps the device's
 * volume in step with the fields. Play records what it started in voice_ or musicStarted_, and the
 * queries, volume changes and Stop rely on that record. Update compares the wanted volume with
 * appliedVolume_ each time it runs, so direct field writes reach a playing sound.
 */
#include "platform/audio_source.h"

#include <algorithm>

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
}

void AudioSource::Play() {
    Stop();
    // Stop has already run, so an empty or unloadable clip still silences the previous sound.
    if (clip.empty()) return;
    Audio::ClipId id = Audio::LoadClip(clip);
    if (id < 0) return;
    float v = std::clamp(EffectiveVolume(), 0.0f, 1.0f);
    appliedVolume_ = v;
    if (isMusic) {
        Audio::PlayMusic(id, v, loop);
        musicStarted_ = true;
    } else {
        voice_ = Audio::Play(id, v, loop);
    }
}

void AudioSource::Stop() {
    if (voice_ >= 0) Audio::Stop(voice_);
    voice_ = -1;
    // Only a source that started the music ends it, leaving music begun by another source alone.
    if (musicStarted_) Audio::StopMusic();
    musicStarted_ = false;
}

bool AudioSource::isPlaying() const {
    if (isMusic) return musicStarted_ && Audio::IsMusicPlaying();
    return voice_ >= 0 && Audio::IsPlaying(voice_);
}

void AudioSource::ApplyVolume() {
    float v = std::clamp(EffectiveVolume(), 0.0f, 1.0f);
    // Volume 0.8 muted gives 0; unmuting gives 0.8 again, which differs and is sent.
    if (v == appliedVolume_) return;
    appliedVolume_ = v;
    if (isMusic && musicStarted_)
        Audio::SetMusicVolume(v);
    else if (voice_ >= 0)
        Audio::SetVolume(voice_, v);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::Update() { ApplyVolume(); }

float AudioSource::playingVolume() const {
    if (isMusic) return musicStarted_ && Audio::IsMusicPlaying() ? Audio::GetMusicVolume() : -1.0f;
    return voice_ >= 0 ? Audio::GetVolume(voice_) : -1.0f;
}

void AudioSource::SetMute(bool m) {
    mute = m;
    SetVolume(volume);
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace ink
