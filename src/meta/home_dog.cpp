#include "meta/home_dog.h"

#include "core/game_constant.h"
#include "level/dog_controller.h"
#include "platform/assets.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace game {

INK_COMPONENT(HomeDog, "HomeDog") { r.Field("animation", &HomeDog::animation); }

// Dressed while the scene is built, so its first frame shows the dog.
void HomeDog::Awake() { Wear(ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, 0)); }

void HomeDog::Update() {
    const int skin = ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, 0);
    if (skin != _skin) Wear(skin);
}

void HomeDog::Wear(int skin) {
    _skin = skin;
    if (_look) {
        // Hidden at once; gone at the end of the frame.
        _look->SetActive(false);
        _look->scene()->Destroy(_look.get());
        _look.Reset();
    }
    ink::GameObject* look = ink::Assets::Instantiate(DogController::ResolveSkinPath(skin), gameObject());
    if (!look) return;
    look->SetLocalPosition({0.0f, 0.0f, 0.0f});
    look->SetLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* anim = look->GetComponentInChildren<ink::SkeletonAnimation>()) anim->startAnimation = animation;
    _look = look;
}

}  // namespace game
