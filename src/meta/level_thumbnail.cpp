/*
 * Draws small pictures of levels and keeps the recently used ones. Get looks in the cache first
 * and otherwise has DrawLevel build the level in a temporary scene and draw it into a new texture,
 * dropping the least recently used pictures beyond kCapacity. Prefetch only queues level numbers;
 * DrawAhead later passes them to Get within a time budget. The cache and the queue are shared by
 * the whole program, while SavePng uses a canvas of its own and leaves both alone.
 */
#include "meta/level_thumbnail.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <list>
#include <map>

#include "core/game_constant.h"
#include "level/dog_controller.h"
#include "level/spider.h"
#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/host/render_system.h"
#include "platform/host/screenshot.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace game {

namespace {

constexpr float kOrthographicSize = 8.0f;  // the level camera's half height
const ink::Color kSky = ink::Color::Hex(0xBFE8FF);

// The cache: pictures by level, size and the skin the dog wore, most
// recently used at the front of `order`.
struct Key {
    // The skin is part of the key, so after a change of skin the old pictures no longer match and
    // new ones are drawn; the old ones stay until they are pushed out or the cache is cleared.
    int level, width, height, skin;
    auto operator<=>(const Key&) const = default;
};
struct Cache {
    std::list<Key> order;
    // Each entry keeps its place in `order`, so a hit can be moved without a search. List
    // iterators stay valid when other keys come and go. Both containers must hold the same keys.
    std::map<Key, std::pair<std::shared_ptr<ink::RenderTexture>, std::list<Key>::iterator>> pictures;
    std::deque<int> pending;  // levels to draw ahead, in order
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Falls back to skin 0 while the store is not open.
int WornSkin() { return ink::Store::IsOpen() ? ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, 0) : 0; }

// Builds the level into a scene of its own without waking anything up (the
// tree sits under an inactive holder), adds the dogs' worn skin, and draws
// it as the world would.
bool DrawLevel(int levelNumber, ink::Canvas2D& canvas, float width, float height) {
    const std::string path = GameConstant::LevelAssetPath(levelNumber);
    const ink::Json* json = ink::Assets::Load(path);
    if (!json) return false;
    ink::Scene scene("LevelThumbnail");
    ink::GameObject* holder = scene.CreateObject("[thumbnail]");
    // Must come before the level is instantiated, or its components would wake up.
    holder->SetActive(false);
    ink::Assets::InstantiateJson(*json, scene, holder, path + ".json");
    // Threads reach up to what they hang from, as they will once the level starts.
    std::vector<HangingThread*> threads;
    holder->GetComponentsInChildren<HangingThread>(threads, true);
    for (HangingThread* t : threads) t->FitForPicture(kOrthographicSize);
    std::vector<DogController*> dogs;
    holder->GetComponentsInChildren<DogController>(dogs, true);
    std::string skinPath = DogController::ResolveSkinPath(WornSkin());
    if (const ink::Json* skinJson = ink::Assets::Load(skinPath))
        for (DogController* d : dogs)
            ink::Assets::InstantiateJson(*skinJson, scene, d->gameObject(), skinPath + ".json");

    ink::DrawContext ctx(canvas, ink::Rect{0, 0, width, height});
    // The picture's height spans 16 world units: a height of 160 pixels gives 10 pixels per unit.
    // The width shows as much as fits at that scale, centred on the world's origin.
    ctx.pixelsPerUnit = height / (2.0f * kOrthographicSize);
    ctx.worldToPixel = ink::Affine2D::WorldToPixels({0, 0}, ctx.pixelsPerUnit, width, height);
    canvas.Clear(kSky);
    ink::RenderSystem::DrawHeldTree(holder, ctx);
    // Flushed while the scene still exists, since Clear takes away the objects just drawn.
    canvas.Flush();
    scene.Clear();
    return true;
}

}  // namespace

