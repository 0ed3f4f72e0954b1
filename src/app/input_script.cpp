#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/widget_lookup.h"

namespace game {

using ink::Vec2;
using Json = nlohmann::json;

namespace {

constexpr float kFrame = ink::Time::kDesignFrameSeconds;
constexpr float kFingerSpeed = 4.0f;  // world units per second while tracing a stroke

bool ReadPoint(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

Vec2 ToScreen(Vec2 p, bool isScreen) {
    if (isScreen) return p;
    ink::Camera* cam = ink::Camera::main();
    if (!cam) return p;
    return cam->WorldToScreenPoint(ink::Vec3{p, 0});
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string* error) {
    Json j = Json::parse(text, nullptr, false);
    auto fail = [&](const std::string& m) -> std::optional<InputScript> {
        if (error) *error = m;
        return std::nullopt;
    };
    if (j.is_discarded()) return fail("the input timeline is not valid JSON");
    if (!j.is_array()) return fail("the input timeline must be a JSON array of events");
    InputScript s;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        std::string at = "event " + std::to_string(i) + ": ";
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) return fail(at + "needs a time \"t\"");
        ScriptEvent ev;
        ev.t = e["t"].get<float>();
        if (ev.t < 0) return fail(at + "time must not be negative");
        auto pointOf = [&](const char* key, ScriptEvent::Kind kind) -> bool {
            if (!e.contains(key)) return false;
            ev.kind = kind;
            return true;
        };
        bool ok = false;
        for (auto [key, kind] :
             {std::pair{"down", ScriptEvent::Kind::Down}, std::pair{"move", ScriptEvent::Kind::Move},
              std::pair{"up", ScriptEvent::Kind::Up}, std::pair{"tapAt", ScriptEvent::Kind::TapAt}}) {
            if (pointOf(key, kind)) {
                if (!ReadPoint(e[key], ev.pos)) return fail(at + "\"" + key + "\" needs [x, y]");
                ok = true;
                break;
            }
        }
        if (!ok) {
            for (auto [key, kind] :
                 {std::pair{"tap", ScriptEvent::Kind::Tap}, std::pair{"draw", ScriptEvent::Kind::Draw}}) {
                if (e.contains(key)) {
                    if (!e[key].is_string() || e[key].get<std::string>().empty())
                        return fail(at + "\"" + key + "\" needs a name");
                    ev.kind = kind;
                    ev.name = e[key].get<std::string>();
                    ok = true;
                    break;
                }
            }
        }
        if (!ok) return fail(at + "needs one of down, move, up, tapAt, tap or draw");
        if (e.contains("space") && e["space"] == "screen") ev.screen = true;
        s.Add(ev);
    }
    return s;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the input timeline '" + path + "'";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

void InputScript::Add(ScriptEvent e) {
    auto it = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), e.t,
                               [](float t, const ScriptEvent& x) { return t < x.t; });
    events_.insert(it, std::move(e));
}

std::vector<ScriptEvent> TraceStroke(const std::vector<Vec2>& pts, float t0) {
    std::vector<ScriptEvent> out;
    if (pts.empty()) return out;
    ScriptEvent down;
    down.kind = ScriptEvent::Kind::Down;
    down.t = t0;
    down.pos = pts[0];
    out.push_back(down);
    float t = t0 + 2 * kFrame;  // let the pen settle on the finger
    const float step = kFingerSpeed * kFrame;
    Vec2 cur = pts[0];
    for (std::size_t i = 1; i < pts.size(); ++i) {
        Vec2 target = pts[i];
        float len = ink::Distance(cur, target);
        while (len > step) {
            cur = cur + (target - cur) * (step / len);
            len -= step;
            ScriptEvent m;
            m.kind = ScriptEvent::Kind::Move;
            m.t = t;
            m.pos = cur;
            out.push_back(m);
            t += kFrame;
        }
        cur = target;
        ScriptEvent m;
        m.kind = ScriptEvent::Kind::Move;
        m.t = t;
        m.pos = cur;
        out.push_back(m);
        t += kFrame;
    }
    t += 4 * kFrame;  // the pen catches up with the finger before the release
    ScriptEvent up;
    up.kind = ScriptEvent::Kind::Up;
    up.t = t;
    up.pos = cur;
    out.push_back(up);
    return out;
}

void InputScript::Expand(const ScriptEvent& e, const std::function<std::vector<Vec2>(const std::string&)>& drawStroke,
                         float now) {
    auto push = [&](float t, ScriptEvent::Kind k, Vec2 screen, std::string widget = {}) {
        Pending p{t, k, screen, std::move(widget)};
        auto it =
            std::upper_bound(pending_.begin(), pending_.end(), t, [](float tt, const Pending& x) { return tt < x.t; });
        pending_.insert(it, std::move(p));
    };
    switch (e.kind) {
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up:
            push(e.t, e.kind, ToScreen(e.pos, e.screen));
            break;
        case ScriptEvent::Kind::TapAt: {
            Vec2 s = ToScreen(e.pos, e.screen);
            push(e.t, ScriptEvent::Kind::Down, s);
            push(e.t + kFrame, ScriptEvent::Kind::Up, s);
            break;
        }
        case ScriptEvent::Kind::Tap:
            // The widget is looked up when the press is due (it may not exist yet).
            push(e.t, ScriptEvent::Kind::Tap, {}, e.name);
            break;
        case ScriptEvent::Kind::Draw: {
            std::vector<Vec2> pts = drawStroke ? drawStroke(e.name) : std::vector<Vec2>{};
            if (pts.empty()) {
                ink::Log::Warning("Input: nothing to draw for \"" + e.name + "\"");
                break;
            }
            for (const ScriptEvent& x : TraceStroke(pts, std::max(e.t, now))) push(x.t, x.kind, ToScreen(x.pos, false));
            break;
        }
    }
}

void InputScript::Feed(float now, const std::function<std::vector<Vec2>(const std::string&)>& drawStroke) {
    const float due = now + 1e-4f;
    while (next_ < events_.size() && events_[next_].t <= due) {
        Expand(events_[next_], drawStroke, now);
        ++next_;
    }
    // At most one press and one release of the pointer per frame, in order.
    bool downFed = false, upFed = false;
    while (!pending_.empty() && pending_.front().t <= due) {
        Pending p = pending_.front();
        if ((p.kind == ScriptEvent::Kind::Down || p.kind == ScriptEvent::Kind::Tap) && (downFed || upFed)) break;
        if (p.kind == ScriptEvent::Kind::Up && upFed) break;
        pending_.erase(pending_.begin());
        switch (p.kind) {
            case ScriptEvent::Kind::Down:
                ink::Input::FeedPointerDown(p.screen);
                downFed = true;
                break;
            case ScriptEvent::Kind::Move:
                ink::Input::FeedPointerMove(p.screen);
                break;
            case ScriptEvent::Kind::Up:
                ink::Input::FeedPointerUp(p.screen);
                upFed = true;
                break;
            case ScriptEvent::Kind::Tap: {
                auto c = ink::FindWidgetScreenCenter(p.widget);
                if (!c) {
                    ink::Log::Warning("Input: no widget named \"" + p.widget + "\" to tap");
                    break;
                }
                ink::Input::FeedPointerDown(*c);
                downFed = true;
                Pending up{now + kFrame, ScriptEvent::Kind::Up, *c, {}};
                pending_.insert(pending_.begin(), up);
                goto done;  // the release comes next frame
            }
            default:
                break;
        }
    }
done:
    return;
}

}  // namespace game
