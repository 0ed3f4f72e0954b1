/*
 * Draws a level's hint stroke as a dashed line and reads such strokes out of the hint assets.
 * StrokeOfLevel searches the asset's object tree and returns plain points without creating any
 * objects; Awake builds the two line renderers from whatever the stroke field holds at that
 * moment. Both refuse the whole stroke when a single point lies beyond the world limits, so a
 * partial hint is never shown.
 */
#include "hud/hint_drawing.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/assets.h"
#include "platform/graphics/line_renderer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/world_limits.h"

namespace game {

namespace {
constexpr const char* kBeyondTheWorld = "a point beyond the world (more than 10000 units from its centre)";
}  // namespace

INK_COMPONENT(HintDrawing, "HintDrawing") {
    r.Field("stroke", &HintDrawing::stroke);
    r.Field("width", &HintDrawing::width);
    r.Field("color", &HintDrawing::color);
    r.Field("dashLength", &HintDrawing::dashLength);
    r.Field("gapLength", &HintDrawing::gapLength);
}

void HintDrawing::Awake() {
    for (ink::Vec2 p : stroke)
        if (!ink::WithinWorld(p)) {
            ink::Log::Error("HintDrawing on \"" + gameObject()->name() + "\": " + kBeyondTheWorld + "; not drawn");
            // The renderers below are still created, but with no points.
            stroke.clear();
            break;
        }
    // A dark rim under a light dash reads on every background.
    auto* rim = gameObject()->AddComponent<ink::LineRenderer>();
    auto* dash = gameObject()->scene()->CreateObject("Dashes", gameObject())->AddComponent<ink::LineRenderer>();
    std::vector<ink::Vec3> pts;
    pts.reserve(stroke.size());
    for (ink::Vec2 p : stroke) pts.push_back({p.x, p.y, 0});
    for (ink::LineRenderer* lr : std::initializer_list<ink::LineRenderer*>{rim, dash}) {
        // The points are world positions, so the rim and the dashes coincide wherever their
        // objects stand.
        lr->useWorldSpace = true;
        lr->SetPositions(pts);
        // Both lines share one dash pattern, which gives every dash its own rim instead of one
        // continuous dark line.
        lr->dashLength = dashLength;
        lr->gapLength = gapLength;
        lr->sortingLayer = "Effects";
    }
    // The extra 0.06 shows as 0.03 on each side of the dash.
    rim->startWidth = rim->endWidth = width + 0.06f;
    rim->startColor = rim->endColor = ink::Color(0.1f, 0.1f, 0.2f, 0.55f);
    rim->sortingOrder = 10;
    dash->startWidth = dash->endWidth = width;
    dash->startColor = dash->endColor = color;
    // One above the rim's order, so the light dash is drawn over it.
    dash->sortingOrder = 11;
}

// Walks the tree with an explicit stack and returns the first HintDrawing stroke it meets. The
// result is empty when the asset does not load, holds no such stroke, or holds a bad one.
std::vector<ink::Vec2> HintDrawing::StrokeOfLevel(int levelNumber) {
    const std::string path = "Hint/Level" + std::to_string(levelNumber);
    const ink::Json* j = ink::Assets::Load(path);
    if (!j) return {};
    // The drawing is outside input like any asset: every value is checked,
    // and a bad one gives one error line naming the file and the place.
    ink::LoadContext ctx(path + ".json");
    // Pairs each object with its path inside the file, which the error lines quote, for example
    // "/children/0/components/1/stroke".
    std::vector<std::pair<const ink::Json*, std::string>> stack{{j, ""}};
    while (!stack.empty()) {
        // Copied, not referenced: pop_back destroys the entry on the next line.
        auto [o, where] = stack.back();
        stack.pop_back();
        if (!o->is_object()) continue;
        if (auto c = o->find("components"); c != o->end() && c->is_array())
            for (std::size_t i = 0; i < c->size(); ++i) {
                const ink::Json& comp = (*c)[i];
                if (!comp.is_object()) continue;
                auto type = comp.find("type");
                if (type == comp.end() || !type->is_string()) {
                    // A component without a type name is reported, but the search goes on with the
                    // next one.
                    ctx.Error(where + "/components/" + std::to_string(i) + "/type",
                              "a component needs a \"type\" name");
                    continue;
                }
                if (*type != "HintDrawing") continue;
                auto stroke = comp.find("stroke");
                if (stroke == comp.end()) continue;
                ctx.where = where + "/components/" + std::to_string(i) + "/stroke";
                std::vector<ink::Vec2> out;
                // Read returns an error text, empty on success.
                if (std::string e = ink::FieldCodec<std::vector<ink::Vec2>>::Read(*stroke, out, ctx); !e.empty()) {
                    ctx.Error(ctx.where, e);
                    // A bad stroke ends the search, so no later HintDrawing takes its place.
                    return {};
                }
                for (std::size_t k = 0; k < out.size(); ++k)
                    if (!ink::WithinWorld(out[k])) {
                        // Adds the index of the point, so the error leads to the exact entry.
                        ctx.Error(ctx.where + "/" + std::to_string(k), kBeyondTheWorld);
                        return {};
                    }
                return out;
            }
        // Children are looked at after the object's own components. The stack hands back the last
        // one pushed, so with several children the last is searched first.
        if (auto ch = o->find("children"); ch != o->end() && ch->is_array())
            for (std::size_t i = 0; i < ch->size(); ++i)
                stack.push_back({&(*ch)[i], where + "/children/" + std::to_string(i)});
    }
    return {};
}

}  // namespace game
