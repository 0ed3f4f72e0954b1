// A level as players make and share it: its pieces (the dog, the hives, the
// ground and the hazards and props the shipped levels are built from), the
// world it is drawn in, its ink budget, its clock and the stroke that proves
// it can be won. Nothing else: no file, no template path. The game builds the
// level's objects from its own templates (editor/level_builder.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace game::editor {

// The piece vocabulary. The numbers are part of the share code: never
// renumber one, only add new ones at the end.
enum class PieceKind : std::uint8_t {
    Dog = 1,        // the dog to shield (a level has one or two)
    Hive = 2,       // lets twelve bees out when play starts
    Block = 3,      // earth with grass on top (size)
    Post = 4,       // a stone pillar or wall (size)
    Ledge = 5,      // a wooden plank (size)
    Bough = 6,      // a tree's trunk or branch (size)
    Slope = 7,      // earth whose outline is a polygon of 3 to 8 corners (points)
    Lava = 8,       // burns the dog (size)
    Water = 9,      // drowns the dog (size)
    Spikes = 10,    // a row of spikes standing on its position, or hanging from it (width; flag: hanging)
    Bomb = 11,      // goes off after its fuse (param: fuse in seconds, 0 = the bomb's own)
    Spider = 12,    // drops on its thread (param: lowest point y; param2: thread length, 0 = its own)
    Balloon = 13,   // floats up, holding the piece `link` (-1: nothing)
    Ball = 14,      // a spiked ball that rolls
    Crate = 15,     // a wooden crate
    Glass = 16,     // a pane that shatters (param: width scale)
    Fan = 17,       // blows along its rotation
    EdgeWall = 18,  // a wall along the left (flag 0) or right (flag 1) edge of the screen
    Rope = 19,      // a log swinging on a rope (flag: swings the other way)
    Wheel = 20,     // a wheel that rolls
};
inline constexpr int kLastPieceKind = static_cast<int>(PieceKind::Wheel);

// The player's word for a kind ("hive", "spiked ball"), for refusals.
const char* PieceName(PieceKind kind);
// Whether the kind has a size (the ground pieces and the hazards).
bool PieceHasSize(PieceKind kind);

struct Piece {
    PieceKind kind = PieceKind::Block;
    ink::Vec2 position;             // world units; the centre (spikes: the middle of their foot)
    float rotation = 0.0f;          // degrees, counter-clockwise
    ink::Vec2 size;                 // world units, for kinds with a size
    std::vector<ink::Vec2> points;  // Slope: corners relative to the position
    float param = 0.0f;             // see PieceKind
    float param2 = 0.0f;
    int flag = 0;
    int link = -1;  // Balloon: index of the piece it holds
};

struct SharedLevel {
    int world = 0;               // index in the game's list of worlds (WorldTheme::All)
    int budget = 90;             // the ink budget: line points at which the star meter reaches zero
    float clockSeconds = 10.0f;  // how long the dog must hold out
    std::vector<Piece> pieces;
    std::vector<ink::Vec2> proof;  // a winning stroke, world points
};

// What a level may hold and where (the rules the shipped levels obey).
namespace rules {
// The playfield: the camera shows x in [-4.5, 4.5] and y in [-8, 8]. A piece's
// centre lies within it; ground may reach a little past its edges and bottom.
inline constexpr float kHalfWidth = 4.5f;
inline constexpr float kHalfHeight = 8.0f;
inline constexpr float kReach = 1.5f;  // how far ground and walls may run past the edges (world units)
inline constexpr int kMinDogs = 1;
inline constexpr int kMaxDogs = 2;
inline constexpr int kMaxPieces = 48;  // the largest shipped level has 21
inline constexpr int kMaxSlopeCorners = 8;
inline constexpr int kMaxProofPoints = 400;  // the longest shipped hint has 102
inline constexpr int kMinBudget = 1;
inline constexpr int kMaxBudget = 400;
inline constexpr float kMinClockSeconds = 5.0f;
inline constexpr float kMaxClockSeconds = 30.0f;
inline constexpr float kMinSize = 0.1f;
inline constexpr float kMaxSize = 20.0f;
}  // namespace rules

// Why the level breaks the rules a shipped level keeps, as one line for the
// player ("the level has 3 dogs; a level has at most 2", "piece 4 (a hive)
// lies outside the playfield"); "" when it keeps them.
std::string CheckRules(const SharedLevel& level);

}  // namespace game::editor
