// Ref<T>: a non-owning reference to an engine object (a GameObject or a
// Component) that turns null once the object is destroyed. Game code keeps
// references to other objects in Refs, never in raw pointers that outlive a
// frame.
#pragma once

#include <memory>

namespace ink {

// Every engine object owns a life token; Refs watch it.
class LifeToken {
  public:
    LifeToken() : token_(std::make_shared<char>(0)) {}
    std::weak_ptr<char> Watch() const { return token_; }
    void Kill() { token_.reset(); }
    bool Alive() const { return token_ != nullptr; }

  private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }  // NOLINT: implicit by design, like a pointer
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? p->Life() : std::weak_ptr<char>();
    }
    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace ink
