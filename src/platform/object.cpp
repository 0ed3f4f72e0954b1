/*
 * Keeps the object tree, its activity flags and its transforms in step, and ties components to
 * their object and scene. World transforms are not stored: getters work them out through the
 * parent chain, and setters turn world values back into local ones. Edits flow down the subtree,
 * transform changes as bumps of physicsStamp_ and activity as recomputed activeInHierarchy_ flags.
 * Component removal and routines are handed to the scene, so without a scene those calls do
 * nothing.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene.h"

namespace ink {

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), id_(Engine::Get().NextId()), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // The new flag is stored before the scene is told, so code run by the notification already
    // reads the new state.
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (scene_) scene_->OnActiveChanged(this, now);
        ++physicsStamp_;
    }
    // Copy: callbacks may reparent children.
    auto kids = children_;
    // Passes the member rather than `now`: if a callback switched this object again, the children
    // get the latest state, not the stale one.
    for (GameObject* ch : kids) ch->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::DontDestroyOnLoad() {
    // Only roots survive on their own; a child survives with its root.
    if (parent_) SetParent(nullptr, true);
    dontDestroyOnLoad_ = true;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsDescendantOf(this)) return;  // would make a cycle
    // The world values must be read before parent_ changes, because they are computed through the
    // old parent chain.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // Divides out the new parent's scale: a world scale of 6 under a parent scaled by 2 gives
        // a local scale of 3. On an axis where the parent's scale is 0, the world value is kept as
        // the local one.
        tf_.localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                          ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    MarkPhysicsDirty();
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// An empty path returns this object, and a trailing slash is ignored. When siblings share a name
// only the first is followed, with no return to the others if the rest of the path fails there.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* ch : cur->children_)
            if (ch->name_ == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// The walk starts at the parent, so an object does not count as its own descendant.
bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// The whole subtree is stamped because the world placement of each descendant depends on this
// transform.
void GameObject::MarkPhysicsDirty() {
    ++physicsStamp_;
    for (GameObject* ch : children_) ch->MarkPhysicsDirty();
}

void GameObject::SetLocalPosition(Vec3 p) {
    tf_.localPosition = p;
    MarkPhysicsDirty();
}
void GameObject::SetLocalRotation(float degrees) {
    tf_.localRotation = degrees;
    MarkPhysicsDirty();
}
void GameObject::SetLocalScale(Vec3 s) {
    tf_.localScale = s;
    MarkPhysicsDirty();
}

Vec3 GameObject::position() const {
    if (!parent_) return tf_.localPosition;
    return parent_->TransformPoint(tf_.localPosition);
}

float GameObject::rotation() const {
    float r = tf_.localRotation;
    for (const GameObject* o = parent_; o; o = o->parent_) r += o->tf_.localRotation;
    return r;
}

Vec3 GameObject::lossyScale() const {
    Vec3 s = tf_.localScale;
    for (const GameObject* o = parent_; o; o = o->parent_)
        s = {s.x * o->tf_.localScale.x, s.y * o->tf_.localScale.y, s.z * o->tf_.localScale.z};
    return s;
}

// Applies scale, then rotation, then translation, and passes the result up to the parent. With
// scale 2, no rotation and position (5, 0), local (1, 0) becomes (7, 0).
Vec3 GameObject::TransformPoint(Vec3 lp) const {
    Vec2 scaled{lp.x * tf_.localScale.x, lp.y * tf_.localScale.y};
    Vec2 rotated = tf_.localRotation != 0.0f ? ink::Rotate(scaled, tf_.localRotation) : scaled;
    Vec3 inParent{tf_.localPosition.x + rotated.x, tf_.localPosition.y + rotated.y,
                  tf_.localPosition.z + lp.z * tf_.localScale.z};
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost ancestor first. A zero scale cannot be undone, so
// that axis is left undivided.
Vec3 GameObject::InverseTransformPoint(Vec3 wp) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    Vec2 d{inParent.x - tf_.localPosition.x, inParent.y - tf_.localPosition.y};
    Vec2 unrot = tf_.localRotation != 0.0f ? ink::Rotate(d, -tf_.localRotation) : d;
    auto safe = [](float v, float s) { return s != 0.0f ? v / s : v; };
    return {safe(unrot.x, tf_.localScale.x), safe(unrot.y, tf_.localScale.y),
            safe(inParent.z - tf_.localPosition.z, tf_.localScale.z)};
}

Vec2 GameObject::TransformDirection(Vec2 d) const { return ink::Rotate(d, rotation()); }

Vec3 GameObject::up() const { return Vec3{ink::Rotate(Vec2{0, 1}, rotation()), 0}; }

void GameObject::SetPosition(Vec3 p) {
    tf_.localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkPhysicsDirty();
}

void GameObject::SetRotation(float degrees) {
    float parentRot = parent_ ? parent_->rotation() : 0.0f;
    // Angles simply add along the chain and are not wrapped: 90 degrees under a parent at 30
    // stores 60.
    tf_.localRotation = degrees - parentRot;
    MarkPhysicsDirty();
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and order are set before the scene hears of the component, so the scene can rely on
    // both.
    raw->owner_ = this;
    raw->order_ = Engine::Get().NextId();
    components_.push_back(std::move(c));
    if (scene_) scene_->OnComponentAttached(raw);
    return raw;
}

void GameObject::RemoveComponent(Component* c) {
    if (scene_) scene_->Destroy(c);
}

// --- Component ---

Component::~Component() = default;

Scene* Component::scene() const { return owner_ ? owner_->scene() : nullptr; }

const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is kept even if no callback may run now.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may have disabled the component again, so enabled_ is checked once more before
        // OnEnable.
        if (!enabledCalled_ && enabled_) {
            enabledCalled_ = true;
            OnEnable();
        }
    } else if (enabledCalled_) {
        // Cleared before the call, so OnDisable runs once for each OnEnable even if it calls
        // SetEnabled itself.
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Scene* s = scene();
    if (!s) return {};
    return s->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& h) {
    if (Scene* s = scene()) s->StopRoutine(h);
}

void Component::StopAllRoutines() {
    if (Scene* s = scene()) s->StopRoutinesOf(this);
}

}  // namespace ink
