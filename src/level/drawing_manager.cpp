#include "level/drawing_manager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/game_layers.h"
#include "level/adjustment.h"
#include "level/game_controller.h"
#include "level/interface_area.h"
#include "level/level_hud.h"
#include "level/line_shape.h"
#include "level/target.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/input.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/target_joint2d.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace game {

using ink::GameObject;
using ink::Vec2;
using ink::Vec3;

namespace {

// "layerMask": an integer bit mask, or a list of layer names.
std::string ReadLayerMask(DrawingManager& dm, const ink::Json& j, ink::LoadContext&) {
    // A number is taken bit for bit, so -1 selects all 32 layers. An empty returned string means
    // success.
    if (j.is_number_integer()) {
        dm.layerMask = static_cast<std::uint32_t>(j.get<long long>());
        return "";
    }
    if (!j.is_array()) return "expected a layer mask (integer) or a list of layer names";
    // Bits gather in a local, so a bad name halfway through the list leaves dm.layerMask as it
    // was. Layers 3 and 5 give 8 | 32 = 40, and an empty list gives 0, which switches the start
    // test in Update off.
    std::uint32_t mask = 0;
    for (const auto& e : j) {
        if (!e.is_string()) return "expected layer names";
        int layer = ink::Layers::NameToLayer(e.get<std::string>());
        if (layer < 0) return "unknown layer \"" + e.get<std::string>() + "\"";
        mask |= 1u << layer;
    }
    dm.layerMask = mask;
    return "";
}

// NameToLayer answers with a negative number for an unknown name. Shifting by that would be
// undefined, so the fallback index takes its place.
int LayerOr(const char* name, int fallback) {
    int l = ink::Layers::NameToLayer(name);
    return l >= 0 ? l : fallback;
}

}  // namespace

INK_COMPONENT(DrawingManager, "DrawingManager") {
    r.Field("path", &DrawingManager::path);
    r.Field("pointPrefab", &DrawingManager::pointPrefab);
    r.Field("blockLine", &DrawingManager::blockLine);
    r.Field("_uiManager", &DrawingManager::_uiManager);
    r.Field("lineMaterial", &DrawingManager::lineMaterial);
    r.Custom("layerMask", ReadLayerMask);
    r.Field("material", &DrawingManager::material);
    // Both widths and massScale loaded here last only until Start when an Adjustment exists, since
    // Start copies its values over them.
    r.Field("widthStart", &DrawingManager::widthStart);
    r.Field("widthEnd", &DrawingManager::widthEnd);
    r.Field("massScale", &DrawingManager::massScale);
}

DrawingManager::DrawingManager() : material(ink::PhysicsMaterial2D::Named("Line")) {}

// --- first frame -----------------------------------------------------------

void DrawingManager::Start() {
    // Holds a bit mask, not a layer index: layer 5 would be stored as 32. Update hands it to
    // InterfaceArea::Covers as a mask.
    UILayer = static_cast<int>(1u << LayerOr("UIIgnorge", kLayerUIIgnorge));
    const int onDraw = LayerOr("OnDraw", kLayerOnDraw);
    ink::Physics2D::IgnoreLayerCollision(onDraw, onDraw, true);

    mousePointer.Reset(scene()->FindByName("MousePointer"));
    if (!mousePointer) ink::Log::Warning("DrawingManager: no \"MousePointer\" in the scene; nothing can be drawn");

    // The counter is static and outlives the component, so it is reset here to make stroke names
    // begin at "Drawing0" again.
    cloneNumber = 0;
    colorStart = ink::Color{0, 0, 0, 1};
    colorEnd = ink::Color{0, 0, 0, 1};
    verticesDistance = 0.1f;
    massCenterPrecision = 100;
    gravityScale = 1.0f;
    if (Adjustment* adj = Adjustment::instance) {
        widthStart = adj->lineThickness;
        widthEnd = adj->lineThickness;
        massScale = adj->lineMass;
    }
    // The stroke template is an asset; its copies get their renderer set up
    // (local space, the line's material) as they are made.
    pathLineRenderer.Reset();
    posCount = 0;
}

// --- physics step ------------------------------------------------------------

