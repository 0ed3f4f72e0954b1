// AudioSource: plays one sound clip of the game's catalogue (see
// audio/clips.h) with a volume and a loop flag.
#pragma once

#include <string>

#include "platform/object.h"

namespace ink {

class AudioSource : public Component {
public:
    std::string clip;     // catalogue name, e.g. "button", "bee_buzz"
    float volume = 1.0f;  // 0..1; changing it applies to a playing sound at once
    bool loop = false;
    bool playOnAwake = false;
    bool isMusic = false;  // plays on the one music stream

    void Play();  // from the start
    void Stop();
    bool isPlaying() const;
    void SetVolume(float v);

    void Start() override;
    void OnDisable() override;

private:
    int voice_ = -1;
};

}  // namespace ink
