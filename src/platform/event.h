// Event<Args...>: a multicast event, as the engine and the game raise them
// (the language change, GameController::OnPlaying, UIManager::OnFinishEvent).
// Handlers run synchronously in subscription order. Subscribing returns a
// token that unsubscribes; components keep it and unsubscribe in OnDisable.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ink {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler h) {
        Token t = ++next_;
        handlers_.push_back({t, std::move(h)});
        return t;
    }
    void Unsubscribe(Token t) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == t) {
                handlers_.erase(it);
                return;
            }
    }
    bool HasSubscribers() const { return !handlers_.empty(); }
    std::size_t Count() const { return handlers_.size(); }
    // Runs every handler subscribed when the call starts; handlers that
    // unsubscribe themselves (or others) while it runs are safe.
    void Invoke(Args... args) {
        auto snapshot = handlers_;
        for (auto& [token, h] : snapshot) {
            bool still = false;
            for (auto& e : handlers_)
                if (e.first == token) still = true;
            if (still && h) h(args...);
        }
    }
    void Clear() { handlers_.clear(); }

  private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token next_ = 0;
};

}  // namespace ink