void DrawingManager::FixedUpdate() {
    // The joint pulls the pen towards the finger during physics steps, so the pen can lag behind.
    // Strokes are sampled from the pen's position, not the finger's.
    if (GameObject* pen = mousePointer.get())
        if (auto* joint = pen->GetComponent<ink::TargetJoint2D>()) joint->SetTarget(FingerWorld().xy());
    if (GameController* gc = GameController::instance)
        gc->SetStar(pathLineRenderer ? pathLineRenderer->positionCount() : 0);
}

// --- frame -------------------------------------------------------------------

void DrawingManager::Update() {
    // Leaving here skips the release as well as the press, so a stroke can still be open when the
    // next touch begins. TouchDown and BeginStroke therefore reset the state themselves.
    if (ink::Input::IsPointerOverUI()) return;
    const Vec2 finger = FingerWorld().xy();
    // The ray from the camera through the finger meets a 2D collider exactly
    // where the finger's world point lies inside it.
    if (InterfaceArea::Covers(finger, static_cast<std::uint32_t>(UILayer))) return;
    // An empty mask skips the query and leaves mouseRay empty, so no collider can refuse the start
    // of a stroke.
    mouseRay.Reset(layerMask ? ink::Physics2D::OverlapPoint(finger, layerMask) : nullptr);

    // The order matters on the frame of the press, when the button may count as both down and
    // held: TouchMove reads the flags and touchDownPosition that TouchDown sets.
    if (ink::Input::GetMouseButtonDown(0)) TouchDown();
    if (ink::Input::GetMouseButton(0)) TouchMove();
    if (ink::Input::GetMouseButtonUp(0)) TouchUp();
}

void DrawingManager::TouchDown() {
    if (LevelHud* ui = _uiManager.get()) ui->HideHint();
    prepareDrawFinish = false;
    newVerticies.clear();
    canDraw = true;
    isBeginDrawOnTouch = false;
    StartTest();
    downAllowed_ = false;
    if (canDraw) {
        if (GameObject* pen = mousePointer.get()) {
            // Where the finger pressed: reports after it in this frame are
            // already its first moves.
            const std::vector<Vec2>& path = ink::Input::pointerPath();
            pen->SetPosition(path.empty() ? FingerWorld() : ScreenToWorld(path.front()));
            touchDownPosition = pen->position().xy();
            pathCursor_ = touchDownPosition;
            downAllowed_ = true;
            followedFrame_ = ink::Time::frameCount();
            followedReports_ = path.empty() ? 0 : 1;
        }
    }
}

// Can only clear canDraw, so callers set it to true first. It relies on the mouseRay that Update
// refreshed earlier in the same frame.
void DrawingManager::StartTest() {
    if (mouseRay || ink::Input::IsPointerOverUI()) canDraw = false;
}

void DrawingManager::TouchMove() {
    if (!prepareDrawFinish) {
        canDraw = true;
        StartTest();
    }
    if (!canDraw) {
        pathCursor_ = FingerWorld().xy();
        return;
    }
    if (isBeginDrawOnTouch) {
        ExtendStroke();
        return;
    }
    if (ink::Distance(FingerWorld().xy(), touchDownPosition) > 0.05f && !prepareDrawFinish) {
        isBeginDrawOnTouch = true;
        if (downAllowed_) {
            // The line starts where the finger pressed and follows it from
            // there, the moves of this frame included.
            BeginStrokeAt(Vec3{touchDownPosition, FingerWorld().z});
            ExtendStroke();
        } else {
            BeginStroke();  // it pressed on a refused spot: the line starts where it left it
        }
        return;
    }
    pathCursor_ = FingerWorld().xy();
    followedFrame_ = ink::Time::frameCount();
    followedReports_ = ink::Input::pointerPath().size();
}

void DrawingManager::BeginStroke() {
    BeginStrokeAt(FingerWorld());
    pathCursor_ = FingerWorld().xy();
    followedFrame_ = ink::Time::frameCount();
    followedReports_ = ink::Input::pointerPath().size();
}

