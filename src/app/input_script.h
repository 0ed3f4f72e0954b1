// InputScript: a timeline of pointer events for headless runs, tests and
// level designers. Events go through the same input path as a finger.
//
// File format (JSON array, times in seconds of game time):
//   [ {"t": 0.5, "down": [x, y]},  {"t": 0.6, "move": [x, y]}, {"t": 1.0, "up": [x, y]},   world units
//     {"t": 2.0, "tapAt": [x, y]},                                                        press + release
//     {"t": 0.5, "draw": "hint"},                                                         the level's hint stroke
//     {"t": 13,  "tap": "_collectBtn"} ]                                                  a widget by object name
// "space": "screen" makes the position of down/move/up/tapAt view pixels instead of world units.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace game {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, TapAt, Tap, Draw } kind = Kind::Down;
    float t = 0.0f;
    ink::Vec2 pos;
    bool screen = false;  // pos is in view pixels rather than world units
    std::string name;     // Tap: object name; Draw: what to draw ("hint")
};

class InputScript {
  public:
    // Parses a timeline; on error returns nullopt and fills `error`.
    static std::optional<InputScript> Parse(const std::string& jsonText, std::string* error);
    static std::optional<InputScript> Load(const std::string& path, std::string* error);
    void Add(ScriptEvent e);
    const std::vector<ScriptEvent>& events() const { return events_; }

    // Called once per frame before the scene runs: feeds the events due.
    // `drawStroke` returns the world points of a named drawing ("hint").
    void Feed(float now, const std::function<std::vector<ink::Vec2>(const std::string&)>& drawStroke);
    bool finished() const { return next_ >= events_.size() && pending_.empty(); }

  private:
    struct Pending {
        float t;
        ScriptEvent::Kind kind;
        ink::Vec2 screen;
        std::string widget;  // resolved at feed time
    };
    void Expand(const ScriptEvent& e, const std::function<std::vector<ink::Vec2>(const std::string&)>& drawStroke,
                float now);
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::vector<Pending> pending_;  // sorted by time
};

// Finger moves that trace a world polyline: a press at the first point, moves
// along the line at a steady finger speed, a release at the last point.
std::vector<ScriptEvent> TraceStroke(const std::vector<ink::Vec2>& points, float startTime);

}  // namespace game
