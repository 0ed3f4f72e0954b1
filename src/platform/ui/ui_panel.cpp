#include "platform/ui/ui_panel.h"

#include <limits>
#include <tuple>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace ink {

INK_COMPONENT(UIPanel, "UIPanel") {
    r.Field("onBack", &UIPanel::onBack);
    r.Field("settles", &UIPanel::settles);
}

namespace {

// The object that routes back requests: one, living through scene changes.
class BackRouter : public Component {
  public:
    const char* TypeName() const override { return "BackRouter"; }
    void Update() override { UIPanel::RouteBack(); }
};

Ref<GameObject>& RouterObject() {
    static Ref<GameObject> router;
    return router;
}

// Position of `target` in a depth-first walk from `root` (parents before
// children, children in order); -1 when it is not under `root`.
int PreorderIndex(const GameObject* root, const GameObject* target, int& counter) {
    const int mine = counter++;
    if (root == target) return mine;
    for (const GameObject* ch : root->children()) {
        int found = PreorderIndex(ch, target, counter);
        if (found >= 0) return found;
    }
    return -1;
}

// Drawing order of an open panel: its canvas's place among the enabled
// canvases, then its place in that canvas's hierarchy. Panels off every
// canvas sort below all of them.
std::tuple<int, int> DrawOrder(const UIPanel& panel, const std::vector<Canvas*>& canvases) {
    const RectTransform* rt = panel.gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : panel.gameObject()->GetComponent<Canvas>();
    if (!canvas) return {-1, 0};
    int place = -1;
    for (std::size_t i = 0; i < canvases.size(); ++i)
        if (canvases[i] == canvas) place = static_cast<int>(i);
    int counter = 0;
    return {place, PreorderIndex(canvas->gameObject(), panel.gameObject(), counter)};
}

}  // namespace

void UIPanel::Awake() {
    Ref<GameObject>& router = RouterObject();
    Engine& engine = Engine::Get();
    if (router || !engine.initialized()) return;
    GameObject* go = engine.scene().CreateObject("[BackRouter]");
    go->DontDestroyOnLoad();
    go->AddComponent<BackRouter>();
    router.Reset(go);
}

void UIPanel::OnEnable() {
    if (settles) Input::Settle();
}

void UIPanel::OnDisable() {
    if (settles) Input::Settle();
}

void UIPanel::Back() {
    // Copies: a handler may close, rebind or destroy the panel.
    auto bindings = onBack;
    auto fns = backListeners;
    for (const MethodBinding& b : bindings) b.Invoke();
    for (auto& fn : fns)
        if (fn) fn();
}

UIPanel* UIPanel::Topmost() {
    Engine& engine = Engine::Get();
    if (!engine.initialized()) return nullptr;
    const std::vector<Canvas*> canvases = Canvas::All();
    UIPanel* top = nullptr;
    std::tuple<int, int> best{std::numeric_limits<int>::min(), 0};
    for (UIPanel* p : engine.scene().FindObjectsOfType<UIPanel>()) {
        if (!p->enabled() || p->gameObject()->pendingDestroy()) continue;
        auto order = DrawOrder(*p, canvases);
        if (!top || order >= best) {
            top = p;
            best = order;
        }
    }
    return top;
}

void UIPanel::RouteBack() {
    while (Input::TakeBack()) {
        if (UIPanel* top = Topmost()) top->Back();
    }
}

}  // namespace ink
