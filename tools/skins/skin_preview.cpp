// Headless pictures of the level's living things:
//   skin_preview <out-dir> [animation] [seconds]
// writes <out-dir>/skins.png (every skin close up in a grid of three columns,
// playing the animation for the given time), <out-dir>/swarm.png (a hive, bees and the dogs at
// phone size in the 9 x 16 view), <out-dir>/fx.png (the death effect) and
// <out-dir>/shop.png (the skin shop with 1000 gold, skins 2 and 5 bought and
// 5 worn: owned, worn, affordable and unaffordable slots side by side).
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/game_start.h"
#include "core/game_constant.h"
#include "core/game_layers.h"
#include "level/bee_controller.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/host/screenshot.h"
#include "platform/log.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

ink::Camera* MakeCamera(float halfHeight, ink::Vec2 at) {
    ink::GameObject* cam = ink::Engine::Get().scene().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition(ink::Vec3{at, -10.0f});
    auto* c = cam->AddComponent<ink::Camera>();
    c->orthographicSize = halfHeight;
    return c;
}

void Run(float seconds) {
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) ink::Engine::Get().Frame();
}

ink::GameObject* Skin(int i, ink::Vec2 at, const std::string& animation) {
    ink::GameObject* look = ink::Assets::Instantiate("Character/Dog" + std::to_string(i), ink::Vec3{at, 0.0f}, 0.0f);
    if (!look) return nullptr;
    if (auto* anim = look->GetComponent<ink::SkeletonAnimation>()) anim->SetAnimation(animation);
    return look;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    std::string animation = argc > 2 ? argv[2] : "idle1";
    float at = argc > 3 ? std::stof(argv[3]) : 0.3f;
    // Optional: only this skin, very close.
    int only = argc > 4 ? std::stoi(argv[4]) : -1;
    ink::Log::SetEcho(true);
    game::GameStart start;
    start.engine.screenWidth = 1080;
    start.engine.screenHeight = 1920;
    game::StartGame(start);

    // Close up: every skin, three to a row, top to bottom.
    int skins = 0;
    while (ink::Assets::Exists("Character/Dog" + std::to_string(skins))) ++skins;
    if (only >= 0) {
        MakeCamera(1.0f, {0.0f, 0.0f});
        Skin(only, {0.0f, 0.0f}, animation);
    } else {
        const int rows = (skins + 2) / 3;
        const float rowHeight = 1.55f;
        MakeCamera(std::max(3.2f, 0.5f * rowHeight * static_cast<float>(rows) + 0.3f), {0.0f, 0.0f});
        for (int i = 0; i < skins; ++i) {
            float x = 1.5f * static_cast<float>(i % 3 - 1);
            float y = 0.5f * rowHeight * static_cast<float>(rows - 1) - rowHeight * static_cast<float>(i / 3);
            Skin(i, {x, y}, animation);
        }
    }
    Run(at);
    bool ok = ink::RenderSceneToPng(dir + "/skins.png", 1080, 1920);

    // Phone size: the level view with a hive, a few bees and two dogs.
    ink::Engine::Get().scene().Clear();
    MakeCamera(8.0f, {0.0f, 0.0f});
    ink::Assets::Instantiate("Prefabs/Hive", ink::Vec3{2.6f, 3.6f, 0.0f}, 0.0f);
    for (int i = 0; i < 4; ++i) Skin(i, {-3.0f + 2.0f * i, -3.45f}, animation);
    const ink::Vec2 bees[] = {{1.8f, 2.6f}, {0.6f, 1.2f}, {-0.8f, 0.3f}, {2.2f, 1.0f}, {-2.0f, -1.5f}};
    float turn = 0.0f;
    for (ink::Vec2 p : bees) {
        ink::GameObject* bee = ink::Assets::Instantiate("Prefabs/Bee", ink::Vec3{p, 0.0f}, turn);
        turn += 70.0f;
        if (auto* body = bee ? bee->GetComponent<ink::Rigidbody2D>() : nullptr)
            body->SetBodyType(ink::RigidbodyType2D::Static);
    }
    Run(0.1f);
    ok = ink::RenderSceneToPng(dir + "/swarm.png", 1080, 1920) && ok;

    // The death effect, close up, a quarter of the way through.
    ink::Engine::Get().scene().Clear();
    MakeCamera(1.2f, {0.0f, 0.0f});
    ink::Assets::Instantiate("Prefabs/DeathFx", ink::Vec3{0.0f, 0.0f, 0.0f}, 0.0f);
    Run(at);
    ok = ink::RenderSceneToPng(dir + "/fx.png", 540, 960) && ok;

    // The shop panel on a menu canvas.
    ink::Engine::Get().scene().Clear();
    ink::Store::OpenInMemory();
    game::GameConstant::SetGOLD(1000);
    ink::Store::SetInt(game::GameConstant::SkinBoughtKey(2), 1);
    ink::Store::SetInt(game::GameConstant::SkinBoughtKey(5), 1);
    ink::Store::SetInt(game::GameConstant::CURRENT_SKIN_KEY, 5);
    MakeCamera(8.0f, {0.0f, 0.0f});
    ink::GameObject* canvas = ink::Engine::Get().scene().CreateObject("Canvas");
    canvas->SetTag("Canvas");
    canvas->AddComponent<ink::Canvas>();
    auto* rt = canvas->AddComponent<ink::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    ink::Assets::Instantiate("Prefabs/SkinShopPanel", canvas);
    Run(0.1f);
    ok = ink::RenderSceneToPng(dir + "/shop.png", 1080, 1920) && ok;

    game::StopGame();
    std::printf("%s\n", ok ? "wrote skins.png, swarm.png, fx.png, shop.png" : "could not write the pictures");
    return ok ? 0 : 1;
}
