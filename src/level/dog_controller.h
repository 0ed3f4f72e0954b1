// DogController: the dog the player protects. It wears the skin the player
// chose, shows its mood with the skin's animations (idle, scared, happy,
// crying, dying) and ends the attempt as a loss when something hurts it. A
// menu dog (isUI) is drawn in the interface and only laughs.
#pragma once

#include <string>

#include "platform/asset_fields.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/object.h"

namespace game {

class DogController : public ink::Component {
  public:
    // Skins live at this path followed by the skin index.
    static constexpr const char* kSkinPathPrefix = "Character/Dog";
    static constexpr float kSinkSpeed = 1.0f;  // units per second, after lava or water
    static constexpr int kUISortingOrder = 5;

    ink::Ref<ink::SkeletonAnimation> mAnimator;
    ink::Prefab deathVfx;
    bool isUI = false;
    bool _isDie = false;

    const char* TypeName() const override { return "DogController"; }

    void Fear();
    // The happy animation. A dog in a level laughs where it stands: its body
    // stops and is held there (the level is won, nothing may move it out of
    // the shelter the player drew).
    void Fun();
    // The dog is hurt: the attempt is lost (ignored once lost or won).
    void Hurt();

    // The skin asset of a skin index ("Character/Dog3" for 3).
    static std::string SkinPath(int skin);
    // The skin asset a stored index stands for: its own, or skin 0 (with a
    // warning) when there is no asset for it.
    static std::string ResolveSkinPath(int skin);

    void Start() override;
    void OnCollisionEnter2D(const ink::Collision2D& collision) override;
    void OnTriggerEnter2D(ink::Collider2D* other) override;

  private:
    // The dog fell into lava or water.
    void Drown(bool lava);
    void Play(const std::string& animation);
    // Whether the dog no longer reacts to hazards: lost already, or the level is won.
    bool OutOfPlay() const;
};

}  // namespace game
