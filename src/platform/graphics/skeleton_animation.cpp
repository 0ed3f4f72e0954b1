/*
 * Reads keyframe clips from JSON and plays them on the child objects that serve as bones. Reading
 * goes through ReadAnimations and ReadKeys, which check the data and sort the keys; playing goes
 * from Update through Pose, which asks clipTime for the moment and SampleTrack for each value.
 * Poses are built on the rest transforms that FindBones records on its first run, so that run must
 * come before anything else moves the bones. SetAnimation does this lookup itself, and until it
 * has accepted a clip, Update and Pose change nothing.
 */
#include "platform/graphics/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets.h"
#include "platform/graphics/renderer.h"
#include "platform/log.h"
#include "platform/time.h"

namespace ink {

INK_COMPONENT(SkeletonAnimation, "SkeletonAnimation") {
    r.Custom("animations",
             [](SkeletonAnimation& s, const Json& j, LoadContext&) { return ReadAnimations(j, s.animations); });
    r.Field("startAnimation", &SkeletonAnimation::startAnimation);
    r.Field("sortingLayer", &SkeletonAnimation::sortingLayer);
    r.Field("sortingOrder", &SkeletonAnimation::sortingOrder);
    r.Field("timeScale", &SkeletonAnimation::timeScale);
}

namespace {
// ParseEase searches this table, so a new ease needs a row here as well as a case in ApplyEase.
const std::pair<const char*, Ease> kEaseNames[] = {
    {"linear", Ease::Linear},       {"inSine", Ease::InSine},   {"outSine", Ease::OutSine},
    {"inOutSine", Ease::InOutSine}, {"inQuad", Ease::InQuad},   {"outQuad", Ease::OutQuad},
    {"inOutQuad", Ease::InOutQuad}, {"outBack", Ease::OutBack}, {"step", Ease::Step},
};
}  // namespace

bool ParseEase(const std::string& name, Ease& out) {
    for (auto& [n, e] : kEaseNames)
        if (name == n) {
            out = e;
            return true;
        }
    return false;
}

std::string FieldCodec<Ease>::Read(const Json& j, Ease& out, LoadContext&) {
    if (j.is_string() && ParseEase(j.get<std::string>(), out)) return "";
    // A whole number from 0 (Linear) to 8 (Step) is accepted too, so the order of the enum is part
    // of the data format. Step has to stay last, because it is the upper bound here.
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= static_cast<int>(Ease::Step)) {
        out = static_cast<Ease>(j.get<int>());
        return "";
    }
    return "expected an ease name (linear, inSine, outSine, inOutSine, inQuad, outQuad, inOutQuad, outBack, step)";
}

float ApplyEase(Ease e, float t) {
    // Clamping first means the curves below can rely on 0..1, and times outside the range give the
    // end values.
    t = Clamp01(t);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Two parabolas meet at t = 0.5, where both give 0.5. For example, 0.25 gives 0.125
            // and 0.75 gives 1 - 0.5 * 0.5 * 0.5 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) * 0.5f;
        // The result passes 1 before settling: t = 0.5 gives u = -0.5 and about 1.09. At t = 0 the
        // terms cancel to 0, since c3 is c1 + 1.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::Step:
            // SampleTrack passes only fractions below 1 between two keys, so a step track holds
            // the earlier key's value until the next key's time is reached.
            return t < 1.0f ? 0.0f : 1.0f;
    }
    return t;
}

