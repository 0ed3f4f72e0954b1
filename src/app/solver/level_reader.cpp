/*
 * Turns a level into plain geometry the solver can query. ReadLevel opens the scene, runs its
 * Start phase, then walks the object tree: colliders under a listed dog go to that dog, the others
 * to the level's shared list. Only then is each dog's floor searched for in that list, and the
 * HUD's time limit and touch areas are added last, before the engine shuts down. The box tests in
 * the first half work on the resulting ColliderBox values, turning points into a box's own frame
 * where rotation matters.
 */
#include "app/solver/level_reader.h"

#include <algorithm>
#include <cmath>

#include "app/attempt.h"
#include "core/game_constant.h"
#include "hud/ui_manager.h"
#include "level/bee_cellular.h"
#include "level/drawing_manager.h"
#include "level/forbid.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "level/level_guide.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/layers.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace game::solver {

using ink::GameObject;
using ink::Vec2;

// --- boxes --------------------------------------------------------------------

void Bounds::Add(Vec2 p) {
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
}

void Bounds::Add(const Bounds& b) {
    // An empty box has no meaningful corners, so adding one leaves this box unchanged.
    if (b.empty()) return;
    Add(b.min);
    Add(b.max);
}

bool Bounds::Contains(Vec2 p, float margin) const {
    return p.x >= min.x - margin && p.x <= max.x + margin && p.y >= min.y - margin && p.y <= max.y + margin;
}

// Here a positive margin shrinks the area, the reverse of Bounds::Contains: a point must lie at
// least that far inside every edge.
bool Playfield::Contains(Vec2 p, float margin) const {
    return p.x >= left + margin && p.x <= right - margin && p.y >= bottom + margin && p.y <= top - margin;
}

