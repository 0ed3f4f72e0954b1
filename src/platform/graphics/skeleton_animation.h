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
#pragma once

#include <map>
#include <string>
#include <vector>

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

class SkeletonAnimation : public Component {
public:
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
    bool HasAnimation(const std::string& name) const { return animations.count(name) > 0; }
    // Applies the sorting layer and order to every renderer of the skin.
    void ApplySorting();

    void Start() override;
    void Update() override;

private:
    void Pose();
    std::string current_;
    bool loop_ = true;
    float time_ = 0.0f;
    struct BoneRest {
        GameObject* bone;
        TransformData rest;
    };
    std::map<std::string, BoneRest> bones_;
    bool bonesFound_ = false;
};

}  // namespace ink
