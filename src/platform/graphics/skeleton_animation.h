// SkeletonAnimation: plays named animations of a skin asset: a hierarchy of
// bones (child objects) with shapes attached, and keyframe tracks of
// rotation, translation and scale per bone, with looping and easing.
//
// Skin asset: an object tree whose root carries a SkeletonAnimation with
//   "animations": { "idle1": { "duration": 1.2, "loop": true, "tracks": [
//       { "bone": "Head", "rotation": [[0, 0], [0.6, 8], [1.2, 0]], "ease": "inOutSine" },
//       { "bone": "Body", "position": [[0, [0, 0]], [0.6, [0, 0.05]], [1.2, [0, 0]]] },
//       { "bone": "Tail", "scale": [[0, [1, 1]], [0.3, [1.1, 0.9]]] } ] } }
// Bones are found by object name under the root; keyframe times in seconds.
// Keyframe values are relative to the bone's rest pose (its transform when
// the skin was made): rotation adds degrees, position adds an offset, scale
// multiplies. Bones that the playing clip does not animate stay at rest.
// "ease" (between each pair of keys): "linear", "inSine", "outSine",
// "inOutSine" (the default), "inQuad", "outQuad", "inOutQuad", "outBack",
// "step". A non-looping clip holds its last pose at the end.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/asset_fields.h"
#include "platform/object.h"

namespace ink {

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, OutBack, Step };

struct Keyframe {
    float time = 0.0f;
    Vec3 value;  // rotation uses x (degrees); position and scale use x, y
};

struct AnimationTrack {
    std::string bone;
    enum class Channel { Rotation, Position, Scale } channel = Channel::Rotation;
    std::vector<Keyframe> keys;  // sorted by time
    Ease ease = Ease::InOutSine;
};

struct AnimationClip {
    std::string name;
    float duration = 1.0f;
    bool loop = true;
    std::vector<AnimationTrack> tracks;
};

// Value of a track at time t (clamped to its keys).
Vec3 SampleTrack(const AnimationTrack& track, float t);
float ApplyEase(Ease e, float t);
// "inOutSine" → Ease::InOutSine; false for unknown names.
bool ParseEase(const std::string& name, Ease& out);
// Reads the "animations" object described above; returns "" or a problem.
std::string ReadAnimations(const Json& j, std::map<std::string, AnimationClip>& out);

class Renderer;

class SkeletonAnimation : public Component {
  public:
    const char* TypeName() const override { return "SkeletonAnimation"; }

    std::map<std::string, AnimationClip> animations;
    std::string startAnimation;
    std::string sortingLayer = "Character";
    int sortingOrder = 0;
    float timeScale = 1.0f;

    // Starts the named animation from its beginning; unknown names log a
    // warning and keep the current one. Returns false for unknown names.
    bool SetAnimation(const std::string& name, bool loop);
    bool SetAnimation(const std::string& name);  // the clip's own loop flag
    const std::string& currentAnimation() const { return current_; }
    float animationTime() const { return time_; }
    // Moves the current animation to `seconds` from its start and poses the
    // bones there (a still picture of one moment of a clip).
    void SetTime(float seconds);
    bool HasAnimation(const std::string& name) const { return animations.count(name) > 0; }
    // Applies the sorting layer and order to every renderer of the skin
    // (order = sortingOrder + the renderer's own authored order, so the
    // parts keep their stacking).
    void ApplySorting();
    // The bone object of that name under this object (null when missing).
    GameObject* FindBone(const std::string& name);
    // Puts every bone back to its rest pose.
    void ResetToRest();
    // Time within the clip after looping (what the pose shows).
    float clipTime() const;
    // Samples the current clip at the current time onto the bones.
    void Pose();

    void Start() override;
    void Update() override;

  private:
    void FindBones();
    std::string current_;
    bool loop_ = true;
    float time_ = 0.0f;
    struct BoneRest {
        Ref<GameObject> bone;
        TransformData rest;
    };
    std::map<std::string, BoneRest> bones_;
    bool bonesFound_ = false;
    std::vector<std::pair<Ref<Renderer>, int>> authoredOrders_;
};

template <>
struct FieldCodec<Ease> {
    static std::string Read(const Json& j, Ease& out, LoadContext& ctx);
};

}  // namespace ink
