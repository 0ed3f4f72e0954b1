/*
 * Keeps one manager alive across scenes and sets the volume of its sources from the stored
 * switches. Awake settles which copy stays, Start then applies the switches, and the Turn methods
 * change volumes and state flags without writing to the store.
 */
#include "common/audio_manager.h"

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace game {

INK_COMPONENT(AudioManager, "AudioManager") {
    r.Field("musicSource", &AudioManager::musicSource);
    r.Field("failAudio", &AudioManager::failAudio);
    r.Field("winAudio", &AudioManager::winAudio);
    r.Field("dogAudio", &AudioManager::dogAudio);
    r.Field("buttonAudio", &AudioManager::buttonAudio);
    r.Field("breakAudio", &AudioManager::breakAudio);
    r.Field("CoinCollect", &AudioManager::CoinCollect);
    r.Field("Bomb", &AudioManager::Bomb);
    r.Field("Coin", &AudioManager::Coin);
    r.Field("DogFear", &AudioManager::DogFear);
    r.Field("DogLaugh1", &AudioManager::DogLaugh1);
    r.Field("DogLaugh2", &AudioManager::DogLaugh2);
    r.Field("winPopup", &AudioManager::winPopup);
    r.Field("soundState", &AudioManager::soundState);
    r.Field("musicState", &AudioManager::musicState);
    r.Method("TurnMusicOn", &AudioManager::TurnMusicOn);
    r.Method("TurnMusicOff", &AudioManager::TurnMusicOff);
    r.Method("TurnSoundOn", &AudioManager::TurnSoundOn);
    r.Method("TurnSoundOff", &AudioManager::TurnSoundOff);
}

void AudioManager::Awake() {
    if (instance && instance != this) {
        // The manager of an earlier scene keeps playing; this copy goes.
        _duplicate = true;
        // The _duplicate flag set above makes Start skip this copy if it still runs.
        gameObject()->scene()->Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject()->DontDestroyOnLoad();
}

void AudioManager::Start() {
    if (_duplicate) return;
    // The stored value has the opposite sense to musicState: nonzero means off, and a missing key
    // reads as 0, so music starts on.
    if (ink::Store::GetInt(GameConstant::MUSIC, 0) != 0)
        TurnMusicOff();
    else
        TurnMusicOn();
    if (ink::Store::GetInt(GameConstant::SOUND, 0) != 0)
        TurnSoundOff();
    else
        TurnSoundOn();
}

void AudioManager::OnDestroy() {
    // A duplicate being destroyed must leave the surviving manager registered.
    if (instance == this) instance = nullptr;
}

void AudioManager::TurnMusicOn() {
    if (musicSource) musicSource->SetVolume(1.0f);
    musicState = 1;
}

void AudioManager::TurnMusicOff() {
    // Muting only sets the volume to zero; the source is not stopped here.
    if (musicSource) musicSource->SetVolume(0.0f);
    musicState = 0;
}

void AudioManager::SetEffectsVolume(float volume) {
    // A new effect source must be added to this list as well, or the sound switch will not reach
    // it. Unset sources are skipped.
    for (const ink::Ref<ink::AudioSource>* src :
         {&failAudio, &winAudio, &dogAudio, &buttonAudio, &breakAudio, &CoinCollect, &Bomb, &Coin, &winPopup,
          &DogLaugh1, &DogLaugh2, &DogFear})
        if (*src) (*src)->SetVolume(volume);
}

void AudioManager::TurnSoundOn() {
    SetEffectsVolume(1.0f);
    soundState = 1;
}

void AudioManager::TurnSoundOff() {
    SetEffectsVolume(0.0f);
    soundState = 0;
}

void AudioManager::Play(const ink::Ref<ink::AudioSource>& src) {
    // soundState is not checked: with sound off, an effect still plays, at volume 0.
    if (src) src->Play();
}

void AudioManager::Stop(const ink::Ref<ink::AudioSource>& src) {
    if (src) src->Stop();
}

}  // namespace game
