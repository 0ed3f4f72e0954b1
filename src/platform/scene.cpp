/*
 * Keeps the game objects alive, calls their components' lifecycle methods, resumes routines and
 * carries out destruction. A component gets Awake and OnEnable once its object is active, Start in
 * a later frame, and the per-frame steps only after that. Destroy merely marks and queues;
 * ProcessDestroyQueue then runs the last callbacks and frees the memory. Destroyed entries become
 * null in the object and component lists until CompactComponents removes them, so code walking
 * these lists must expect nulls. Routines live in their own list, where an empty handle marks a
 * finished entry.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace ink {

using Kind = RoutineWait::Kind;

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { Clear(); }

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = go.get();
    owned_.push_back(std::move(go));
    objects_.push_back(raw);
    if (parent) raw->SetParent(parent, false);
    return raw;
}

// Adds to the lookup list but not to owned_, so DestroyNow unlinks an object known only from here
// without freeing it.
void Scene::RegisterObject(GameObject* go) { objects_.push_back(go); }

void Scene::Destroy(GameObject* go) {
    // The whole subtree is marked but only its top is queued. After Destroy(parent), a
    // Destroy(child) returns here, because the child goes with its parent.
    if (!go || go->pendingDestroy_) return;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        for (GameObject* ch : o->children_) stack.push_back(ch);
    }
    destroyQueue_.push_back(go);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c) == componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* go) {
    if (!go) return;
    Destroy(go);
    // Takes the object out of the queue that Destroy has just put it in, or that an earlier call
    // did, so ProcessDestroyQueue doesn't meet a freed pointer.
    destroyQueue_.erase(std::remove(destroyQueue_.begin(), destroyQueue_.end(), go), destroyQueue_.end());
    DestroyNow(go);
    CompactComponents();
}

GameObject* Scene::FindByName(std::string_view name, bool includeInactive) const {
    for (GameObject* o : objects_)
        if (o && o->IsAlive() && o->name_ == name && (includeInactive || o->activeInHierarchy_)) return o;
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (GameObject* o : objects_)
        if (o && o->IsAlive() && o->activeInHierarchy_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o && o->IsAlive() && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o && o->IsAlive() && !o->parent_) out.push_back(o);
    return out;
}

std::size_t Scene::ComponentCount() const {
    return static_cast<std::size_t>(
        std::count_if(components_.begin(), components_.end(), [](Component* c) { return c != nullptr; }));
}

// --- lifecycle ---

void Scene::OnComponentAttached(Component* c) {
    // RunStarts skips a component while this value is not below the current frame: attached in
    // frame 10, it can start in frame 11 at the earliest.
    c->startAfterFrame_ = Time::frameCount();
    // Listed before its callbacks run, so components that its Awake adds come after it in the
    // update order.
    components_.push_back(c);
    RunAwakeAndEnable(c);
}

void Scene::RunAwakeAndEnable(Component* c) {
    GameObject* go = c->owner_;
    // On an inactive object nothing happens yet; OnActiveChanged calls this again when the object
    // becomes active, and Awake runs then.
    if (!go->activeInHierarchy_ || c->destroyed_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Everything is tested again because Awake may have disabled, deactivated or destroyed the
    // component. The flag is set before OnEnable so that a nested activation doesn't call it
    // twice.
    if (c->enabled_ && !c->enabledCalled_ && go->activeInHierarchy_ && !c->destroyed_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void Scene::OnActiveChanged(GameObject* go, bool nowActive) {
    // Copy: callbacks may add components.
    std::vector<Component*> comps;
    comps.reserve(go->components_.size());
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        if (nowActive) {
            RunAwakeAndEnable(c);
        } else {
            StopRoutinesOf(c);
            // OnDisable goes only to components that have had OnEnable, so the two calls stay
            // paired. Clearing the flag lets the next activation call OnEnable again.
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

void Scene::RunStarts() {
    const std::uint64_t frame = Time::frameCount();
    // The count is fixed before the loop, so components added by a Start callback wait for a later
    // pass. Access is by index because adding one may reallocate the vector.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || c->started_ || c->destroyed_ || c->startAfterFrame_ >= frame) continue;
        // An object on its way out (a second copy of a single instance that
        // removed itself in Awake) never starts: its first frame would act
        // on the game (start the music again) just before it goes.
        if (c->gameObject()->pendingDestroy()) continue;
        if (!c->isActiveAndEnabled()) continue;
        // Set before the call so that Start runs once, even if the callback leads back here.
        c->started_ = true;
        c->Start();
    }
}

void Scene::RunFixedUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // The state is read afresh for each component, so one that an earlier callback in this
        // pass disabled is skipped at once. Without started_, a component could be stepped before
        // its Start.
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
}

void Scene::RunUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::RunLateUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

// Unlike the per-frame steps, this doesn't ask for started_, so a component still waiting for its
// Start hears of the pause too.
void Scene::BroadcastApplicationPause(bool paused) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->isActiveAndEnabled())
            c->OnApplicationPause(paused);
}

// Inactive and disabled components are told as well; only destroyed ones are left out.
void Scene::BroadcastApplicationQuit() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_) c->OnApplicationQuit();
}

// --- routines ---

RoutineHandle Scene::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    // On refusal the routine parameter still owns the coroutine and frees it on return. The caller
    // gets an empty handle, whose IsDone() is true, so waiting on it doesn't block.
    if (!owner || owner->destroyed_ || !owner->owner_->activeInHierarchy_) {
        Log::Warning("Routine could not be started: its object is inactive or destroyed");
        return {};
    }
    RoutineEntry e;
    e.owner = owner;
    e.ownerLife = owner->Life();
    // Ownership of the coroutine frame passes to the entry. From here on FinishEntry must destroy
    // it, since the routine parameter no longer will.
    e.handle = routine.Release();
    e.handle.promise().owner = owner;
    e.state = e.handle.promise().state;
    // Made before the first resume, which may finish the routine or move the entry. The handle
    // shares only the state, so it stays usable after the frame is gone.
    RoutineHandle h(e.state);
    routines_.push_back(std::move(e));
    // Run at once up to the first wait.
    ResumeEntry(routines_.back());
    return h;
}

// Frees the frame but leaves the entry in the list, so indices hold during a pass. The emptied
// handle makes a second call harmless and marks the entry for removal.
void Scene::FinishEntry(RoutineEntry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scene::ResumeEntry(RoutineEntry& e) {
    // `e` may move when the routine starts others (vector growth): keep copies.
    auto state = e.state;
    auto handle = e.handle;
    // While this is set, StopRoutine and StopRoutinesOf only mark the routine as cancelled.
    // Destroying a frame that is still executing would be undefined behaviour, so the check after
    // the resume frees it instead.
    state->running = true;
    handle.resume();
    state->running = false;
    // Find the entry again by its state.
    for (auto& r : routines_) {
        if (r.state != state) continue;
        if (handle.done()) state->done = true;
        // An end-of-frame wait gets its frame number here. Begun during the normal pass of frame
        // 10 it gets 10 and resumes when that frame ends; begun in the end pass it gets 11, so a
        // loop of such waits turns once per frame.
        if (state->done || state->cancelled)
            FinishEntry(r);
        else if (r.handle.promise().wait.kind == Kind::EndOfFrame)
            r.handle.promise().wait.frame = inEndOfFrame_ ? Time::frameCount() + 1 : Time::frameCount();
        break;
    }
}

// The end pass serves EndOfFrame waits alone, and the normal pass serves the other kinds.
bool Scene::WaitSatisfied(const RoutineEntry& e, bool endPhase) const {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case Kind::None:
            return !endPhase;
        case Kind::NextFrame:
            return !endPhase && Time::frameCount() >= w.frame;
        case Kind::GameTime:
            // Times are compared with >=, as a frame rarely lands on the exact moment: a wait
            // until 5.0 with frames at 4.98 and 5.02 resumes at 5.02.
            return !endPhase && Time::timeAsDouble() >= w.until;
        case Kind::RealTime:
            return !endPhase && Time::realtimeAsDouble() >= w.until;
        case Kind::EndOfFrame:
            return endPhase && Time::frameCount() >= w.frame;
        case Kind::Until:
            return !endPhase && (!w.condition || w.condition());
        case Kind::Routine:
            // A cancelled routine counts as finished, otherwise whatever waits for it would be
            // stuck for good.
            return !endPhase && (!w.other || w.other->done || w.other->cancelled);
    }
    return false;
}

void Scene::ResumeRoutines(bool endPhase) {
    // ResumeEntry reads this flag to choose between this frame and the next for a new end-of-frame
    // wait.
    inEndOfFrame_ = endPhase;
    // Routines started during the pass wait for the next one.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        // Checked before the wait, so a routine whose owner has gone is freed without running any
        // more of its code.
        if (e.ownerLife.expired() || e.state->cancelled) {
            FinishEntry(e);
            continue;
        }
        if (WaitSatisfied(e, endPhase)) ResumeEntry(routines_[i]);
    }
    inEndOfFrame_ = false;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

void Scene::RunRoutines() { ResumeRoutines(false); }

void Scene::RunEndOfFrameRoutines() { ResumeRoutines(true); }

// Stops this one routine only. A nested routine it was waiting for has its own entry and carries
// on.
void Scene::StopRoutine(const RoutineHandle& h) {
    if (!h.state()) return;
    for (auto& e : routines_)
        if (e.state == h.state()) {
            e.state->cancelled = true;
            if (!e.state->running) FinishEntry(e);
        }
}

void Scene::StopRoutinesOf(const Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner && e.handle) {
            e.state->cancelled = true;
            if (!e.state->running) FinishEntry(e);
        }
}

// Counts entries that still hold a frame, since finished ones may stay listed until the end of the
// next pass.
std::size_t Scene::RoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return e.handle != nullptr; }));
}

// --- destruction ---

void Scene::DestroyNow(GameObject* root) {
    // Collect the subtree, parents before children.
    std::vector<GameObject*> all{root};
    // The list grows while it is walked, which is how grandchildren and deeper levels get in; an
    // iterator would not survive that growth.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (GameObject* ch : all[i]->children_) all.push_back(ch);
    // The work is split into passes over the whole subtree: first each OnDisable, then each
    // OnDestroy, then unlinking and freeing. Callbacks can thus still reach other objects of the
    // subtree in memory.
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            Component* comp = c.get();
            if (comp->destroyed_) continue;
            StopRoutinesOf(comp);
            if (comp->enabledCalled_) {
                comp->enabledCalled_ = false;
                comp->OnDisable();
            }
        }
    }
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            Component* comp = c.get();
            if (comp->destroyed_) continue;
            // Set before OnDestroy, so a callback that destroys this component again has no
            // effect. A component that was never awake gets no OnDestroy.
            comp->destroyed_ = true;
            if (comp->awoken_) comp->OnDestroy();
            comp->life_.Kill();
        }
        o->life_.Kill();
    }
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            auto it = std::find(components_.begin(), components_.end(), c.get());
            if (it != components_.end()) *it = nullptr;
        }
        auto it = std::find(objects_.begin(), objects_.end(), o);
        if (it != objects_.end()) *it = nullptr;
    }
    // Only the top needs unlinking, because its parent may live on and would keep a dangling child
    // pointer. Links inside the subtree vanish with it.
    if (root->parent_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
        root->parent_ = nullptr;
    }
    // Free the memory (children are owned by the scene too).
    for (GameObject* o : all) {
        auto it = std::find_if(owned_.begin(), owned_.end(), [o](const auto& p) { return p.get() == o; });
        if (it != owned_.end()) {
            // Leaves an empty slot in owned_, which CompactComponents removes later.
            it->reset();
        }
    }
    dirtyComponents_ = true;
}

void Scene::CompactComponents() {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    owned_.erase(std::remove(owned_.begin(), owned_.end(), nullptr), owned_.end());
    dirtyComponents_ = false;
}

// Runs up to 16 rounds, so callbacks that keep queuing new work can't hold up the frame forever.
// What is left stays queued for the next call.
void Scene::ProcessDestroyQueue() {
    // Components first, then objects; destruction callbacks may queue more.
    for (int guard = 0; guard < 16 && (!componentDestroyQueue_.empty() || !destroyQueue_.empty()); ++guard) {
        // The queue is moved out first, so callbacks can add to it without disturbing the loop;
        // their additions are handled in the next round.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            GameObject* o = c->owner_;
            if (o->pendingDestroy_) continue;  // goes with its object
            StopRoutinesOf(c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
            c->life_.Kill();
            auto it = std::find(components_.begin(), components_.end(), c);
            if (it != components_.end()) *it = nullptr;
            // Comes last because removing the entry drops the object's own pointer to the
            // component, and c must not be used afterwards.
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
            dirtyComponents_ = true;
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : objs) {
            // Skip objects already freed as part of an earlier subtree.
            if (std::find(objects_.begin(), objects_.end(), o) == objects_.end()) continue;
            DestroyNow(o);
        }
    }
    if (dirtyComponents_) CompactComponents();
}

// Only roots flagged dontDestroyOnLoad_ are chosen, and each takes its whole subtree along. The
// flag on a child alone has no effect.
void Scene::MoveSurvivorsTo(Scene& next) {
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_)
        if (o && o->IsAlive() && !o->parent_ && o->dontDestroyOnLoad_ && !o->pendingDestroy_) roots.push_back(o);
    for (GameObject* root : roots) {
        std::vector<GameObject*> all{root};
        for (std::size_t i = 0; i < all.size(); ++i)
            for (GameObject* ch : all[i]->children_) all.push_back(ch);
        for (GameObject* o : all) {
            auto it = std::find_if(owned_.begin(), owned_.end(), [o](const auto& p) { return p.get() == o; });
            if (it == owned_.end()) continue;
            // Only ownership changes hands. The object keeps its address, so pointers to it held
            // elsewhere stay valid.
            next.owned_.push_back(std::move(*it));
            next.objects_.push_back(o);
            o->scene_ = &next;
            *std::find(objects_.begin(), objects_.end(), o) = nullptr;
            for (auto& c : o->components_) {
                auto ci = std::find(components_.begin(), components_.end(), c.get());
                if (ci != components_.end()) *ci = nullptr;
                next.components_.push_back(c.get());
            }
        }
        // Routines of surviving components go along.
        for (auto& e : routines_) {
            // The life check must come first, because e.owner is a raw pointer that may no longer
            // be read once the owner has gone.
            if (!e.handle || e.ownerLife.expired()) continue;
            if (e.owner->owner_ == root || e.owner->owner_->IsDescendantOf(root)) {
                next.routines_.push_back(e);
                // Both entries now hold the same frame, so this one is emptied. Otherwise clearing
                // the old scene would destroy a coroutine that the next scene still resumes.
                e.handle = {};
            }
        }
    }
    // Keep the survivors' components in creation order.
    std::stable_sort(next.components_.begin(), next.components_.end(),
                     [](Component* a, Component* b) { return a->order_ < b->order_; });
    CompactComponents();
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

void Scene::Clear() {
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_)
        if (o && o->IsAlive() && !o->parent_) roots.push_back(o);
    // Roots are enough, since DestroyNow takes each subtree. They were collected beforehand
    // because it sets slots of objects_ to null.
    for (GameObject* r : roots) DestroyNow(r);
    // The frames must be destroyed by hand, as a coroutine handle doesn't free its frame when the
    // list is cleared.
    for (auto& e : routines_) FinishEntry(e);
    routines_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    CompactComponents();
    owned_.clear();
    objects_.clear();
    components_.clear();
}

}  // namespace ink
