// Button: taps on its widget rect. While pressed it darkens its image and
// the art inside it (child images and labels); when not interactable it greys
// out and ignores taps. Handlers run on the release of a press that started
// on the button.
//
// A press starts when the pointer goes down inside the button's rect, the
// button is interactable and the topmost raycast target there belongs to it
// (its own image or a child of it). Releasing over the button (the topmost
// target under the release is still the button or its art) clicks; moving
// out and releasing cancels, and so does dragging the scroll list the button
// sits in, or the interface settling under the finger (Input::Settle).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/asset_fields.h"
#include "platform/object.h"

namespace ink {

class Image;

// A handler bound in an asset: { "target": "@id", "component": "UIManager", "method": "Hint" }.
struct MethodBinding {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    // Finds the target's component by its registered type name and calls
    // the registered method; a missing piece logs a warning.
    void Invoke() const;
};

class Button : public Component {
  public:
    const char* TypeName() const override { return "Button"; }

    bool interactable = true;
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.7f};
    float pressedScale = 0.94f;                    // the button sinks a little under the finger (1 = not at all)
    std::vector<MethodBinding> onClick;            // from assets
    std::vector<std::function<void()>> listeners;  // from code
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners.clear(); }

    bool pressed() const { return pressed_; }
    // Runs every handler, as a completed tap does.
    void Click();
    int clickCount() const { return clicks_; }
    // The size the button is drawn at now (eases to pressedScale while
    // pressed and back on release); the layout multiplies it in.
    float visualScale() const { return visualScale_; }

    void Update() override;
    void OnDisable() override;

  private:
    // Whether a press or release at the view point lands on this button.
    bool Owns(Vec2 screen) const;
    void ApplyLook();
    bool pressed_ = false;
    int clicks_ = 0;
    float visualScale_ = 1.0f;
};

template <>
struct FieldCodec<MethodBinding> {
    static std::string Read(const Json& j, MethodBinding& out, LoadContext& ctx);
};

}  // namespace ink
