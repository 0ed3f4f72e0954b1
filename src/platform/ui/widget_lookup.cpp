/*
 * Finds objects by name with a linear scan of the scene's list, and finds nothing until the engine
 * is initialized.
 */
#include "platform/ui/widget_lookup.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace ink {

GameObject* FindWidget(const std::string& objectName) {
    Engine& e = Engine::Get();
    if (!e.initialized()) return nullptr;
    for (GameObject* go : e.scene().objects()) {
        if (go->name() != objectName || !go->activeInHierarchy() || go->pendingDestroy()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        // A namesake without a canvas is passed over, so a later object can still match.
        if (rt && rt->canvas()) return go;
    }
    return nullptr;
}

std::optional<Vec2> FindWidgetScreenCenter(const std::string& objectName) {
    // The component needs no null check: FindWidget returns only objects that have a
    // RectTransform.
    if (GameObject* w = FindWidget(objectName)) return w->GetComponent<RectTransform>()->ScreenCenter();
    Engine& e = Engine::Get();
    if (!e.initialized()) return std::nullopt;
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    for (GameObject* go : e.scene().objects()) {
        if (go->name() != objectName || !go->activeInHierarchy() || go->pendingDestroy()) continue;
        return cam->WorldToScreenPoint(go->position());
    }
    return std::nullopt;
}

}  // namespace ink
