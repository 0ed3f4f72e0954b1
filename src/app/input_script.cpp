#include "app/input_script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/file_read.h"
#include "platform/input.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/widget_lookup.h"

namespace game {

using ink::Vec2;
using Json = nlohmann::json;

namespace {

constexpr float kFrame = ink::Time::kDesignFrameSeconds;
constexpr float kFingerSpeed = 4.0f;                      // world units per second while tracing a stroke
constexpr double kMaxScriptSeconds = 24.0 * 60.0 * 60.0;  // a timeline spans at most a day
// A real pointer comes to rest on the point it presses: this long before a
// press (seconds) the scripted pointer moves there, so the pen, which follows
// the pointer all the time, is settled on the first point when the stroke
// starts instead of being flung at it from wherever the pointer was.
constexpr float kHoverLead = 0.25f;

// A finite [x, y] that fits a float.
bool ReadPoint(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    const double x = j[0].get<double>(), y = j[1].get<double>();
    const double limit = std::numeric_limits<float>::max();
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > limit || std::abs(y) > limit) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

Vec2 ToScreen(Vec2 p, bool isScreen) {
    if (isScreen) return p;
    ink::Camera* cam = ink::Camera::main();
    if (!cam) return p;
    return cam->WorldToScreenPoint(ink::Vec3{p, 0});
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string* error, const std::string& source) {
    auto fail = [&](const std::string& where, const std::string& m) -> std::optional<InputScript> {
        if (error) *error = source + (where.empty() ? "" : " at " + where) + ": " + m;
        return std::nullopt;
    };
    ink::JsonParseError why;
    std::optional<Json> parsed = ink::ParseJsonText(text, &why);
    if (!parsed) return fail("", why.malformed ? "not valid JSON" : why.problem);
    const Json& j = *parsed;
    if (!j.is_array()) return fail("", "must be a JSON array of events");
    InputScript s;
    s.events_.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const std::string at = "/" + std::to_string(i);
        if (!e.is_object()) return fail(at, "an event must be an object");
        if (!e.contains("t") || !e["t"].is_number()) return fail(at + "/t", "needs a time \"t\" in seconds");
        ScriptEvent ev;
        const double t = e["t"].get<double>();
        if (!std::isfinite(t) || t < 0 || t > kMaxScriptSeconds)
            return fail(at + "/t", "time must be a finite number of seconds from 0 to 86400");
        ev.t = static_cast<float>(t);
        bool ok = false;
        for (auto [key, kind] :
             {std::pair{"down", ScriptEvent::Kind::Down}, std::pair{"move", ScriptEvent::Kind::Move},
              std::pair{"up", ScriptEvent::Kind::Up}, std::pair{"tapAt", ScriptEvent::Kind::TapAt}}) {
            if (e.contains(key)) {
                ev.kind = kind;
                if (!ReadPoint(e[key], ev.pos)) return fail(at + "/" + key, "needs [x, y] of finite numbers");
                ok = true;
                break;
            }
        }
        if (!ok) {
            for (auto [key, kind] :
                 {std::pair{"tap", ScriptEvent::Kind::Tap}, std::pair{"draw", ScriptEvent::Kind::Draw}}) {
                if (e.contains(key)) {
                    if (!e[key].is_string() || e[key].get<std::string>().empty())
                        return fail(at + "/" + key, "needs a name");
                    ev.kind = kind;
                    ev.name = e[key].get<std::string>();
                    ok = true;
                    break;
                }
            }
        }
        if (!ok && e.contains("back")) {
            if (e["back"] != true) return fail(at + "/back", "expected true");
            ev.kind = ScriptEvent::Kind::Back;
            ok = true;
        }
        if (!ok && e.contains("window")) {
            const Json& w = e["window"];
            if (!w.is_string() || (w != "hide" && w != "show" && w != "blur" && w != "focus"))
                return fail(at + "/window", "expected \"hide\", \"show\", \"blur\" or \"focus\"");
            ev.kind = ScriptEvent::Kind::Window;
            ev.name = w.get<std::string>();
            ok = true;
        }
        if (!ok) return fail(at, "needs one of down, move, up, tapAt, tap, draw, back or window");
        if (auto sp = e.find("space"); sp != e.end()) {
            if (!sp->is_string() || (*sp != "screen" && *sp != "world"))
                return fail(at + "/space", "expected \"screen\" or \"world\"");
            ev.screen = *sp == "screen";
        }
        s.events_.push_back(std::move(ev));
    }
    // Sorted once; events of the same time keep their order in the file.
    std::stable_sort(s.events_.begin(), s.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return s;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& m) -> std::optional<InputScript> {
        if (error) *error = "input timeline '" + path + "': " + m;
        return std::nullopt;
    };
    // Only a regular file: a device or a pipe could be endless or block.
    std::string text, why;
    if (!ink::ReadRegularFile(path, kMaxFileBytes, text, &why)) {
        if (why == "no such file") return fail("cannot read it (no such file)");
        if (why.rfind("larger than", 0) == 0) return fail(why + "; no timeline is that long");
        return fail(why == "not a regular file" ? why : "cannot read it (" + why + ")");
    }
    return Parse(text, error, "input timeline '" + path + "'");
}

void InputScript::Add(ScriptEvent e) {
    if (events_.empty() || events_.back().t <= e.t) {
        events_.push_back(std::move(e));
        return;
    }
    auto it = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), e.t,
                               [](float t, const ScriptEvent& x) { return t < x.t; });
    events_.insert(it, std::move(e));
}