void DrawingManager::BeginStrokeAt(Vec3 start) {
    GameObject* pen = mousePointer.get();
    if (!pen) return;
    pen->SetPosition(FingerWorld());
    if (auto* circle = pen->GetComponent<ink::CircleCollider2D>()) circle->SetIsTrigger(true);
    pen->SetLocalScale(widthEnd);

    const Vec3 penPos = start;
    GameObject* go = ink::Assets::Instantiate(path, penPos, 0.0f);
    auto* lr = go ? go->GetComponent<ink::LineRenderer>() : nullptr;
    auto* rb = go ? go->GetComponent<ink::Rigidbody2D>() : nullptr;
    auto* poly = go ? go->GetComponent<ink::PolygonCollider2D>() : nullptr;
    if (!lr || !rb || !poly) {
        ink::Log::Error("DrawingManager: the stroke template \"" + path.path +
                        "\" needs a LineRenderer, a Rigidbody2D and a PolygonCollider2D");
        if (go) scene()->Destroy(go);
        canDraw = false;
        return;
    }
    go->SetName("Drawing" + std::to_string(cloneNumber));
    ++cloneNumber;
    clone.Reset(go);
    pathLineRenderer.Reset(lr);
    pathRigidbody.Reset(rb);
    pathPolygonCollider.Reset(poly);
    if (auto* edge = go->GetComponent<ink::EdgeCollider2D>()) {
        edge->SetEnabled(false);  // its shapes go now, the component at the end of the frame
        go->RemoveComponent(edge);
    }
    rb->SetBodyType(ink::RigidbodyType2D::Kinematic);
    // Until the finger lifts the line takes no part in the physics: it is a
    // trigger that nothing in a level reacts to, and a scribble's thousands of
    // pieces would otherwise weigh on every physics step and every segment
    // test, more the longer it grows.
    rb->SetSimulated(false);
    rb->SetGravityScale(gravityScale);
    go->SetPosition(Vec3{0.0f, 0.0f, 0.0f});
    go->SetRotation(0.0f);
    rb->SetCenterOfMass(Vec2{0.0f, 0.0f});
    lr->useWorldSpace = false;
    lr->materialColor = lineMaterial;
    lr->startColor = colorStart;
    lr->endColor = colorEnd;
    lr->startWidth = widthStart;
    lr->endWidth = widthEnd;

    newVerticies.clear();
    newVerticies_.clear();
    newVerticies2.clear();
    strip_.Clear();
    // The renderer holds posCount + 1 points; a stroke left unfinished by an
    // unseen release must not leave its count behind in the next one.
    posCount = 0;
    lr->SetPositionCount(1);
    lr->SetPosition(0, Vec3{penPos.x, penPos.y, penPos.z - CameraZ()});
    const Vec2 first = penPos.xy() - go->position().xy();
    newVerticies.push_back(first);
    newVerticies_.push_back(first);

    poly->SetPath({});
    poly->SetIsTrigger(true);

    centerOfMassCount = 0;
    centerOfMass = Vec2{};
    comSumX_ = comSumY_ = 0.0;
    prepareDrawFinish = true;
    refused_ = false;
    refusedTravel_ = 0.0f;
}

void DrawingManager::ExtendStroke() {
    if (!clone || newVerticies_.empty() || newVerticies.empty()) return;
    FollowFingerPath();
}

void DrawingManager::FollowFingerPath() {
    const std::vector<Vec2>& path = ink::Input::pointerPath();
    const std::uint64_t frame = ink::Time::frameCount();
    if (followedFrame_ != frame) {
        followedFrame_ = frame;
        followedReports_ = 0;
    }
    for (; followedReports_ < path.size(); ++followedReports_) FollowFinger(ScreenToWorld(path[followedReports_]).xy());
    if (refused_ && !newVerticies.empty()) setBlockLine(Vec3{newVerticies.back(), 0.0f}, FingerWorld());
}

namespace {

// Where the segment from `a` to `b` first reaches `radius` from `centre`, as
// the fraction t of the way (0 when `a` is already that far); false when the
// whole segment stays nearer.
bool LeavesCircle(Vec2 a, Vec2 b, Vec2 centre, float radius, float* t) {
    const Vec2 u = a - centre;
    const Vec2 v = b - a;
    const float c = ink::Dot(u, u) - radius * radius;
    if (c >= 0.0f) {
        *t = 0.0f;
        return true;
    }
    const float aa = ink::Dot(v, v);
    if (aa <= 0.0f) return false;
    const float bb = ink::Dot(u, v);
    const float root = (-bb + std::sqrt(std::max(bb * bb - aa * c, 0.0f))) / aa;
    if (!(root <= 1.0f)) return false;
    *t = std::max(root, 0.0f);
    return true;
}

}  // namespace

