// InputScript: a timeline of pointer events for headless runs, tests and
// level designers. Events go through the same input path as a finger.
//
// File format (JSON array, times in seconds of game time):
//   [ {"t": 0.5, "down": [x, y]},  {"t": 0.6, "move": [x, y]}, {"t": 1.0, "up": [x, y]},   world units
//     {"t": 2.0, "tapAt": [x, y]},                                                        press + release
//     {"t": 0.5, "draw": "hint"},                                                         the level's hint stroke
//     {"t": 13,  "tap": "_collectBtn"},                                                   a widget by object name
//     {"t": 1.2, "window": "hide"}, {"t": 6, "window": "show"},                          the window put away and back
//     {"t": 14,  "back": true} ]                                                          the back key or gesture
// "space": "screen" makes the position of down/move/up/tapAt view pixels instead of world units.
// "window" is what the player does with the window: "hide" (minimise it, hide the page) and "show"
// (bring it back), "blur" (another window takes the focus) and "focus" (it comes back).
// Times are read on the timeline's clock (InputScript::Now): the game clock plus the time it stood
// still, so the events after a "hide" still come while the game waits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace game {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, TapAt, Tap, Draw, Back, Window } kind = Kind::Down;
    float t = 0.0f;
    ink::Vec2 pos;
    bool screen = false;  // pos is in view pixels rather than world units
    std::string name;     // Tap: object name; Draw: what to draw ("hint"); Window: hide, show, blur, focus
};

// How a traced finger moves along its line: its speed (world units per
// second) and how often the device reports it, once a frame (`reportEvery` 0)
// or every `reportEvery` world units of travel.
struct StrokePace {
    float speed = 4.0f;
    float reportEvery = 0.0f;
};

// The finger moves that trace a world polyline, made one at a time: the
// pointer comes to rest on the first point shortly before the press there,
// moves along the line at a steady finger speed and releases at the last
// point. Every corner of the line is reported. Non-finite points are never
// interpolated.
class StrokeTracer {
  public:
    StrokeTracer(std::vector<ink::Vec2> points, float startTime, StrokePace pace = {});
    // The next event, or false once the release has been given.
    bool Next(ScriptEvent& out);

  private:
    std::vector<ink::Vec2> pts_;
    std::size_t i_ = 1;  // the point being walked to
    ink::Vec2 cur_;
    float len_ = 0.0f;  // what is left of the segment to pts_[i_]
    bool inSegment_ = false;
    float t_ = 0.0f;
    float t0_ = 0.0f;
    float step_ = 0.0f;  // travel between reports (world units)
    float dt_ = 0.0f;    // time between reports (seconds)
    enum class Stage { Hover, Down, Walk, Up, Done } stage_ = Stage::Hover;
};

class InputScript {
  public:
    // Parses a timeline; on error returns nullopt and fills `error` with one
    // line naming `source` and the JSON pointer of the bad value.
    static std::optional<InputScript> Parse(const std::string& jsonText, std::string* error,
                                            const std::string& source = "input timeline");
    // Reads a regular file of at most kMaxFileBytes.
    static std::optional<InputScript> Load(const std::string& path, std::string* error);
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;  // far above any real timeline
    void Add(ScriptEvent e);
    const std::vector<ScriptEvent>& events() const { return events_; }

    // The clock a timeline's times are read on (seconds): the game clock plus
    // the seconds it stood still (the game put away or without focus, the
    // time scale held at 0 by an advert), so a timeline goes on while the
    // game waits. In a run that never stood still it is the game clock.
    static float Now();

    // Called once per frame before the scene runs: feeds the events due. As a
    // real pointer does, the pointer moves onto a press's point shortly
    // before the press.
    // `drawStroke` returns the world points of a named drawing ("hint").
    void Feed(float now, const std::function<std::vector<ink::Vec2>(const std::string&)>& drawStroke);
    bool finished() const { return next_ >= events_.size() && streams_.empty() && !front_; }

  private:
    struct Pending {
        float t = 0.0f;
        ScriptEvent::Kind kind = ScriptEvent::Kind::Down;
        ink::Vec2 screen;
        std::string widget;  // resolved at feed time
        // A move that brings the pointer to rest on a press's point: when
        // that press is due (seconds); negative for every other event.
        float pressAt = -1.0f;
    };
    // Events due at or after a time, in order: one event, the press and
    // release of a tap, or a whole traced stroke made move by move.
    struct Stream {
        Pending head;                          // the next event of this stream
        std::uint64_t order = 0;               // streams made earlier go first at equal times
        std::vector<Pending> rest;             // further fixed events, in reverse order
        std::shared_ptr<StrokeTracer> tracer;  // or the moves still to come of a stroke
    };
    struct Later {
        bool operator()(const Stream& a, const Stream& b) const {
            return a.head.t != b.head.t ? a.head.t > b.head.t : a.order > b.order;
        }
    };
    void Expand(const ScriptEvent& e, const std::function<std::vector<ink::Vec2>(const std::string&)>& drawStroke,
                float now);
    void PushStream(Stream s);
    bool PeekPending(Pending& out) const;
    void PopPending();
    void RetimeNext(float t);          // the next pending event (a stream's head) falls due at t instead
    std::vector<ScriptEvent> events_;  // sorted by time (stable)
    std::size_t next_ = 0;
    // The pending events: a heap of streams by their next event's time.
    std::vector<Stream> streams_;
    std::uint64_t nextOrder_ = 0;
    std::optional<Pending> front_;  // a tap's release: due before everything else
    bool held_ = false;             // the script's pointer is pressed
};

// All the finger moves of a StrokeTracer at once.
std::vector<ScriptEvent> TraceStroke(const std::vector<ink::Vec2>& points, float startTime, StrokePace pace = {});

}  // namespace game
