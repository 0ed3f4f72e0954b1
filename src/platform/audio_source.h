// AudioSource: plays one sound clip of the game's catalogue (see
// audio/clips.h) with a volume and a loop flag.
#pragma once

#include <string>

#include "platform/object.h"

namespace ink {

class AudioSource : public Component {
  public:
    const char* TypeName() const override { return "AudioSource"; }

    std::string clip;     // catalogue name, e.g. "button", "bee_buzz"
    float volume = 1.0f;  // 0..1; changing it applies to a playing sound at once
    bool loop = false;
    bool playOnAwake = false;
    bool isMusic = false;  // plays on the one music stream
    bool mute = false;     // plays at volume 0 (keeps its place)

    void Play();  // from the start
    void Stop();
    bool isPlaying() const;
    void SetVolume(float v);
    void SetMute(bool m);
    // The volume the device plays this source at now (-1 when silent).
    float playingVolume() const;

    void Start() override;
    // Applies a `volume` or `mute` written straight into the fields.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float EffectiveVolume() const { return mute ? 0.0f : volume; }
    void ApplyVolume();
    int voice_ = -1;
    bool musicStarted_ = false;
    float appliedVolume_ = -1.0f;
};

}  // namespace ink