void DrawingManager::FollowFinger(Vec2 to) {
    if (!std::isfinite(to.x) || !std::isfinite(to.y)) return;
    Vec2 from = pathCursor_;
    pathCursor_ = to;
    if (!clone || newVerticies.empty()) return;
    // Far below anything a finger can draw; keeps the walk finite whatever
    // a tool sets.
    const float step = std::max(verticesDistance, 0.001f);
    const float z = FingerWorld().z;
    for (;;) {
        const Vec2 last = newVerticies.back();
        if (!refused_) {
            float t = 0.0f;
            if (!LeavesCircle(from, to, last, step, &t)) return;
            const Vec2 at = from + (to - from) * t;
            from = at;
            if (canPassWhenDraw(last, at)) {
                AcceptPoint(Vec3{at, z});
            } else {
                refused_ = true;
                refusedTravel_ = 0.0f;
            }
            continue;
        }
        // Out of reach behind something: look again every `step` of the
        // finger's travel, whatever the device's cadence.
        const float len = ink::Distance(from, to);
        const float need = step - refusedTravel_;
        if (len < need) {
            refusedTravel_ += len;
            return;
        }
        const Vec2 at = from + (to - from) * (need / len);
        from = at;
        refusedTravel_ = 0.0f;
        if (ink::Distance(at, last) <= step) {
            refused_ = false;  // back within reach: followed as before
            continue;
        }
        if (!canPassWhenDraw(last, at)) continue;
        // In sight again: the line runs straight there, a point every step.
        refused_ = false;
        const float gap = ink::Distance(last, at);
        const Vec2 dir = (at - last) * (1.0f / gap);
        for (int k = 1; static_cast<float>(k) * step <= gap; ++k)
            AcceptPoint(Vec3{last + dir * (static_cast<float>(k) * step), z});
    }
}

void DrawingManager::AcceptPoint(Vec3 p) {
    if (!clone) return;
    setBlockLineVisiable(false);
    ++posCount;
    if (ink::LineRenderer* lr = pathLineRenderer.get()) {
        lr->SetPositionCount(posCount + 1);
        lr->SetPosition(posCount, Vec3{p.x, p.y, p.z - CameraZ()});
    }
    const Vec2 rel = p.xy() - clone->position().xy();
    newVerticies_.push_back(rel);
    newVerticies.push_back(rel);

    // Only the newest end of the outline moves; the collider rebuilds only the
    // pieces whose corners changed.
    strip_.Update(newVerticies, widthStart, widthEnd, colliderAngle);
    if (ink::PolygonCollider2D* poly = pathPolygonCollider.get()) {
        // The collider holds the strip as it was before this point: only its
        // end needs comparing.
        poly->SetStrip(strip_.plusSide(), strip_.minusSide(), strip_.lastWasFullRebuild() ? 0 : strip_.firstChanged());
        if (!poly->isTrigger()) poly->SetIsTrigger(true);
        if (poly->sharedMaterial() != material) poly->SetSharedMaterial(material);
    }
}

void DrawingManager::TouchUp() {
    setBlockLineVisiable(false);
    if (canDraw && !isBeginDrawOnTouch) {
        const Vec3 f = FingerWorld();
        makeAPoint(Vec3{f.x, f.y, 0.0f});
        return;
    }
    if (canDraw && isBeginDrawOnTouch && clone) {
        FollowFingerPath();  // its last moves, up to where it lifted
        GameObject* pen = mousePointer.get();
        if (pen)
            if (auto* circle = pen->GetComponent<ink::CircleCollider2D>()) circle->SetIsTrigger(true);
        makeLinePhysics();
        clone->SetLayer(LayerOr("Drawing", kLayerDrawing));
        posCount = 0;
        if (newVerticies.size() < 3 || (widthStart == 0.0f && widthEnd == 0.0f)) {
            --cloneNumber;
            scene()->Destroy(clone.get());
            const Vec3 at = pen ? pen->position() : FingerWorld();
            makeAPoint(Vec3{at.x, at.y, 0.0f});
        }
    }
    // One line per attempt: a finished stroke, a discarded one or a refused
    // touch all end the drawing.
    gameObject()->SetActive(false);
}

