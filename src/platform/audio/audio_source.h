// AudioSource: plays one sound clip of the game's catalogue (see
// Audio::SetCatalogue) with a volume and a loop flag.
//
// Shared sources (`shared`, for loops that many objects play at once, like
// the bees' buzz): every playing shared source of one clip is heard through
// a single looping voice, as loud as the loudest of them times a gain that
// grows gently with how many are audible (SharedGain), so a swarm sounds
// fuller than one bee without ever adding up to a clipping roar.
#pragma once

#include <string>

#include "platform/object.h"

namespace ink {

class AudioSource : public Component {
  public:
    const char* TypeName() const override { return "AudioSource"; }

    std::string clip;     // catalogue name, e.g. "button", "bee_buzz"
    float volume = 1.0f;  // 0..1; changing it applies to a playing sound at once
    // The sound's level in the mix (0..1), set in the scene and multiplied
    // into `volume`: the switches of the settings move `volume` between 0 and
    // 1 and leave the mix's balance (music under the effects) alone.
    float gain = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool isMusic = false;  // plays on the one music stream
    bool mute = false;     // plays at volume 0 (keeps its place)
    bool shared = false;   // one voice for every playing shared source of the clip (see above)

    void Play();  // from the start
    void Stop();
    bool isPlaying() const;
    void SetVolume(float v);
    void SetMute(bool m);
    // The volume the device plays this source at now (-1 when silent). For a
    // shared source, the volume of the voice it shares.
    float playingVolume() const;

    // Loudness of a shared voice with n audible sources, relative to the
    // loudest: 0.45 for one, rising towards 0.8 (0.63 for four, 0.70 for twelve).
    static float SharedGain(int n);
    // Playing shared sources of a clip (audible or not), and their voice's volume.
    static int SharedCount(const std::string& clip);
    static float SharedVolume(const std::string& clip);

    void Start() override;
    // Applies a `volume` or `mute` written straight into the fields.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float EffectiveVolume() const { return mute ? 0.0f : volume * gain; }
    void ApplyVolume();
    int voice_ = -1;
    int music_ = -1;  // the music this source started
    bool sharing_ = false;
    float appliedVolume_ = -1.0f;
};

}  // namespace ink
