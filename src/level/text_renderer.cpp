/*
 * Draws a label centred on the object's position plus an offset. Each Draw builds its style afresh
 * from the fields, so a changed text or colour shows at the next draw.
 */
#include "level/text_renderer.h"

#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/render/canvas2d.h"
#include "platform/render/font.h"
#include "platform/ui/text.h"

namespace game {

INK_COMPONENT(TextRenderer, "TextRenderer") {
    r.Field("text", &TextRenderer::text);
    r.Field("fontSize", &TextRenderer::fontSize);
    r.Field("color", &TextRenderer::color);
    r.Field("bold", &TextRenderer::bold);
    r.Field("outlineWidth", &TextRenderer::outlineWidth);
    r.Field("outlineColor", &TextRenderer::outlineColor);
    r.Field("offset", &TextRenderer::offset);
    r.Field("sortingLayer", &TextRenderer::sortingLayer);
    r.Field("sortingOrder", &TextRenderer::sortingOrder);
    r.Field("tint", &TextRenderer::tint);
    r.Field("visible", &TextRenderer::visible);
}

const ink::Font* TextRenderer::LabelFont() { return ink::GameFont(); }

void TextRenderer::Draw(ink::DrawContext& ctx) {
    if (text.empty() || fontSize <= 0.0f) return;
    const ink::Font* font = LabelFont();
    if (!font) return;
    ink::TextStyle style;
    style.size = fontSize;
    // The tint multiplies each channel, alpha included: alpha 0.5 under a tint alpha of 0.5 draws
    // at 0.25.
    style.color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    // A fully transparent fill drops the outline as well, so a tint alpha of 0 hides the whole
    // label.
    if (style.color.a <= 0.0f) return;
    style.bold = bold;
    style.hAlign = ink::HAlign::Center;
    style.vAlign = ink::VAlign::Middle;
    // Digits of equal width keep a centred count-down from shifting sideways as its number
    // changes.
    style.tabularDigits = true;
    style.outlineWidth = outlineWidth;
    style.outlineColor = {outlineColor.r * tint.r, outlineColor.g * tint.g, outlineColor.b * tint.b,
                          outlineColor.a * tint.a};
    // The canvas stands in world space here (its transform is the camera's);
    // that transform has no rotation, so the label stays upright.
    ink::Vec2 at = gameObject()->position().xy() + offset;
    ctx.canvas.DrawText(*font, text, at, style);
}

}  // namespace game