// --- segment test and warning --------------------------------------------------

bool DrawingManager::canPassWhenDraw(Vec2 begin, Vec2 end) {
    if (ink::LineRenderer* warn = blockLine.get())
        if (!warn->gameObject()->activeSelf()) warn->gameObject()->SetActive(true);
    // Every collider along the segment counts, whatever its layer, except
    // the pen and what a stroke may cross: the stroke itself above all, whose
    // own pieces a scribble meets again and again.
    const GameObject* pen = mousePointer.get();
    return ink::Physics2D::SegmentClear(begin, end, [pen](const ink::Collider2D& c) {
        const GameObject* go = c.gameObject();
        return !go || go == pen || StrokeMayCross(*go);
    });
}

bool DrawingManager::StrokeMayCross(const GameObject& go) {
    // A case-sensitive match anywhere in the name: "Drawing7" and "OldDrawing" pass, "drawing7"
    // does not. Renaming strokes in BeginStroke would make them block each other.
    return go.name().find("Drawing") != std::string::npos || go.GetComponent<Target>() != nullptr;
}

void DrawingManager::setBlockLine(Vec3 begin, Vec3 end) {
    ink::LineRenderer* warn = blockLine.get();
    if (!warn) return;
    // Point 0 must exist before its z is read below, and both ends then share that z.
    if (warn->positionCount() < 2) warn->SetPositionCount(2);
    const float z0 = warn->GetPosition(0).z;
    warn->SetPosition(0, Vec3{begin.x, begin.y, z0});
    warn->SetPosition(1, Vec3{end.x, end.y, z0});
}

void DrawingManager::setBlockLineVisiable(bool visiable) {
    if (ink::LineRenderer* warn = blockLine.get()) warn->gameObject()->SetActive(visiable);
}

// --- line body ------------------------------------------------------------------

void DrawingManager::BuildLiveOutline() {
    line_outline::JoinSides(strip_.plusSide(), strip_.minusSide(), newVerticies2);
}

void DrawingManager::makeLinePhysics() {
    ink::PolygonCollider2D* poly = pathPolygonCollider.get();
    ink::Rigidbody2D* rb = pathRigidbody.get();
    if (!clone || !poly || !rb) return;
    poly->SetIsTrigger(false);

    newVerticies2.clear();
    const GameObject* pen = mousePointer.get();
    const Vec2 release = (pen ? pen->position().xy() : newVerticies.back()) - clone->position().xy();
    newVerticies.push_back(release);

    // The collider gets the outline in its strip form (the two sides facing
    // each other across the centre points): the pieces it already holds for
    // the live outline stay, only the last ones change.
    line_outline::BuildSides(newVerticies, widthStart, widthEnd, true, colliderAngle, finalPlus_, finalMinus_);
    line_outline::JoinSides(finalPlus_, finalMinus_, newVerticies2);
    // A line that folds over itself, or a very long one, collides as the area
    // it covers: its exact strip would cost the physics the square of its
    // pieces at every step. The accepted points are the strip's centre line
    // (the release point never widens the line).
    const std::vector<Vec2> centre(newVerticies.begin(), newVerticies.end() - 1);
    const float halfWidth = std::max(widthStart, widthEnd) * 0.5f;
    if (line_shape::NeedsSimplifiedShape(centre, halfWidth)) {
        std::vector<ink::ConvexPiece> covered = line_shape::CoverageShape(centre, halfWidth);
        ink::Log::Info("DrawingManager: a line of " + std::to_string(centre.size()) +
                       " points that folds over itself collides as the area it covers (" +
                       std::to_string(covered.size()) + " pieces)");
        poly->SetPieces(std::move(covered));
    } else {
        poly->SetStrip(finalPlus_, finalMinus_);
    }
    poly->SetSharedMaterial(material);

    pendingMass_ = rb->mass();
    CalculatesPrevCenterOfMassAndMass(static_cast<float>(newVerticies.size() - 1));
    pendingMass_ *= massScale;
    if (pendingMass_ > 0.0f && std::isfinite(pendingMass_))
        rb->SetMass(pendingMass_);
    else
        ink::Log::Warning("DrawingManager: line mass " + std::to_string(pendingMass_) + " refused; check lineMass");

    if (centerOfMassCount > 0)
        centerOfMass =
            Vec2{static_cast<float>(comSumX_ / centerOfMassCount), static_cast<float>(comSumY_ / centerOfMassCount)};
    else
        centerOfMass = Vec2{};  // no segment: nothing to average
    if (newVerticies.size() >= 3 && !(widthStart == 0.0f && widthEnd == 0.0f)) rb->SetCenterOfMass(centerOfMass);
    rb->SetBodyType(ink::RigidbodyType2D::Dynamic);
    rb->SetSimulated(true);  // its final shape enters the world whole
}

