// The audio device the engine plays through: SDL_mixer on a real sound card
// (it opens the device and converts the clips; the game adds its voices up
// itself on a master bus with a limiter, so the mix never clips),
// or a silent device (headless runs, machines without sound) that keeps the
// very same bookkeeping so game logic that asks "is it still playing?" sees
// the same answers either way.
//
// Clips come from the game's catalogue (SetCatalogue), rendered in memory on
// first use. A voice is one playing sound; a voice id stays valid until the
// sound ends or is stopped, and a stale id never touches a newer sound that
// happens to reuse the same mixer channel. One extra stream plays music.
//
// Call from the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/synth.h"

namespace ink {
namespace Audio {

// Mixer channels: channel 0 carries the music, the rest the voices.
constexpr int kChannels = 64;
constexpr int kVoiceChannels = kChannels - 1;

// silent = headless: no SDL audio at all. When the real device cannot be
// opened a warning is logged and the silent device is used instead; true in
// both cases. Calling Init again restarts the device.
bool Init(bool silent);
void Shutdown();
// True for the silent device, and before Init.
bool IsSilent();
bool IsInitialised();

// The sounds there are: `names` lists every clip in a fixed order (a clip's
// index is its ClipId) and `render` makes a clip's samples from its name.
// Set once by the game, before any clip is loaded (true, for a static
// initialiser); without a catalogue no clip loads.
using ClipNamesFn = const std::vector<std::string>& (*)();
using RenderClipFn = PcmClip (*)(const std::string& name);
bool SetCatalogue(ClipNamesFn names, RenderClipFn render);

using ClipId = int;  // -1 invalid
// By catalogue name; rendered in memory once and cached (no file needed).
// -1 (with a warning) for names not in the catalogue. Works before Init.
ClipId LoadClip(const std::string& name);
// The rendered clip, or nullptr for an invalid id.
const PcmClip* GetClip(ClipId clip);
// Length of the clip in seconds; 0 for an invalid id.
float ClipSeconds(ClipId clip);

using VoiceId = int;  // -1 invalid
// Starts the clip from its beginning at volume 0..1; -1 when the clip is
// invalid, the device is not initialised or every voice channel is busy.
VoiceId Play(ClipId clip, float volume, bool loop);
void Stop(VoiceId v);
// Applies at once to a playing voice; ignored for finished or stale ids.
void SetVolume(VoiceId v, float volume);
// The voice's volume, or -1 when it is not playing.
float GetVolume(VoiceId v);
// Silent device: true until the clip's length has elapsed in Advance time
// (a loop plays until stopped). Real device: while the mixer plays it.
bool IsPlaying(VoiceId v);
// Called once per frame by the engine with the real frame time; lets the
// silent device finish voices deterministically.
void Advance(float realSeconds);

// One music stream; starting music replaces the current one. PlayMusic
// returns the id of the music it started (-1 when it started none); a
// StopMusic with an id stops only that music, so a source that started the
// music once never silences music started since.
using MusicId = int;
MusicId PlayMusic(ClipId clip, float volume, bool loop);
void StopMusic();
void StopMusic(MusicId music);
// The id of the music playing now (-1 when none).
MusicId CurrentMusic();
void SetMusicVolume(float volume);
float GetMusicVolume();
bool IsMusicPlaying();

// Holds every voice and the music where they are (the game put away) and
// lets them carry on from there. Voices started while held wait too. Init
// starts unheld.
void SetPaused(bool paused);
bool IsPaused();

// Voices playing now (the music stream not counted).
int ActiveVoiceCount();

// The mix as the player hears it, rendered in memory: while a capture is on,
// every Advance adds that much time of output, the sum of every playing voice
// and the music at their volumes through the master bus and its limiter
// (audio/mixer.h), the very code the device mixes with. Works on the silent
// device too (headless runs stay silent). Stereo, 44.1 kHz.
struct Capture {
    std::vector<int16_t> mix;    // interleaved left, right
    std::vector<int16_t> music;  // the music stream alone, the same length
    int clippedSamples = 0;      // samples of the mix at full scale (the limiter keeps this at 0)
    int overloadedSamples = 0;   // samples whose sum went past full scale before the limiter
};
void StartCapture();
// Ends the capture and hands over what it rendered.
Capture StopCapture();
bool IsCapturing();

}  // namespace Audio
}  // namespace ink