Vec3 SampleTrack(const AnimationTrack& track, float t) {
    const auto& k = track.keys;
    // An empty track gives the value that leaves the rest pose alone: Pose multiplies by scale, so
    // that is 1, and adds rotation and position, so that is 0.
    if (k.empty()) return track.channel == AnimationTrack::Channel::Scale ? Vec3{1, 1, 1} : Vec3{};
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // The two returns above leave t strictly between the first and last key times, so the first
    // key later than t exists and has a key before it. With keys at 0, 0.6 and 1.2 and t = 0.9, b
    // is the key at 1.2, a the one at 0.6, and u is 0.5.
    auto it = std::upper_bound(k.begin(), k.end(), t, [](float v, const Keyframe& kf) { return v < kf.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    return Lerp(a.value, b.value, ApplyEase(track.ease, u));
}

namespace {

// Appends the checked keys to tr, whose channel must be set beforehand because it decides the form
// of the value: one number for rotation, an array of at least two numbers for position and scale.
std::string ReadKeys(const Json& j, AnimationTrack& tr) {
    if (!j.is_array()) return "expected an array of [time, value] keys";
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& key = j[i];
        std::string at = "key " + std::to_string(i) + ": ";
        if (!key.is_array() || key.size() != 2 || !key[0].is_number()) return at + "expected [time, value]";
        Keyframe kf;
        kf.time = key[0].get<float>();
        const Json& v = key[1];
        if (tr.channel == AnimationTrack::Channel::Rotation) {
            if (!v.is_number()) return at + "expected degrees";
            kf.value = {v.get<float>(), 0, 0};
        } else {
            if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return at + "expected [x, y]";
            kf.value = {v[0].get<float>(), v[1].get<float>(), 0};
        }
        tr.keys.push_back(kf);
    }
    // Keys may be written in any order, but SampleTrack searches by time and needs them sorted.
    // The stable sort keeps keys of equal time in file order, so two keys at the same moment make
    // a jump from the first value to the second.
    std::stable_sort(tr.keys.begin(), tr.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return "";
}

}  // namespace

// Each clip is stored in out as soon as it has been read whole, replacing one of the same name. A
// problem stops the reading there, and clips stored earlier stay in out.
std::string ReadAnimations(const Json& j, std::map<std::string, AnimationClip>& out) {
    if (!j.is_object()) return "expected {\"name\": {\"duration\": s, \"loop\": b, \"tracks\": [...]}}";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        const Json& c = it.value();
        std::string at = "animation \"" + name + "\": ";
        if (!c.is_object()) return at + "expected an object";
        AnimationClip clip;
        clip.name = name;
        if (auto d = c.find("duration"); d != c.end()) {
            // Zero is a legal duration; clipTime then stays at 0 and the clip shows its first
            // moment.
            if (!d->is_number() || d->get<float>() < 0.0f) return at + "duration must be a number >= 0";
            clip.duration = d->get<float>();
        }
        if (auto l = c.find("loop"); l != c.end()) {
            if (!l->is_boolean()) return at + "loop must be true or false";
            clip.loop = l->get<bool>();
        }
        if (auto ts = c.find("tracks"); ts != c.end()) {
            if (!ts->is_array()) return at + "tracks must be an array";
            for (std::size_t i = 0; i < ts->size(); ++i) {
                const Json& t = (*ts)[i];
                std::string tat = at + "track " + std::to_string(i) + ": ";
                if (!t.is_object() || !t.contains("bone") || !t["bone"].is_string())
                    return tat + "needs a \"bone\" name";
                Ease ease = Ease::InOutSine;
                if (auto e = t.find("ease"); e != t.end()) {
                    if (!e->is_string() || !ParseEase(e->get<std::string>(), ease))
                        return tat + "unknown ease " + e->dump();
                }
                bool any = false;
                const std::pair<const char*, AnimationTrack::Channel> channels[] = {
                    {"rotation", AnimationTrack::Channel::Rotation},
                    {"position", AnimationTrack::Channel::Position},
                    {"scale", AnimationTrack::Channel::Scale}};
                // One JSON track may carry several channels, and each becomes an AnimationTrack of
                // its own with the same bone and ease. A track with "rotation" and "scale" adds
                // two entries to the clip.
                for (auto& [key, ch] : channels) {
                    auto k = t.find(key);
                    if (k == t.end()) continue;
                    AnimationTrack tr;
                    tr.bone = t["bone"].get<std::string>();
                    tr.channel = ch;
                    tr.ease = ease;
                    if (std::string e = ReadKeys(*k, tr); !e.empty()) return tat + key + ": " + e;
                    clip.tracks.push_back(std::move(tr));
                    any = true;
                }
                // Refusing unknown keys makes a misspelt "rotaton" an error instead of a channel
                // that silently does nothing.
                for (auto f = t.begin(); f != t.end(); ++f)
                    if (f.key() != "bone" && f.key() != "ease" && f.key() != "rotation" && f.key() != "position" &&
                        f.key() != "scale")
                        return tat + "unknown key \"" + f.key() + "\"";
                if (!any) return tat + "needs \"rotation\", \"position\" or \"scale\" keys";
            }
        }
        for (auto f = c.begin(); f != c.end(); ++f)
            if (f.key() != "duration" && f.key() != "loop" && f.key() != "tracks")
                return at + "unknown key \"" + f.key() + "\"";
        out[name] = std::move(clip);
    }
    return "";
}

// --- the component ---

void SkeletonAnimation::FindBones() {
    bones_.clear();
    std::vector<GameObject*> stack;
    const auto& kids = gameObject()->children();
    // Children go onto the stack in reverse, so that the first child is popped first and the walk
    // follows child order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    // Depth-first in child order: the first bone of a name wins.
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // The transform at this moment becomes the rest pose that later poses are measured from.
        if (!bones_.count(go->name())) bones_[go->name()] = BoneRest{Ref<GameObject>(go), go->local()};
        const auto& ch = go->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    // The search is not repeated, so objects added or renamed under the root afterwards are not
    // picked up as bones.
    bonesFound_ = true;
}

GameObject* SkeletonAnimation::FindBone(const std::string& name) {
    if (!bonesFound_) FindBones();
    auto it = bones_.find(name);
    return it == bones_.end() ? nullptr : it->second.bone.get();
}

void SkeletonAnimation::ResetToRest() {
    if (!bonesFound_) FindBones();
    for (auto& [name, b] : bones_) {
        GameObject* go = b.bone.get();
        if (!go) continue;
        go->SetLocalPosition(b.rest.localPosition);
        go->SetLocalRotation(b.rest.localRotation);
        go->SetLocalScale(b.rest.localScale);
    }
}

float SkeletonAnimation::clipTime() const {
    auto it = animations.find(current_);
    if (it == animations.end()) return 0.0f;
    float d = it->second.duration;
    if (d <= 0.0f) return 0.0f;
    if (loop_) {
        // fmod keeps the sign of its first argument, so a negative time is moved up by one
        // duration. With d = 1.2, a time of 2.5 gives 0.1 and -0.3 gives 0.9.
        float t = std::fmod(time_, d);
        return t < 0.0f ? t + d : t;
    }
    return std::clamp(time_, 0.0f, d);
}

bool SkeletonAnimation::SetAnimation(const std::string& name, bool loop) {
    auto it = animations.find(name);
    if (it == animations.end()) {
        Log::Warning("SkeletonAnimation '" + gameObject()->name() + "': no animation \"" + name + "\"");
        return false;
    }
    if (!bonesFound_) FindBones();
    // Bones moved by the previous clip but not by the new one would otherwise keep their last
    // pose.
    ResetToRest();
    current_ = name;
    loop_ = loop;
    time_ = 0.0f;
    // The set names each missing bone once, even when several tracks move it. The clip still
    // starts, and Pose skips those tracks.
    std::set<std::string> missing;
    for (const AnimationTrack& tr : it->second.tracks)
        if (!bones_.count(tr.bone)) missing.insert(tr.bone);
    for (const std::string& m : missing)
        Log::Warning("SkeletonAnimation '" + gameObject()->name() + "': animation \"" + name +
                     "\" moves a missing bone \"" + m + "\"");
    Pose();
    return true;
}

bool SkeletonAnimation::SetAnimation(const std::string& name) {
    auto it = animations.find(name);
    // The fallback true for an unknown name has no effect, because the other overload refuses the
    // name before it uses the flag.
    return SetAnimation(name, it != animations.end() ? it->second.loop : true);
}

void SkeletonAnimation::SetTime(float seconds) {
    time_ = seconds;
    Pose();
}

void SkeletonAnimation::Pose() {
    auto it = animations.find(current_);
    if (it == animations.end()) return;
    float t = clipTime();
    // Each value is combined with the stored rest transform, not with the bone's current one, so
    // repeated calls do not add up. If two tracks drive the same channel of one bone, the later
    // one wins.
    for (const AnimationTrack& tr : it->second.tracks) {
        auto b = bones_.find(tr.bone);
        if (b == bones_.end()) continue;
        GameObject* go = b->second.bone.get();
        if (!go) continue;
        const TransformData& rest = b->second.rest;
        Vec3 v = SampleTrack(tr, t);
        switch (tr.channel) {
            case AnimationTrack::Channel::Rotation:
                go->SetLocalRotation(rest.localRotation + v.x);
                break;
            case AnimationTrack::Channel::Position:
                // Depth is left at its rest value here and in the scale case below, since tracks
                // carry only x and y.
                go->SetLocalPosition(rest.localPosition + Vec3{v.x, v.y, 0.0f});
                break;
            case AnimationTrack::Channel::Scale:
                go->SetLocalScale(Vec3{rest.localScale.x * v.x, rest.localScale.y * v.y, rest.localScale.z});
                break;
        }
    }
}

void SkeletonAnimation::ApplySorting() {
    std::vector<Renderer*> rs;
    gameObject()->GetComponentsInChildren<Renderer>(rs, true);
    for (Renderer* r : rs) {
        auto it = std::find_if(authoredOrders_.begin(), authoredOrders_.end(),
                               [r](const std::pair<Ref<Renderer>, int>& p) { return p.first.get() == r; });
        int own = r->sortingOrder;
        // The authored order is noted the first time a renderer is met, because its sortingOrder
        // is overwritten below. A part authored at 3 gets 13 under a sortingOrder of 10, and 23
        // after a change to 20, not 33.
        if (it == authoredOrders_.end())
            authoredOrders_.push_back({Ref<Renderer>(r), own});
        else
            own = it->second;
        r->sortingLayer = sortingLayer;
        r->sortingOrder = sortingOrder + own;
    }
}

void SkeletonAnimation::Start() {
    if (!bonesFound_) FindBones();
    ApplySorting();
    // A clip chosen before Start keeps playing; startAnimation only fills the gap.
    if (current_.empty() && !startAnimation.empty()) SetAnimation(startAnimation);
}

void SkeletonAnimation::Update() {
    if (current_.empty()) return;
    // The time is left unwrapped and may run past the duration, or below zero with a negative
    // timeScale; clipTime brings it into range.
    time_ += Time::deltaTime() * timeScale;
    Pose();
}

}  // namespace ink