StrokeTracer::StrokeTracer(std::vector<Vec2> points, float startTime, StrokePace pace)
    : pts_(std::move(points)), t0_(startTime) {
    if (pts_.empty()) stage_ = Stage::Done;
    const float speed = std::isfinite(pace.speed) && pace.speed > 0.0f ? pace.speed : kFingerSpeed;
    if (std::isfinite(pace.reportEvery) && pace.reportEvery > 0.0f) {
        step_ = pace.reportEvery;
        dt_ = pace.reportEvery / speed;
    } else {
        step_ = speed * kFrame;
        dt_ = kFrame;
    }
}

bool StrokeTracer::Next(ScriptEvent& out) {
    const float step = step_;
    switch (stage_) {
        case Stage::Done:
            return false;
        case Stage::Hover:
            out = ScriptEvent{};
            out.kind = ScriptEvent::Kind::Move;
            out.t = std::max(0.0f, t0_ - kHoverLead);
            out.pos = pts_[0];
            stage_ = Stage::Down;
            return true;
        case Stage::Down:
            out = ScriptEvent{};
            out.kind = ScriptEvent::Kind::Down;
            out.t = t0_;
            out.pos = pts_[0];
            cur_ = pts_[0];
            t_ = t0_ + 2 * kFrame;  // let the pen settle on the finger
            stage_ = pts_.size() > 1 ? Stage::Walk : Stage::Up;
            return true;
        case Stage::Walk: {
            out = ScriptEvent{};
            out.kind = ScriptEvent::Kind::Move;
            out.t = t_;
            const Vec2 target = pts_[i_];
            if (!inSegment_) {
                len_ = ink::Distance(cur_, target);
                inSegment_ = true;
            }
            // An endless distance (a point at infinity) is jumped, not walked.
            if (std::isfinite(len_) && len_ > step) {
                cur_ = cur_ + (target - cur_) * (step / len_);
                len_ -= step;
            } else {
                cur_ = target;
                inSegment_ = false;
                if (++i_ >= pts_.size()) stage_ = Stage::Up;
            }
            out.pos = cur_;
            t_ += dt_;
            return true;
        }
        case Stage::Up:
            out = ScriptEvent{};
            out.kind = ScriptEvent::Kind::Up;
            out.t = t_ + 4 * kFrame;  // the pen catches up with the finger before the release
            out.pos = cur_;
            stage_ = Stage::Done;
            return true;
    }
    return false;
}

std::vector<ScriptEvent> TraceStroke(const std::vector<Vec2>& pts, float t0, StrokePace pace) {
    std::vector<ScriptEvent> out;
    StrokeTracer tracer(pts, t0, pace);
    for (ScriptEvent e; tracer.Next(e);) out.push_back(std::move(e));
    return out;
}

void InputScript::PushStream(Stream s) {
    s.order = nextOrder_++;
    streams_.push_back(std::move(s));
    std::push_heap(streams_.begin(), streams_.end(), Later{});
}

bool InputScript::PeekPending(Pending& out) const {
    if (front_) {
        out = *front_;
        return true;
    }
    if (streams_.empty()) return false;
    out = streams_.front().head;
    return true;
}

void InputScript::PopPending() {
    if (front_) {
        front_.reset();
        return;
    }
    std::pop_heap(streams_.begin(), streams_.end(), Later{});
    Stream& s = streams_.back();
    ScriptEvent traced;
    if (!s.rest.empty()) {
        s.head = std::move(s.rest.back());
        s.rest.pop_back();
    } else if (s.tracer && s.tracer->Next(traced)) {
        s.head = Pending{traced.t, traced.kind, ToScreen(traced.pos, false), {}};
    } else {
        streams_.pop_back();
        return;
    }
    std::push_heap(streams_.begin(), streams_.end(), Later{});
}

void InputScript::RetimeNext(float t) {
    // Only a stream's head is ever retimed: a tap's release (front_) is never a hover.
    std::pop_heap(streams_.begin(), streams_.end(), Later{});
    streams_.back().head.t = t;
    std::push_heap(streams_.begin(), streams_.end(), Later{});
}