void DrawingManager::CalculatesPrevCenterOfMassAndMass(float width) {
    // Converting a negative float to an unsigned type is undefined, so zero and below become 0 and
    // the loop does not run.
    const std::size_t accepted = width > 0.0f ? static_cast<std::size_t>(width) : 0u;
    // Stops before the release point: with 5 accepted points and one release point, i runs from 0
    // to 3 and covers four segments.
    for (std::size_t i = 0; i + 1 < accepted && i + 1 < newVerticies.size(); ++i) {
        const Vec2 a = newVerticies[i];
        const Vec2 b = newVerticies[i + 1];
        const int n = line_outline::SegmentSampleCount(a, b, massCenterPrecision);
        const Vec2 mid = line_outline::SegmentMidpoint(a, b);
        comSumX_ += static_cast<double>(mid.x) * n;
        comSumY_ += static_cast<double>(mid.y) * n;
        centerOfMassCount += n;
    }
    // Holds raw sums at this stage, not an average; makeLinePhysics replaces it after dividing by
    // centerOfMassCount.
    centerOfMass = Vec2{static_cast<float>(comSumX_), static_cast<float>(comSumY_)};
    if (newVerticies.size() >= 3) pendingMass_ += width;
}

// Used both for a tap and for a stroke too short to keep. The dot is dynamic or not as its
// template says, since only its mass, colour and physics material are set here.
GameObject* DrawingManager::makeAPoint(Vec3 position) {
    GameObject* dot = ink::Assets::Instantiate(pointPrefab, position, 0.0f);
    if (!dot) {
        ink::Log::Error("DrawingManager: the dot template \"" + pointPrefab.path + "\" could not be made");
        return nullptr;
    }
    dot->SetPosition(position);
    if (auto* sprite = dot->GetComponent<ink::SpriteRenderer>()) sprite->color = colorStart;
    if (auto* rb = dot->GetComponent<ink::Rigidbody2D>()) {
        // The mass is read while auto mass is on, then auto mass goes off before the scaled value
        // is set. A reading of 0.5 with a factor of 2 gives 1.
        rb->SetUseAutoMass(true);
        const float m = rb->mass();
        rb->SetUseAutoMass(false);
        const float factor = Adjustment::instance ? Adjustment::instance->lineMass : massScale;
        const float mass = m * factor;
        if (mass > 0.0f && std::isfinite(mass))
            rb->SetMass(mass);
        else
            ink::Log::Warning("DrawingManager: dot mass " + std::to_string(mass) + " refused; check lineMass");
    }
    if (auto* col = dot->GetComponent<ink::Collider2D>()) col->SetSharedMaterial(material);
    return dot;
}

// --- helpers ----------------------------------------------------------------------

Vec3 DrawingManager::FingerWorld() const {
    const ink::Camera* cam = ink::Camera::main();
    if (!cam) return Vec3{};
    return cam->ScreenToWorldPoint(ink::Input::mousePosition());
}

Vec3 DrawingManager::ScreenToWorld(Vec2 screen) const {
    const ink::Camera* cam = ink::Camera::main();
    if (!cam) return Vec3{};
    return cam->ScreenToWorldPoint(screen);
}

float DrawingManager::CameraZ() const {
    const ink::Camera* cam = ink::Camera::main();
    return cam ? cam->gameObject()->position().z : 0.0f;
}

}  // namespace game
