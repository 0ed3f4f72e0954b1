// DailyRewardsCore<T>: the world-clock time source as a base for a reward
// component of one's own: `class MyDailyGift : public DailyRewardsCore<MyDailyGift>`.
// T::instance() returns the instance, else the first T in the scene, else a
// new object "[" + the type name + "]" carrying a new T. With isSingleton
// (the default) the instance survives scene changes; a second copy removes
// itself. StartInitialization() runs the fetch and raises onInitialize; its
// failure lines are error lines. The game defines no such type.
#pragma once

#include <string>

#include "core/event.h"
#include "meta/world_clock.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace game {

template <class T>
class DailyRewardsCore : public WorldClockSource {
  public:
    bool isSingleton = true;
    static inline Event<bool, std::string> onInitialize;

    static T* instance() {
        if (_instance) return _instance.get();
        ink::Scene& scene = ink::Engine::Get().scene();
        if (T* found = scene.FindObjectOfType<T>()) {
            _instance.Reset(found);
            return found;
        }
        ink::GameObject* go = scene.CreateObject(std::string("[") + T::kClassName + "]");
        return go->AddComponent<T>();  // registers itself in Awake
    }

    void Awake() override {
        if (_instance && _instance.get() != this) {
            gameObject()->scene()->Destroy(gameObject());
            return;
        }
        _instance.Reset(static_cast<T*>(this));
        if (isSingleton) gameObject()->DontDestroyOnLoad();
    }

    // The start-up: fetch, then onInitialize(error, message).
    void StartInitialization() {
        connectrionRetries = 0;
        StartRoutine(IEInitializationDailyReward());
    }
    // The fetch alone.
    ink::Routine InitializeDate() { return IEInitializeDate(); }

  protected:
    void RaiseInitialize(bool error, const std::string& message) override { onInitialize.Invoke(error, message); }
    bool ColouredMessages() const override { return false; }

    static inline ink::Ref<T> _instance;
};

}  // namespace game
