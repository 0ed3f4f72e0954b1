// UIPanel: a layer of the interface that opens over a screen (a panel, a
// popup, a form, a full-screen advert), or the screen itself at the bottom.
//
// Back: each back request (Input::TakeBack) goes to the topmost open panel,
// which runs its handlers (`onBack` from the asset, listeners from code). A
// panel without handlers still takes the request and does nothing with it
// (a form that needs an answer): nothing under it ever sees the request.
// Topmost is the order the interface is drawn in: the canvas drawn last,
// then the panel latest in its hierarchy.
//
// Settling: opening or closing a panel changes what lies under the finger,
// so it settles the interface (Input::Settle) unless `settles` is off (the
// screen's own root, which comes and goes with its scene, and the scene
// fade's veil).
#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"
#include "platform/ui/button.h"

namespace ink {

class UIPanel : public Component {
  public:
    const char* TypeName() const override { return "UIPanel"; }

    std::vector<MethodBinding> onBack;                 // from assets
    std::vector<std::function<void()>> backListeners;  // from code
    bool settles = true;
    void AddBackListener(std::function<void()> fn) { backListeners.push_back(std::move(fn)); }

    // Runs the handlers, as a back request that reaches this panel does.
    void Back();

    // The topmost open panel (active, enabled, on an enabled canvas); null
    // when none is open.
    static UIPanel* Topmost();
    // Hands every back request of this frame to the topmost open panel, one
    // at a time (a request that closes a panel leaves the next one to the
    // panel under it). Run once a frame by the router object.
    static void RouteBack();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ink
