#include "hud/hint_drawing.h"

#include "platform/assets.h"
#include "platform/graphics/line_renderer.h"
#include "platform/scene.h"

namespace game {

INK_COMPONENT(HintDrawing, "HintDrawing") {
    r.Field("stroke", &HintDrawing::stroke);
    r.Field("width", &HintDrawing::width);
    r.Field("color", &HintDrawing::color);
    r.Field("dashLength", &HintDrawing::dashLength);
    r.Field("gapLength", &HintDrawing::gapLength);
}

void HintDrawing::Awake() {
    // A dark rim under a light dash reads on every background.
    auto* rim = gameObject()->AddComponent<ink::LineRenderer>();
    auto* dash = gameObject()->scene()->CreateObject("Dashes", gameObject())->AddComponent<ink::LineRenderer>();
    std::vector<ink::Vec3> pts;
    pts.reserve(stroke.size());
    for (ink::Vec2 p : stroke) pts.push_back({p.x, p.y, 0});
    for (ink::LineRenderer* lr : std::initializer_list<ink::LineRenderer*>{rim, dash}) {
        lr->useWorldSpace = true;
        lr->SetPositions(pts);
        lr->dashLength = dashLength;
        lr->gapLength = gapLength;
        lr->sortingLayer = "Effects";
    }
    rim->startWidth = rim->endWidth = width + 0.06f;
    rim->startColor = rim->endColor = ink::Color(0.1f, 0.1f, 0.2f, 0.55f);
    rim->sortingOrder = 10;
    dash->startWidth = dash->endWidth = width;
    dash->startColor = dash->endColor = color;
    dash->sortingOrder = 11;
}

std::vector<ink::Vec2> HintDrawing::StrokeOfLevel(int levelNumber) {
    const ink::Json* j = ink::Assets::Load("Hint/Level" + std::to_string(levelNumber));
    if (!j) return {};
    std::vector<const ink::Json*> stack{j};
    while (!stack.empty()) {
        const ink::Json* o = stack.back();
        stack.pop_back();
        if (!o->is_object()) continue;
        if (auto c = o->find("components"); c != o->end() && c->is_array())
            for (auto& comp : *c)
                if (comp.is_object() && comp.value("type", "") == "HintDrawing" && comp.contains("stroke")) {
                    std::vector<ink::Vec2> out;
                    for (auto& p : comp["stroke"])
                        if (p.is_array() && p.size() >= 2) out.push_back({p[0].get<float>(), p[1].get<float>()});
                    return out;
                }
        if (auto ch = o->find("children"); ch != o->end() && ch->is_array())
            for (auto& x : *ch) stack.push_back(&x);
    }
    return {};
}

}  // namespace game
