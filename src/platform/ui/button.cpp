#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_system.h"

namespace ink {

INK_COMPONENT(Button, "Button") {
    r.Field("interactable", &Button::interactable);
    r.Field("pressedTint", &Button::pressedTint);
    r.Field("disabledTint", &Button::disabledTint);
    r.Field("pressedScale", &Button::pressedScale);
    r.Field("onClick", &Button::onClick);
}

std::string FieldCodec<MethodBinding>::Read(const Json& j, MethodBinding& out, LoadContext& ctx) {
    if (!j.is_object()) return "expected {\"target\": \"@id\", \"component\": \"...\", \"method\": \"...\"}";
    auto comp = j.find("component");
    auto method = j.find("method");
    if (comp == j.end() || !comp->is_string()) return "a handler needs a \"component\" name";
    if (method == j.end() || !method->is_string()) return "a handler needs a \"method\" name";
    out.component = comp->get<std::string>();
    out.method = method->get<std::string>();
    // Checking the names here reports a misspelt handler at load time instead of at the first tap.
    // The component must already be registered by then.
    const auto* entry = ComponentRegistry::Get().Find(out.component);
    if (!entry) return "unknown component \"" + out.component + "\"";
    if (!entry->methods.count(out.method))
        return "component " + out.component + " has no tap handler \"" + out.method + "\"";
    auto target = j.find("target");
    if (target == j.end()) return "a handler needs a \"target\" reference";
    // The result of reading the reference becomes the result of the whole read, so a bad target is
    // reported like the other errors.
    return FieldCodec<Ref<GameObject>>::Read(*target, out.target, ctx);
}

void MethodBinding::Invoke() const {
    GameObject* go = target.get();
    if (!go) {
        Log::Warning("Button: the target of " + component + "." + method + " is gone");
        return;
    }
    const auto* entry = ComponentRegistry::Get().Find(component);
    if (!entry) {
        Log::Warning("Button: unknown component " + component);
        return;
    }
    auto m = entry->methods.find(method);
    if (m == entry->methods.end()) {
        Log::Warning("Button: " + component + " has no tap handler " + method);
        return;
    }
    for (auto& c : go->components()) {
        // Goes to the first living component registered under exactly this name; further ones of
        // the same kind are not called.
        if (!c->IsAlive() || ComponentRegistry::Get().NameOf(*c) != component) continue;
        m->second(*c);
        // Returning at once matters: the handler may have changed the component list being walked.
        return;
    }
    Log::Warning("Button: object '" + go->name() + "' has no " + component + " for " + method);
}

void Button::Click() {
    // Counted even when nothing is bound.
    ++clicks_;
    // Copies: a handler may rebind the button or destroy it.
    auto bindings = onClick;
    auto fns = listeners;
    // From here on only the local copies are used, not the button's members, since any handler may
    // have destroyed it.
    for (const MethodBinding& b : bindings) b.Invoke();
    for (auto& fn : fns)
        if (fn) fn();
}

namespace {
// The look goes to the button's own image and to the art inside the button
// (a face, a shade, a label, an icon), but not into a nested button.
void TintTree(GameObject* go, const Button* owner, Color tint) {
    for (Graphic* g : go->GetComponents<Graphic>()) g->stateTint = tint;
    for (GameObject* ch : go->children()) {
        bool nested = false;
        // Any button other than the owner cuts off its whole subtree, which gets its tint from its
        // own ApplyLook.
        for (Button* b : ch->GetComponents<Button>()) nested = nested || b != owner;
        if (!nested) TintTree(ch, owner, tint);
    }
}
// Whether the screen point shows this widget: a scrolling view above it
// clips away whatever lies outside the view.
bool InsideClips(const GameObject* go, Vec2 p) {
    // Starts at the parent and checks every enabled view up the chain, so with nested views the
    // point must lie inside all of them.
    for (const GameObject* o = go->parent(); o; o = o->parent()) {
        bool clips = false;
        for (ScrollList* l : o->GetComponents<ScrollList>()) clips = clips || l->enabled();
        for (ScrollView* v : o->GetComponents<ScrollView>()) clips = clips || v->enabled();
        if (!clips) continue;
        auto* rt = o->GetComponent<RectTransform>();
        if (rt && !rt->ContainsScreenPoint(p)) return false;
    }
    return true;
}
}  // namespace

bool Button::Owns(Vec2 p) const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !rt->ContainsScreenPoint(p) || !InsideClips(gameObject(), p)) return false;
    // A point belongs to the nearest button above the widget it lands on.
    Graphic* top = UI::RaycastTopmost(p);
    return !top || UI::FindInParents<Button>(top->gameObject()) == this;
}

void Button::ApplyLook() {
    Color tint{1, 1, 1, 1};
    // Disabled takes precedence over pressed.
    if (!interactable)
        tint = disabledTint;
    else if (pressed_)
        tint = pressedTint;
    TintTree(gameObject(), this, tint);
    // A quick ease towards the pressed or resting size (about 60 ms).
    float target = pressed_ ? pressedScale : 1.0f;
    // Unscaled time keeps the easing alive while the game is paused. At 60 frames a second k is
    // 0.5, so going from 1.0 to 0.9 gives 0.95, then 0.925. The cap at 1 prevents overshoot on
    // frames longer than 1/30 s.
    float k = std::min(1.0f, Time::unscaledDeltaTime() * 30.0f);
    visualScale_ += (target - visualScale_) * k;
    // Halving the gap would approach the target without settling on it, so the last bit is
    // snapped.
    if (std::fabs(visualScale_ - target) < 1e-3f) visualScale_ = target;
}

void Button::Update() {
    if (!interactable) pressed_ = false;
    if (Input::GetMouseButtonDown() && interactable && Owns(Input::mousePosition())) pressed_ = true;
    if (pressed_) {
        if (ScrollList* list = UI::FindInParents<ScrollList>(gameObject()); list && list->dragging()) pressed_ = false;
        if (ScrollView* view = UI::FindInParents<ScrollView>(gameObject()); view && view->dragging()) pressed_ = false;
    }
    if (pressed_ && (Input::GetMouseButtonUp() || !Input::GetMouseButton())) {
        pressed_ = false;
        // Only a release clicks, and only over the button that took the
        // press: not a press the interface gave to nothing when it changed
        // under the finger, and not one released over something that came
        // up over the button meanwhile.
        bool over = Input::GetMouseButtonUp() && Owns(Input::mousePosition());
        ApplyLook();
        if (over && interactable) Click();
        return;
    }
    ApplyLook();
}

void Button::OnDisable() {
    pressed_ = false;
    ApplyLook();
    // Must follow ApplyLook, which would only ease part of the way; the button is then at full
    // size when it is next shown.
    visualScale_ = 1.0f;
}

}  // namespace ink
