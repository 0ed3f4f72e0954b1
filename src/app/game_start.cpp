#include "app/game_start.h"

#include "app/app.h"
#include "app/run_recorder.h"
#include "platform/audio/audio_device.h"
#include "platform/store.h"

namespace game {

void StartGame(const GameStart& start) {
    ink::Engine::Get().Init(start.engine);
    if (!start.storeOnDisk) ink::Store::OpenInMemory();
    // The silent device is opened once and kept; the sound card each run.
    if (start.sound || !ink::Audio::IsInitialised() || !ink::Audio::IsSilent()) ink::Audio::Init(!start.sound);
    RegisterGame();
    RunRecorder::Get().Reset();
}

void StopGame(bool keepSound) {
    ink::Engine::Get().Shutdown();
    if (!keepSound) ink::Audio::Shutdown();
}

}  // namespace game
