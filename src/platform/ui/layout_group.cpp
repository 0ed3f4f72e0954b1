/*
 * Lays out a widget's children as a column by walking them in order with a running y, and adds up
 * the same walk to tell how tall the column is.
 */
#include "platform/ui/layout_group.h"

#include "platform/assets.h"
#include "platform/ui/rect_transform.h"

namespace ink {

INK_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup") {
    r.Field("spacing", &VerticalLayoutGroup::spacing);
    r.Field("paddingTop", &VerticalLayoutGroup::paddingTop);
}

void VerticalLayoutGroup::Layout() {
    float y = paddingTop;
    for (GameObject* ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->pendingDestroy()) continue;
        auto* rt = ch->GetComponent<RectTransform>();
        if (!rt) continue;
        rt->anchorMin = rt->anchorMax = {0.5f, 0.0f};
        rt->pivot = {0.5f, 0.0f};
        rt->anchoredPosition = {0.0f, y};
        y += rt->sizeDelta.y * ch->localScale().y + spacing;
    }
}

float VerticalLayoutGroup::ContentHeight() const {
    float h = paddingTop;
    bool any = false;
    for (GameObject* ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->pendingDestroy()) continue;
        if (auto* rt = ch->GetComponent<RectTransform>()) {
            h += rt->sizeDelta.y * ch->localScale().y + spacing;
            any = true;
        }
    }
    // Every counted row added a gap after itself, so the last gap comes off: padding 10, two rows
    // of 50 and spacing 5 give 120 - 5 = 115.
    return any ? h - spacing : h;
}

}  // namespace ink