namespace {

Vec2 ToLocal(const ColliderBox& b, Vec2 p) { return ink::Rotate(p - b.centre, -b.angle); }

// The corners go round the outline in order, so each one and the next, wrapping at the end, form
// an edge. TopAt depends on this.
std::vector<Vec2> Corners(const ColliderBox& b) {
    const Vec2 h = b.half;
    std::vector<Vec2> c;
    for (Vec2 l : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        c.push_back(b.centre + ink::Rotate(l, b.angle));
    return c;
}

}  // namespace

bool ColliderBox::Contains(Vec2 p, float margin) const {
    // A circle keeps its radius in half.x, and its angle plays no part.
    if (circle) return ink::Distance(p, centre) <= half.x + margin;
    const Vec2 l = ToLocal(*this, p);
    return std::abs(l.x) <= half.x + margin && std::abs(l.y) <= half.y + margin;
}

bool ColliderBox::Crosses(Vec2 a, Vec2 b, float margin) const {
    if (circle) {
        const Vec2 ab = b - a;
        const float len2 = ab.LengthSquared();
        // t is the point of the segment nearest the centre, clamped to its ends. From (0,0) to
        // (4,0) with the centre at (6,1), 24/16 = 1.5 becomes 1, so the distance is taken from
        // (4,0). A segment of no length is tested as the point a.
        const float t = len2 > 1e-12f ? std::clamp(ink::Dot(centre - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return ink::Distance(a + ab * t, centre) <= half.x + margin;
    }
    // Slab test in the box's own frame.
    const Vec2 p = ToLocal(*this, a);
    // t0..t1 is the part of the segment inside the slabs tested so far. With half width 1 and no
    // margin, going from x = -3 to x = 1 gives d.x = 4, ta = 0.5 and tb = 1, so the second half of
    // the segment is inside.
    const Vec2 d = ToLocal(*this, b) - p;
    const float hx = half.x + margin, hy = half.y + margin;
    float t0 = 0.0f, t1 = 1.0f;
    const float starts[2] = {p.x, p.y};
    const float dirs[2] = {d.x, d.y};
    const float halves[2] = {hx, hy};
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this slab would divide by almost zero. It either misses the box
        // outright or puts no limit on t.
        if (std::abs(dirs[axis]) < 1e-9f) {
            if (std::abs(starts[axis]) > halves[axis]) return false;
            continue;
        }
        float ta = (-halves[axis] - starts[axis]) / dirs[axis];
        float tb = (halves[axis] - starts[axis]) / dirs[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Equal values pass, so a segment that only touches a corner counts as crossing.
        if (t0 > t1) return false;
    }
    return true;
}

// The highest point of the outline above x, or nothing when x lies beside the shape. A box is
// tested edge by edge because rotation can put any edge on top.
std::optional<float> ColliderBox::TopAt(float x) const {
    if (circle) {
        const float dx = x - centre.x;
        if (std::abs(dx) > half.x) return std::nullopt;
        return centre.y + std::sqrt(half.x * half.x - dx * dx);
    }
    const std::vector<Vec2> c = Corners(*this);
    std::optional<float> top;
    for (std::size_t i = 0; i < c.size(); ++i) {
        Vec2 a = c[i], b = c[(i + 1) % c.size()];
        if (a.x > b.x) std::swap(a, b);
        if (x < a.x || x > b.x) continue;
        // A nearly vertical edge has no usable slope, so its higher end counts. Otherwise the
        // height is interpolated: an edge from (0,0) to (4,2) gives 0.5 at x = 1.
        const float y = b.x - a.x < 1e-6f ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        if (!top || y > *top) top = y;
    }
    return top;
}

// The pointer leads into the dogs vector and is valid only until that vector grows or is moved
// from.
const DogInfo* LevelInfo::DogById(const std::string& id) const {
    for (const DogInfo& d : dogs)
        if (d.id == id) return &d;
    return nullptr;
}

// --- reading the instantiated level ------------------------------------------------

namespace {

// World box of a collider's shape, from its object's world transform, as the
// physics places it (scale along the object's axes, then its rotation).
std::optional<ColliderBox> BoxOf(const ink::Collider2D& c) {
    const GameObject& go = *c.gameObject();
    const ink::Vec3 scale = go.lossyScale();
    Vec2 offset = c.offset();
    Vec2 half;
    bool circle = false;
    if (const auto* box = dynamic_cast<const ink::BoxCollider2D*>(&c)) {
        half = box->size() * 0.5f;
    } else if (const auto* round = dynamic_cast<const ink::CircleCollider2D*>(&c)) {
        half = {round->radius(), round->radius()};
        circle = true;
    } else {
        // Polygons and edge chains are reduced to the box around their local points, so hollows in
        // the outline count as filled. With no points there is no box, and the caller skips the
        // collider.
        Bounds local;
        if (const auto* poly = dynamic_cast<const ink::PolygonCollider2D*>(&c))
            for (Vec2 p : poly->path()) local.Add(p);
        else if (const auto* edge = dynamic_cast<const ink::EdgeCollider2D*>(&c))
            for (Vec2 p : edge->points()) local.Add(p);
        if (local.empty()) return std::nullopt;
        offset = offset + local.centre();
        half = {local.width() * 0.5f, local.height() * 0.5f};
    }
    ColliderBox b;
    b.centre = go.TransformPoint(ink::Vec3{offset, 0.0f}).xy();
    b.half = {half.x * std::abs(scale.x), half.y * std::abs(scale.y)};
    b.circle = circle;
    // A circle stays round under uneven scale by taking the larger half: radius 0.5 scaled by (2,
    // 1) gives 1 and 0.5, so the radius becomes 1.
    if (circle) b.half.x = b.half.y = std::max(b.half.x, b.half.y);
    b.angle = go.rotation();
    b.trigger = c.isTrigger();
    if (circle) {
        b.bounds.Add(b.centre - b.half);
        b.bounds.Add(b.centre + b.half);
    } else {
        for (Vec2 p : Corners(b)) b.bounds.Add(p);
    }
    return b;
}

// Sorts the tree's colliders into info while handing state down from parent to child. Walk keeps
// pointers to elements of info.dogs, so that vector must be complete beforehand and must not grow
// during the walk.
class TreeReader {
  public:
    // `dogs`: the objects of info.dogs, in its order.
    TreeReader(LevelInfo& info, std::vector<const GameObject*> dogs) : info_(info), dogs_(std::move(dogs)) {}

    void Walk(const GameObject& go, bool parentMoving, bool parentTransient, DogInfo* dog) {
        // An inactive or dying object hides its whole subtree.
        if (!go.activeSelf() || go.pendingDestroy()) return;
        // A listed dog claims everything below it. Its parts stay out of info.colliders, so
        // FindFloor can't take a dog's own collider for the ground.
        for (std::size_t i = 0; i < dogs_.size(); ++i)
            if (dogs_[i] == &go) dog = &info_.dogs[i];
        const auto* body = go.GetComponent<ink::Rigidbody2D>();
        // Children inherit this: a collider with no body of its own still moves when an ancestor
        // has a non-static body.
        const bool moving = parentMoving || (body && body->bodyType() != ink::RigidbodyType2D::Static);
        // Forbid objects leave when play starts, and everything under them with them.
        const bool transient = parentTransient || go.GetComponent<Forbid>() != nullptr;
        // Asked afresh for each object, not handed down as moving and transient are.
        const bool passable = DrawingManager::StrokeMayCross(go);
        if (go.GetComponent<BeeCellular>()) info_.hives.push_back({go.name(), go.position().xy()});

        for (const auto& comp : go.components()) {
            const auto* collider = dynamic_cast<const ink::Collider2D*>(comp.get());
            if (!collider || !collider->IsAlive()) continue;
            std::optional<ColliderBox> box = BoxOf(*collider);
            if (!box) continue;
            box->moving = moving;
            box->passable = passable;
            box->transient = transient;
            box->object = go.name();
            box->tag = go.tag() == "Untagged" ? std::string{} : go.tag();
            box->layer = ink::Layers::LayerToName(go.layer());
            if (dog) {
                dog->body.Add(box->bounds);
                dog->parts.push_back(*box);
            } else {
                info_.colliders.push_back(*box);
            }
        }
        for (const GameObject* child : go.children()) Walk(*child, moving, transient, dog);
    }

  private:
    LevelInfo& info_;
    std::vector<const GameObject*> dogs_;
};

// The highest solid surface under the dog's feet.
void FindFloor(LevelInfo& info, DogInfo& dog) {
    // A dog without colliders gets a box 1.2 wide and 1.1 high about its position, so the probes
    // below have something to work from.
    if (dog.body.empty()) {
        dog.body.Add(dog.position - Vec2{0.6f, 0.55f});
        dog.body.Add(dog.position + Vec2{0.6f, 0.55f});
    }
    const float feet = dog.body.min.y;
    std::optional<float> best;
    for (const ColliderBox& c : info.colliders) {
        // Only surfaces that are solid and stay put during play can serve as floor.
        if (c.trigger || c.moving || c.transient) continue;
        // The outer probes sit 0.1 inside the body, so a wall just touching its side is not taken
        // for a floor.
        const float xs[3] = {dog.body.min.x + 0.1f, dog.body.centre().x, dog.body.max.x - 0.1f};
        for (float x : xs) {
            std::optional<float> top = c.TopAt(x);
            // Feet may sink slightly into their surface: with feet at -2, a top at -1.95 is
            // accepted and one at -1.9 is not.
            if (!top || *top > feet + 0.08f) continue;
            if (!best || *top > *best) {
                best = top;
                dog.standsOn = c.object;
                dog.support = c.bounds;
            }
        }
    }
    // With nothing below, the feet themselves set the floor, and standsOn and support keep their
    // initial values.
    dog.floor = best ? *best : feet;
}

// The boxes of the in-level interface areas: colliders on the "UIIgnorge"
// layer (or under an object on it), where a touch belongs to the HUD.
void ReadInterfaceAreas(const GameObject& go, bool onUi, int uiLayer, LevelInfo& info) {
    // Once an ancestor is on the layer, all its descendants count as interface, whatever their own
    // layer.
    onUi = onUi || go.layer() == uiLayer;
    if (onUi)
        for (const auto& comp : go.components())
            if (const auto* box = dynamic_cast<const ink::BoxCollider2D*>(comp.get()))
                if (std::optional<ColliderBox> b = BoxOf(*box)) info.interfaceAreas.push_back(b->bounds);
    for (const GameObject* child : go.children()) ReadInterfaceAreas(*child, onUi, uiLayer, info);
}

}  // namespace

LevelInfo ReadLevelTree(const Level& level) {
    LevelInfo info;
    info.numberPointStar = level.numberPointStar;
    std::vector<const GameObject*> dogs;
    for (const ink::Ref<GameObject>& ref : level.dogList) {
        const GameObject* go = ref.get();
        // Empty references are skipped in both lists, which keeps dogs[i] and info.dogs[i] the
        // same dog, as TreeReader requires.
        if (!go) continue;
        DogInfo d;
        d.id = go->assetId();
        d.position = go->position().xy();
        info.dogs.push_back(d);
        dogs.push_back(go);
    }
    TreeReader(info, std::move(dogs)).Walk(*level.gameObject(), false, false, nullptr);
    // Needs the finished walk: the floor may belong to any object of the tree, and the body box
    // grows with each collider found.
    for (DogInfo& d : info.dogs) FindFloor(info, d);
    info.teaches = level.gameObject()->GetComponentInChildren<LevelGuide>(true) != nullptr;
    return info;
}

void ReadLevelHud(const ink::Scene& scene, LevelInfo& info) {
    // Without a UIManager in the scene, levelTime keeps the value it had.
    if (const UIManager* hud = scene.FindObjectOfType<UIManager>(true)) info.levelTime = hud->timerMax;
    const int uiLayer = ink::Layers::NameToLayer("UIIgnorge");
    for (const GameObject* root : scene.RootObjects()) ReadInterfaceAreas(*root, false, uiLayer, info);
}

std::string DefaultAssetsDir() {
#ifdef INK_SOURCE_ASSETS
    return INK_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

std::optional<LevelInfo> ReadLevel(const std::string& assetsDir, int level, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelInfo> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string asset = GameConstant::LevelAssetPath(level);
    if (!OpenLevelScene(level, 0, assetsDir))
        return fail("cannot load the level scene from " +
                    (assetsDir.empty() ? std::string("the game's assets") : "'" + assetsDir + "'") + " to read level " +
                    std::to_string(level));
    ink::Engine& engine = ink::Engine::Get();
    // The first frame's Start calls place what the level moves at load (the
    // screen-edge walls beside the view, the dogs' looks). A Start runs in the
    // frame after its object was made: enter the first frame and run its Start
    // phase only, before any physics step or Update has moved anything.
    ink::Time::MutableState().frameCount += 1;
    engine.scene().RunStarts();
    const GameController* gc = GameController::instance;
    const Level* root = gc ? gc->currentLevel.get() : nullptr;
    std::optional<LevelInfo> info;
    std::string why;
    // levelIndex counts from zero, so level 5 must show index 4. This is checked before the root,
    // so a substituted level is never read as the requested one.
    if (gc && gc->levelIndex + 1 != level) {
        // The controller plays the nearest level there is instead of a number outside the game.
        why = "there is no level " + std::to_string(level);
    } else if (!root) {
        why = ink::Assets::Exists(asset) ? "the level asset '" + ink::Assets::FilePath(asset) + "' has no Level to play"
                                         : "cannot read the level asset '" + ink::Assets::FilePath(asset) + "'";
    } else {
        info = ReadLevelTree(*root);
        info->number = level;
        ReadLevelHud(engine.scene(), *info);
        // info is already filled here, but a non-empty reason makes the whole read fail below.
        if (info->dogs.empty()) why = "level " + std::to_string(level) + " lists no dog";
    }
    // Everything that touches scene objects, the controller or the asset paths has to come before
    // this. The failures found after loading also pass through here, so the engine is shut down
    // for them too.
    engine.Shutdown();
    if (!why.empty()) return fail(why);
    return info;
}

}  // namespace game::solver
