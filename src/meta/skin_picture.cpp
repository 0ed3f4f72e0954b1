/*
 * Draws a skin asset into a texture and keeps it by skin, width and height, so asking again for
 * the same three returns the same shared texture. A miss builds the skin in a temporary scene,
 * poses it, draws it and clears the scene. Null results are not kept, so a later call tries again.
 */
#include "meta/skin_picture.h"

#include <map>
#include <tuple>

#include "level/dog_controller.h"
#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/host/render_system.h"
#include "platform/host/screenshot.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/scene.h"

namespace game {

namespace {

std::map<std::tuple<int, int, int>, std::shared_ptr<ink::RenderTexture>>& Cache() {
    static std::map<std::tuple<int, int, int>, std::shared_ptr<ink::RenderTexture>> cache;
    return cache;
}

// The skin's centre a little above its middle: the feet (y = -0.55) and a
// tall hat both stay inside.
constexpr ink::Vec2 kLookAt{0.0f, 0.02f};

}  // namespace

std::shared_ptr<ink::RenderTexture> SkinPicture::Get(int skin, int width, int height) {
    auto key = std::make_tuple(skin, width, height);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::string path = DogController::SkinPath(skin);
    if (!ink::Assets::Exists(path)) {
        ink::Log::Warning("No picture for skin " + std::to_string(skin) + ": no asset \"" + path + "\"");
        return nullptr;
    }
    const ink::Json* json = ink::Assets::Load(path);
    ink::Canvas2D* canvas = ink::SharedCanvas();
    if (!json || !canvas || width <= 0 || height <= 0) return nullptr;
    auto rt = canvas->CreateRenderTexture(width, height);
    if (!rt || !canvas->BeginTarget(*rt)) return nullptr;

    ink::Scene scene("SkinPicture");
    ink::GameObject* holder = scene.CreateObject("[skin picture]");
    // Made inactive before the skin is built under it; DrawHeldTree is then given this holder
    // directly.
    holder->SetActive(false);
    ink::GameObject* look = ink::Assets::InstantiateJson(*json, scene, holder, path + ".json");
    if (auto* anim = look ? look->GetComponent<ink::SkeletonAnimation>() : nullptr)
        if (anim->SetAnimation(kPoseAnimation)) anim->SetTime(kPoseSeconds);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    ink::DrawContext ctx(*canvas, ink::Rect{0, 0, w, h});
    // Height alone sets the scale: 288 / 1.6 = 180 pixels per unit, so the default 360-pixel width
    // spans 2 units.
    ctx.pixelsPerUnit = h / kUnitsHigh;
    ctx.worldToPixel = ink::Affine2D::WorldToPixels(kLookAt, ctx.pixelsPerUnit, w, h);
    ink::RenderSystem::DrawHeldTree(holder, ctx);
    // Pending drawing is flushed while the target is still open; the scene is cleared only after
    // that.
    canvas->Flush();
    canvas->EndTarget();
    scene.Clear();
    cache[key] = rt;
    return rt;
}

// Drops the cache's references only: a texture an image still shares stays alive.
void SkinPicture::ClearCache() { Cache().clear(); }

}  // namespace game
