#include "meta/level_thumbnail.h"

#include <algorithm>
#include <map>

#include "level/dog_controller.h"
#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/renderer.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/scene.h"
#include "platform/screenshot.h"
#include "platform/store.h"

namespace game {

namespace {

constexpr float kOrthographicSize = 8.0f;  // the level camera's half height
const ink::Color kSky = ink::Color::Hex(0xBFE8FF);

std::map<std::pair<int, std::pair<int, int>>, std::shared_ptr<ink::RenderTexture>>& Cache() {
    static std::map<std::pair<int, std::pair<int, int>>, std::shared_ptr<ink::RenderTexture>> cache;
    return cache;
}

// Builds the level into a scene of its own without waking anything up (the
// tree sits under an inactive holder), adds the dogs' worn skin, and draws
// every renderer of it back to front.
bool DrawLevel(int levelNumber, ink::Canvas2D& canvas, float width, float height) {
    std::string path = "Levels/Level" + std::to_string(levelNumber);
    const ink::Json* json = ink::Assets::Load(path);
    if (!json) return false;
    ink::Scene scene("LevelThumbnail");
    ink::GameObject* holder = scene.CreateObject("[thumbnail]");
    holder->SetActive(false);
    ink::Assets::InstantiateJson(*json, scene, holder, path + ".json");
    std::vector<DogController*> dogs;
    holder->GetComponentsInChildren<DogController>(dogs, true);
    int skin = ink::Store::IsOpen() ? ink::Store::GetInt("CurrentSkin", 0) : 0;
    std::string skinPath = DogController::ResolveSkinPath(skin);
    if (const ink::Json* skinJson = ink::Assets::Load(skinPath))
        for (DogController* d : dogs)
            ink::Assets::InstantiateJson(*skinJson, scene, d->gameObject(), skinPath + ".json");

    struct Item {
        ink::Renderer* r;
        int layer, order;
    };
    std::vector<Item> items;
    std::vector<ink::Renderer*> all;
    holder->GetComponentsInChildren<ink::Renderer>(all, true);
    for (ink::Renderer* r : all) {
        // Visible in the level as authored: every ancestor below the holder active.
        bool shown = r->enabled() && r->visible;
        for (ink::GameObject* o = r->gameObject(); shown && o && o != holder; o = o->parent()) shown = o->activeSelf();
        if (shown) items.push_back({r, ink::SortingLayers::IndexOf(r->sortingLayer), r->sortingOrder});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });

    ink::DrawContext ctx(canvas, ink::Rect{0, 0, width, height});
    ctx.pixelsPerUnit = height / (2.0f * kOrthographicSize);
    ctx.worldToPixel = ink::Affine2D::WorldToPixels({0, 0}, ctx.pixelsPerUnit, width, height);
    canvas.Clear(kSky);
    canvas.PushTransform(ctx.worldToPixel);
    for (const Item& i : items) i.r->Draw(ctx);
    canvas.PopTransform();
    canvas.Flush();
    scene.Clear();
    return true;
}

}  // namespace

std::shared_ptr<ink::RenderTexture> LevelThumbnail::Get(int levelNumber, int width, int height) {
    auto key = std::make_pair(levelNumber, std::make_pair(width, height));
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    ink::Canvas2D* canvas = ink::SharedCanvas();
    if (!canvas || width <= 0 || height <= 0) return nullptr;
    auto rt = canvas->CreateRenderTexture(width, height);
    if (!rt || !canvas->BeginTarget(*rt, kSky)) return nullptr;
    bool ok = DrawLevel(levelNumber, *canvas, static_cast<float>(width), static_cast<float>(height));
    canvas->EndTarget();
    if (!ok) {
        ink::Log::Warning("No picture for level " + std::to_string(levelNumber) + ": the level does not load");
        return nullptr;
    }
    cache[key] = rt;
    return rt;
}

std::shared_ptr<ink::RenderTexture> LevelThumbnail::Load(const std::string& path) {
    const std::string prefix = "LevelThumbnail/";
    if (path.rfind(prefix, 0) != 0) return nullptr;
    try {
        std::size_t used = 0;
        int n = std::stoi(path.substr(prefix.size()), &used);
        if (used != path.size() - prefix.size()) return nullptr;
        return Get(n);
    } catch (...) {
        return nullptr;
    }
}

bool LevelThumbnail::SavePng(int levelNumber, const std::string& file, int width, int height) {
    auto canvas = ink::Canvas2D::CreateOffscreen(width, height);
    if (!canvas) return false;
    canvas->BeginFrame(kSky);
    bool ok = DrawLevel(levelNumber, *canvas, static_cast<float>(width), static_cast<float>(height));
    ok = ok && canvas->SavePng(file);
    canvas->EndFrame();
    return ok;
}

void LevelThumbnail::ClearCache() { Cache().clear(); }

}  // namespace game
