// Button: taps on its widget rect. While pressed it darkens its target image;
// when not interactable it greys out and ignores taps. Handlers run on the
// release of a press that started on the button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace ink {

class Image;

// A handler bound in an asset: { "target": "@id", "component": "UIManager", "method": "Hint" }.
struct MethodBinding {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    void Invoke() const;
};

class Button : public Component {
public:
    bool interactable = true;
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.7f};
    std::vector<MethodBinding> onClick;            // from assets
    std::vector<std::function<void()>> listeners;  // from code
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners.clear(); }

    bool pressed() const { return pressed_; }
    // Runs every handler, as a completed tap does.
    void Click();

    void Update() override;

private:
    bool pressed_ = false;
};

template <>
struct FieldCodec<MethodBinding> {
    static std::string Read(const Json& j, MethodBinding& out, LoadContext& ctx);
};

}  // namespace ink
