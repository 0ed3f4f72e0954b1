// AudioManager: the game's one sound manager. Every sound of the game goes
// through its named sources; one instance survives scene changes (a second
// copy destroys itself).
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/object.h"

namespace game {

class AudioManager : public ink::Component {
  public:
    const char* TypeName() const override { return "AudioManager"; }

    // The single manager; null when there is none.
    static inline AudioManager* instance = nullptr;

    ink::Ref<ink::AudioSource> musicSource;
    ink::Ref<ink::AudioSource> failAudio;
    ink::Ref<ink::AudioSource> winAudio;
    ink::Ref<ink::AudioSource> dogAudio;
    ink::Ref<ink::AudioSource> buttonAudio;
    ink::Ref<ink::AudioSource> breakAudio;
    ink::Ref<ink::AudioSource> CoinCollect;
    ink::Ref<ink::AudioSource> Bomb;
    ink::Ref<ink::AudioSource> Coin;
    ink::Ref<ink::AudioSource> DogFear;
    ink::Ref<ink::AudioSource> DogLaugh1;
    ink::Ref<ink::AudioSource> DogLaugh2;
    ink::Ref<ink::AudioSource> winPopup;
    int soundState = 1;  // 1 while sound effects are on
    int musicState = 1;  // 1 while music is on

    void TurnMusicOn();
    void TurnMusicOff();
    void TurnSoundOn();
    void TurnSoundOff();

    // Plays a source from its start, when it exists.
    static void Play(const ink::Ref<ink::AudioSource>& src);
    static void Stop(const ink::Ref<ink::AudioSource>& src);

    void Awake() override;
    // Applies the stored "Music" and "Sound" switches.
    void Start() override;
    void OnDestroy() override;

  private:
    // Volume of the twelve effect sources (everything but the music).
    void SetEffectsVolume(float volume);
    bool _duplicate = false;
};

}  // namespace game
