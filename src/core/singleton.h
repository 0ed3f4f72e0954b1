// The game's single-instance bases.
//
//  - SceneSingleton<T>: the first instance registers as Instance(); a later
//    one destroys its own object; `dontDestroyOnLoad` decides whether the
//    object survives scene changes. (AdsController, FirebaseController)
//  - SingletonMonoDontDestroy<T>: the first instance registers, survives
//    scene changes and runs Initialization(); later copies destroy themselves.
//    (TolvaCoreManager, DontDestroyManager, DailyRewardsManager). `Base` is
//    the component class it builds on (ink::Component unless given).
//  - SingletonMono<T>: Instance() returns the registered instance, else the
//    first of its type in the scene, else a new object "[@" + name + "]"
//    carrying a new one; that object belongs to the active scene.
//    (EventsManager, FirebaseManager and the analytics back-ends)
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/object.h"

namespace game {

template <class T>
class SceneSingleton : public ink::Component {
  public:
    bool dontDestroyOnLoad = true;
    static T* Instance() { return instance_.get(); }

    void Awake() override {
        if (instance_ && instance_.get() != this) {
            gameObject()->scene()->Destroy(gameObject());
            return;
        }
        instance_.Reset(static_cast<T*>(this));
        if (dontDestroyOnLoad) gameObject()->DontDestroyOnLoad();
        OnSingletonAwake();
    }
    virtual void OnSingletonAwake() {}

  protected:
    static inline ink::Ref<T> instance_;
};

template <class T, class Base = ink::Component>
class SingletonMonoDontDestroy : public Base {
  public:
    static T* Instance() { return instance_.get(); }

    void Awake() override {
        if (instance_ && instance_.get() != this) {
            this->gameObject()->scene()->Destroy(this->gameObject());
            return;
        }
        instance_.Reset(static_cast<T*>(this));
        this->gameObject()->DontDestroyOnLoad();
        Initialization();
    }
    virtual void Initialization() {}

  protected:
    static inline ink::Ref<T> instance_;
};

template <class T>
class SingletonMono : public ink::Component {
  public:
    static T* Instance() {
        if (instance_) return instance_.get();
        ink::Scene& scene = ink::Engine::Get().scene();
        if (T* found = scene.FindObjectOfType<T>()) {
            instance_.Reset(found);
            return found;
        }
        ink::GameObject* go = scene.CreateObject(std::string("[@") + T::kClassName + "]");
        T* t = go->AddComponent<T>();
        instance_.Reset(t);
        return t;
    }
    void Awake() override {
        if (!instance_) instance_.Reset(static_cast<T*>(this));
    }

  protected:
    static inline ink::Ref<T> instance_;
};

}  // namespace game
