// GameObject and Component: the engine's object model.
//
// A scene holds GameObjects arranged in a parent/child hierarchy. Each object
// has a name, a tag, a layer, an active flag and a transform (position with z,
// rotation about z in degrees, local scale). Behaviour lives in Components
// attached to objects; the engine calls their lifecycle operations at fixed
// moments of the frame (see docs/architecture.md for the order).
//
// Ownership: the Scene owns its objects, an object owns its components.
// Destroy() is deferred to the end of the frame. Keep references to other
// objects in Ref<T>, which turns null when the object goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace ink {

class Scene;
class GameObject;
class Component;
struct Collision2D;
class Collider2D;

// Base of everything a Ref can point at.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<char> Life() const { return life_.Watch(); }
    // False once the object has been destroyed (its memory may still exist
    // only until the end of the current frame).
    bool IsAlive() const { return life_.Alive(); }

  protected:
    LifeToken life_;
    friend class Scene;
};

// The transform of a GameObject. Local values are relative to the parent.
struct TransformData {
    Vec3 localPosition;
    float localRotation = 0.0f;  // degrees about z
    Vec3 localScale{1.0f, 1.0f, 1.0f};
};

class GameObject final : public Object {
  public:
    // Use Scene::CreateObject / Instantiate; objects are never made on their own.
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    // --- identity ---
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        layer_ = layer;
        ++physicsStamp_;
    }
    Scene* scene() const { return scene_; }
    // Monotonic creation number: the engine's deterministic ordering key.
    std::uint64_t id() const { return id_; }
    // The "id" its asset gave it (what references in the asset point at), or
    // "" for an object made in code or left without one.
    const std::string& assetId() const { return assetId_; }
    void SetAssetId(std::string id) { assetId_ = std::move(id); }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Enabling or disabling runs OnEnable / OnDisable of the components
    // whose effective activity changes, children included, immediately.
    void SetActive(bool active);

    // Objects marked here survive scene changes (they move to the next scene).
    void DontDestroyOnLoad();
    bool survivesSceneChange() const { return dontDestroyOnLoad_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // keepWorld: keep the world position/rotation/scale (true) or keep the
    // local values (false).
    void SetParent(GameObject* parent, bool keepWorld = true);
    // Direct child by name, or a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;
    bool IsDescendantOf(const GameObject* ancestor) const;

    // --- transform (world values derive from the parent chain) ---
    const TransformData& local() const { return tf_; }
    Vec3 localPosition() const { return tf_.localPosition; }
    float localRotation() const { return tf_.localRotation; }
    Vec3 localScale() const { return tf_.localScale; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 s);
    void SetLocalScale(float s) { SetLocalScale(Vec3{s, s, s}); }

    Vec3 position() const;    // world
    float rotation() const;   // world, degrees about z
    Vec3 lossyScale() const;  // world scale (product of local scales)
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3{p, position().z}); }
    void SetRotation(float degrees);
    void Rotate(float degrees) { SetLocalRotation(tf_.localRotation + degrees); }
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    Vec3 TransformPoint(Vec3 localPoint) const;         // local → world
    Vec3 InverseTransformPoint(Vec3 worldPoint) const;  // world → local
    Vec2 TransformDirection(Vec2 localDir) const;       // rotation only
    Vec3 up() const;                                    // world direction of local +y

    // Bumped whenever this object's transform or layer is changed by code;
    // the physics layer compares it to push edits into bodies.
    std::uint32_t physicsStamp() const { return physicsStamp_; }

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds an already made component (the asset loader uses it).
    Component* AddComponentPtr(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = GetComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            for (T* t : GetComponents<T>()) out.push_back(t);
        for (GameObject* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Removes a component at the end of the frame (it gets OnDisable and
    // OnDestroy first).
    void RemoveComponent(Component* c);

  private:
    friend class Scene;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    void MarkPhysicsDirty();

    Scene* scene_ = nullptr;
    std::uint64_t id_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string assetId_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool pendingDestroy_ = false;
    TransformData tf_;
    std::uint32_t physicsStamp_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Base of every behaviour. Override the lifecycle operations you need.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Scene* scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Shorthands for the owner's transform and components.
    Vec3 position() const { return owner_->position(); }
    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner_->GetComponentInChildren<T>(includeInactive);
    }

    // --- routines (timed behaviour written as coroutines) ---
    // Starts a routine owned by this component. It runs at once up to its
    // first wait, then resumes once per frame when its wait is over. It stops
    // when this component is destroyed or its object becomes inactive.
    // Write routines as member functions (or free functions taking their
    // arguments by value); never as capturing lambdas.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& h);
    void StopAllRoutines();

    // The registered type name (set by the asset loader or AddComponent).
    virtual const char* TypeName() const { return "Component"; }

    // --- lifecycle, called by the engine ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Ordering key among components (creation order).
    std::uint64_t order() const { return order_; }

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;      // OnDestroy ran
    std::uint64_t startAfterFrame_ = 0;
};

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
    return out;
}

}  // namespace ink