std::shared_ptr<ink::RenderTexture> LevelThumbnail::Get(int levelNumber, int width, int height) {
    const Key key{levelNumber, width, height, WornSkin()};
    Cache& cache = TheCache();
    if (auto it = cache.pictures.find(key); it != cache.pictures.end()) {
        // Splicing moves the node itself, so the iterator stored in the map remains valid.
        cache.order.splice(cache.order.begin(), cache.order, it->second.second);
        return it->second.first;
    }
    ink::Canvas2D* canvas = ink::SharedCanvas();
    if (!canvas || width <= 0 || height <= 0) return nullptr;
    auto rt = canvas->CreateRenderTexture(width, height);
    if (!rt || !canvas->BeginTarget(*rt, kSky)) return nullptr;
    bool ok = DrawLevel(levelNumber, *canvas, static_cast<float>(width), static_cast<float>(height));
    // Ends the target before the result is looked at, so that a failed level does not leave the
    // shared canvas drawing into it.
    canvas->EndTarget();
    if (!ok) {
        ink::Log::Warning("No picture for level " + std::to_string(levelNumber) + ": the level does not load");
        // A failure is not cached, so each later request tries the load again and logs again.
        return nullptr;
    }
    cache.order.push_front(key);
    cache.pictures[key] = {rt, cache.order.begin()};
    // The new picture sits at the front and the oldest is taken from the back. The map entry goes
    // first, because its key is read from the list node that pop_back then removes.
    while (cache.pictures.size() > kCapacity) {
        // Screens that show a dropped picture keep their own reference to it.
        cache.pictures.erase(cache.order.back());
        cache.order.pop_back();
    }
    return rt;
}

std::shared_ptr<ink::RenderTexture> LevelThumbnail::Load(const std::string& path) {
    const std::string prefix = "LevelThumbnail/";
    if (path.rfind(prefix, 0) != 0) return nullptr;
    try {
        std::size_t used = 0;
        int n = std::stoi(path.substr(prefix.size()), &used);
        // The whole rest of the path must be a number: for "12a" stoi stops after 2 of 3
        // characters and the result is null. Text with no leading number, or one too large, throws
        // and also ends as null.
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
    // A level that did not draw writes no file, but the frame is ended either way.
    ok = ok && canvas->SavePng(file);
    canvas->EndFrame();
    return ok;
}

void LevelThumbnail::ClearCache() {
    Cache& cache = TheCache();
    cache.pictures.clear();
    cache.order.clear();
    cache.pending.clear();
}

std::size_t LevelThumbnail::CacheSize() { return TheCache().pictures.size(); }

bool LevelThumbnail::IsCached(int levelNumber) {
    // Asks about the default size and the skin worn now, and does not count as a use.
    return TheCache().pictures.count(Key{levelNumber, kWidth, kHeight, WornSkin()}) > 0;
}

void LevelThumbnail::Prefetch(int levelNumber) {
    Cache& cache = TheCache();
    if (levelNumber < 1 || IsCached(levelNumber)) return;
    if (std::find(cache.pending.begin(), cache.pending.end(), levelNumber) == cache.pending.end())
        cache.pending.push_back(levelNumber);
}

int LevelThumbnail::DrawAhead(double budgetSeconds) {
    Cache& cache = TheCache();
    const auto start = std::chrono::steady_clock::now();
    int drawn = 0;
    while (!cache.pending.empty()) {
        // The clock is checked only once a picture has been drawn, so even a budget of 0 moves the
        // queue forward.
        if (drawn > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds)
            break;
        const int level = cache.pending.front();
        // Taken off before drawing, so a level that cannot be drawn does not block the queue.
        cache.pending.pop_front();
        // The level may have been drawn through Get since it was queued; skipping it does not
        // count as drawn.
        if (IsCached(level)) continue;
        Get(level);
        ++drawn;
    }
    return drawn;
}

std::size_t LevelThumbnail::PendingCount() { return TheCache().pending.size(); }

}  // namespace game