void InputScript::Expand(const ScriptEvent& e, const std::function<std::vector<Vec2>(const std::string&)>& drawStroke,
                         float now) {
    auto one = [&](float t, ScriptEvent::Kind k, Vec2 screen, std::string widget = {}) {
        Stream s;
        s.head = Pending{t, k, screen, std::move(widget)};
        return s;
    };
    switch (e.kind) {
        case ScriptEvent::Kind::Down: {
            // The pointer comes to rest on the point, then presses there.
            Vec2 s = ToScreen(e.pos, e.screen);
            Stream press = one(std::max(e.t - kHoverLead, now), ScriptEvent::Kind::Move, s);
            press.head.pressAt = e.t;
            press.rest.push_back(Pending{e.t, ScriptEvent::Kind::Down, s, {}});
            PushStream(std::move(press));
            break;
        }
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up:
            PushStream(one(e.t, e.kind, ToScreen(e.pos, e.screen)));
            break;
        case ScriptEvent::Kind::Back:
            PushStream(one(e.t, e.kind, {}));
            break;
        case ScriptEvent::Kind::TapAt: {
            Vec2 s = ToScreen(e.pos, e.screen);
            Stream tap = one(std::max(e.t - kHoverLead, now), ScriptEvent::Kind::Move, s);
            tap.head.pressAt = e.t;
            tap.rest.push_back(Pending{e.t + kFrame, ScriptEvent::Kind::Up, s, {}});  // in reverse order
            tap.rest.push_back(Pending{e.t, ScriptEvent::Kind::Down, s, {}});
            PushStream(std::move(tap));
            break;
        }
        case ScriptEvent::Kind::Tap:
            // The widget is looked up when the press is due (it may not exist yet).
            PushStream(one(e.t, ScriptEvent::Kind::Tap, {}, e.name));
            break;
        case ScriptEvent::Kind::Window:
            PushStream(one(e.t, ScriptEvent::Kind::Window, {}, e.name));
            break;
        case ScriptEvent::Kind::Draw: {
            std::vector<Vec2> pts = drawStroke ? drawStroke(e.name) : std::vector<Vec2>{};
            if (pts.empty()) {
                ink::Log::Warning("Input: nothing to draw for \"" + e.name + "\"");
                break;
            }
            // Traced move by move as the moves fall due: a long timeline of
            // strokes never holds all of their moves at once.
            const float pressAt = std::max(e.t, now);
            auto tracer = std::make_shared<StrokeTracer>(std::move(pts), pressAt);
            ScriptEvent first;
            if (!tracer->Next(first)) break;
            Stream s = one(first.t, first.kind, ToScreen(first.pos, false));
            s.head.pressAt = pressAt;  // the tracer starts by coming to rest on the first point
            s.tracer = std::move(tracer);
            PushStream(std::move(s));
            break;
        }
    }
}

void InputScript::Feed(float now, const std::function<std::vector<Vec2>(const std::string&)>& drawStroke) {
    const float due = now + 1e-4f;
    // Presses are expanded ahead of time, so the pointer can come to rest on them.
    while (next_ < events_.size() && events_[next_].t <= due + kHoverLead) {
        Expand(events_[next_], drawStroke, now);
        ++next_;
    }
    // At most one press and one release of the pointer per frame, in order.
    bool downFed = false, upFed = false;
    Pending p;
    while (PeekPending(p) && p.t <= due) {
        if ((p.kind == ScriptEvent::Kind::Down || p.kind == ScriptEvent::Kind::Tap) && (downFed || upFed)) break;
        if (p.kind == ScriptEvent::Kind::Up && upFed) break;
        if (p.pressAt >= 0.0f && held_) {
            // A finger still drawing cannot rest elsewhere: the pointer moves
            // on to the next press once released, or with the press itself.
            if (p.pressAt > now + kFrame + 1e-4f) {
                RetimeNext(now + kFrame);
            } else {
                PopPending();
            }
            continue;
        }
        PopPending();
        switch (p.kind) {
            case ScriptEvent::Kind::Down:
                ink::Input::FeedPointerDown(p.screen);
                downFed = true;
                held_ = true;
                break;
            case ScriptEvent::Kind::Move:
                ink::Input::FeedPointerMove(p.screen);
                break;
            case ScriptEvent::Kind::Up:
                ink::Input::FeedPointerUp(p.screen);
                upFed = true;
                held_ = false;
                break;
            case ScriptEvent::Kind::Back:
                ink::Input::FeedBack();
                break;
            case ScriptEvent::Kind::Tap: {
                auto c = ink::FindWidgetScreenCenter(p.widget);
                if (!c) {
                    ink::Log::Warning("Input: no widget named \"" + p.widget + "\" to tap");
                    break;
                }
                ink::Input::FeedPointerDown(*c);
                held_ = true;
                // The release comes next frame, before anything else.
                front_ = Pending{now + kFrame, ScriptEvent::Kind::Up, *c, {}};
                return;
            }
            case ScriptEvent::Kind::Window: {
                // What the window does when the player puts it away or looks
                // elsewhere (platform/host/window.cpp).
                ink::Engine& engine = ink::Engine::Get();
                if (p.widget == "hide" || p.widget == "show") {
                    engine.SetPaused(p.widget == "hide");
                } else {
                    engine.SetFocused(p.widget == "focus");
                }
                break;
            }
            default:
                break;
        }
    }
}

float InputScript::Now() { return static_cast<float>(ink::Time::timeAsDouble() + ink::Time::stillTime()); }

}  // namespace game
