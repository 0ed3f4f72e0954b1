// The catalogue of every sound Inkshield plays, the one the sound device
// plays from (Audio::SetCatalogue). Each clip is rendered by a fixed recipe
// on the engine's synthesiser (platform/audio/synth.h): the same name always
// gives the same samples. One-shots are mono with short fades at both ends;
// "bee_buzz" and "music" are seamless loops ("music" is stereo). Every clip
// is normalised to a -3 dBFS peak.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/synth.h"

namespace game {

// Bumped whenever a recipe changes, so clip files written by an older build
// are replaced.
inline constexpr const char* kClipsVersion = "inkshield-clips 1";

// Every catalogue name, in a fixed order (a clip's index is its Audio::ClipId).
const std::vector<std::string>& ClipNames();
// True for the clips made to loop: "bee_buzz" and "music".
bool ClipLoops(const std::string& name);
// The rendered clip; an empty clip for unknown names.
ink::PcmClip GenerateClip(const std::string& name);
// Writes every clip as <dir>/<name>.wav when a file is missing or the
// version stamp (<dir>/clips.version) is from another recipe version.
// Creates the directory. False on any IO error.
bool EnsureClipFiles(const std::string& dir);

}  // namespace game
