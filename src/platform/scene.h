// Scene: the set of live objects and the dispatcher of their lifecycle.
//
// The engine holds one active scene. Each frame it runs the phases below in
// this order (see docs/architecture.md):
//   Start of new components → fixed steps (FixedUpdate, physics, contacts)
//   → Update → routines → LateUpdate → draw → end-of-frame routines
//   → destruction → scene switch.
// Everything iterates in creation order, never in memory-address order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace ink {

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // Makes an empty object (active, at the origin) under `parent` (or at the root).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys at the end of the frame, children included.
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    // Destroys at once (scene teardown, tests); avoid in game code.
    void DestroyImmediate(GameObject* go);

    // Searches, in creation order. Find* skip inactive objects, like a player
    // would expect of "what is in the scene".
    GameObject* FindByName(std::string_view name, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && c->IsAlive() && (includeInactive || c->gameObject()->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->IsAlive() && (includeInactive || c->gameObject()->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Every object, in creation order (roots and children).
    const std::vector<GameObject*>& objects() const { return objects_; }
    std::vector<GameObject*> RootObjects() const;
    std::size_t ComponentCount() const;

    // --- frame phases (the engine calls these) ---
    void RunAwakeAndEnable(Component* c);  // a newly attached component
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunRoutines();
    void RunEndOfFrameRoutines();
    void ProcessDestroyQueue();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();
    // Moves the objects that survive scene changes into `next`.
    void MoveSurvivorsTo(Scene& next);
    // Destroys every object now (end of the scene).
    void Clear();

    // --- routines ---
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& h);
    void StopRoutinesOf(const Component* owner);
    std::size_t RoutineCount() const;

    // Called by GameObject/Component internals.
    void OnComponentAttached(Component* c);
    void OnActiveChanged(GameObject* go, bool nowActive);
    void RegisterObject(GameObject* go);

  private:
    // One pass over the routines: resumes those whose wait is over (the
    // end-of-frame waits only when `endPhase`), finishes those whose owner
    // went, then drops the finished ones.
    void ResumeRoutines(bool endPhase);
    struct RoutineEntry {
        Component* owner = nullptr;
        std::weak_ptr<char> ownerLife;
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
    };
    void ResumeEntry(RoutineEntry& e);
    void FinishEntry(RoutineEntry& e);
    bool WaitSatisfied(const RoutineEntry& e, bool endOfFramePhase) const;
    void DestroyNow(GameObject* go);
    void CompactComponents();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> owned_;  // root and child objects alike
    std::vector<GameObject*> objects_;                // creation order
    std::vector<Component*> components_;              // creation order; null when removed
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<RoutineEntry> routines_;
    bool inEndOfFrame_ = false;
    bool dirtyComponents_ = false;
};

}  // namespace ink
