// A busy level frame for the rendering benchmark: a camera, a ground, 300
// sprites of every shape, a 2,000-point drawn line, and a full HUD canvas
// (top bar with caption, star meter, clock and gold counter, round buttons
// with shadows, a panel with text and icons).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/graphics/line_renderer.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ink::bench {

// Every HUD element starts here, so Img and Label can add their component to an object that
// already has its RectTransform placed. Anchors run from 0 to 1 with y growing downwards: the top
// bar uses y = 0 with a positive offset, the bottom buttons y = 1 with a negative one.
inline RectTransform* Widget(Scene& s, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = s.CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(anchor, pos, size);
    return rt;
}

// The radius is stored whatever the shape, so circles, stars and hearts carry the default 28 too.
// The image is returned for callers to add shadow, fill or raycast settings.
inline Image* Img(Scene& s, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                  ImageShape shape = ImageShape::RoundedRect, float radius = 28) {
    Image* img = Widget(s, name, parent, anchor, pos, size)->gameObject()->AddComponent<Image>();
    img->color = c;
    img->shape = shape;
    img->cornerRadius = radius;
    return img;
}

// Text is bold in every case; only colour and alignment have defaults, white and centred.
inline Text* Label(Scene& s, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& text, float fontSize, Color c = Color{1, 1, 1, 1},
                   TextAlign align = TextAlign::Center) {
    Text* t = Widget(s, name, parent, anchor, pos, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    t->bold = true;
    t->alignment = align;
    return t;
}

// A chunky round-cornered button: soft shadow, darker base, coloured face, label.
inline Button* RoundButton(Scene& s, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                           Color face, Color base, const std::string& label, float fontSize = 56) {
    // A fully transparent image of the button's full size takes the taps. Shade, Face and Gloss
    // are children with raycastTarget off, so they do not catch a tap meant for this object, which
    // also gets the Button.
    Image* hit = Img(s, name, parent, anchor, pos, size, Color{0, 0, 0, 0});
    GameObject* go = hit->gameObject();
    // Children are created from back to front: base, face, gloss, label. The base sits 10 units
    // lower than the face, so its lower edge shows as the button's thickness. Radii scale with
    // height: a 180-unit button gets 72.
    Image* shade = Img(s, "Shade", go, {0.5f, 0.5f}, {0, 10}, size, base, ImageShape::RoundedRect, size.y * 0.4f);
    shade->raycastTarget = false;
    shade->shadowOffset = {0, 12};
    shade->shadowColor = Color{0, 0, 0, 0.22f};
    shade->shadowSoftness = 14;
    Image* f = Img(s, "Face", go, {0.5f, 0.5f}, {0, 0}, size, face, ImageShape::RoundedRect, size.y * 0.4f);
    f->raycastTarget = false;
    // For a 180 x 180 button the gloss is 144 wide and 54 high, centred 39.6 above the middle, so
    // it stays within the upper half of the face.
    Image* gloss = Img(s, "Gloss", go, {0.5f, 0.5f}, {0, -size.y * 0.22f}, {size.x - 36, size.y * 0.3f},
                       Color{1, 1, 1, 0.22f}, ImageShape::RoundedRect, size.y * 0.15f);
    gloss->raycastTarget = false;
    // With an empty label no Text is created, so the font size is ignored; HomeButton relies on
    // this and passes 0.
    if (!label.empty()) {
        Text* t = Label(s, "Label", go, {0.5f, 0.5f}, {0, -2}, size, label, fontSize);
        t->outlineWidth = 3;
        t->outlineColor = Color{0, 0, 0, 0.25f};
    }
    return go->AddComponent<Button>();
}

// Adds to the scene without clearing it, so a second call on the same scene would double the load
// and leave two objects named HomeButton for the lookup below.
inline void BuildHudScene(Scene& s) {
    GameObject* camGo = s.CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 8.0f;
    cam->backgroundColor = Color::Hex(0xBFE8FF);

    // The world: ground, hills and 300 sprites.
    auto sprite = [&](const char* name, ShapeKind k, Vec2 p, Vec2 size, Color c, const char* layer, int order) {
        GameObject* go = s.CreateObject(name);
        go->SetPosition(Vec3{p, 0});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->shape = k;
        sr->size = size;
        sr->color = c;
        sr->sortingLayer = layer;
        sr->sortingOrder = order;
        return sr;
    };
    // Ground has order 1 and the hills 0 in the same layer, so the ground covers the foot of the
    // hills.
    sprite("Ground", ShapeKind::Box, {0, -7.0f}, {12, 3}, Color::Hex(0x7BC950), "Background", 1);
    sprite("Hill", ShapeKind::Ellipse, {-3, -5.6f}, {8, 3}, Color::Hex(0x95D86B), "Background", 0);
    sprite("Hill", ShapeKind::Ellipse, {3.5f, -5.8f}, {7, 2.4f}, Color::Hex(0x8AD15F), "Background", 0);
    sprite("Sun", ShapeKind::Circle, {3.0f, 4.6f}, {1.6f, 1.6f}, Color::Hex(0xFFE27A), "Background", 0);
    const Color palette[] = {Color::Hex(0xFF8FAB), Color::Hex(0xFFC93C), Color::Hex(0x6BCB77),
                             Color::Hex(0x4D96FF), Color::Hex(0xB983FF), Color::Hex(0xFF6B6B)};
    const ShapeKind kinds[] = {ShapeKind::Circle,  ShapeKind::Box,     ShapeKind::RoundedBox,
                               ShapeKind::Ellipse, ShapeKind::Capsule, ShapeKind::Polygon};
    // These 296 and the four scenery sprites above make the 300.
    for (int i = 0; i < 296; ++i) {
        // Multiplying by 37 modulo 100 and by 61 modulo 97 scatters the sprites without a random
        // generator, so each run draws the same picture. The pair repeats only after 9,700 steps,
        // so no two share a position. For i = 1, x is -1.092 and y about 1.16.
        float x = -4.2f + 8.4f * static_cast<float>((i * 37) % 100) / 100.0f;
        float y = -4.5f + 9.0f * static_cast<float>((i * 61) % 97) / 97.0f;
        SpriteRenderer* sr = sprite("Bit", kinds[i % 6], {x, y}, {0.35f + 0.1f * (i % 3), 0.3f + 0.08f * (i % 4)},
                                    palette[i % 6], "Default", i % 5);
        sr->cornerRadius = 0.08f;
        // A multiple of 4 is even, so i % 6 is 0, 2 or 4 here: only circles, rounded boxes and
        // capsules get an outline, 74 sprites in all.
        sr->outlineWidth = (i % 4 == 0) ? 0.03f : 0.0f;
        sr->outlineColor = Color::Hex(0x2B2D42);
        // The polygon kind takes its corners from points, here a small triangle; 49 sprites use
        // it.
        if (sr->shape == ShapeKind::Polygon) sr->points = {{-0.2f, -0.15f}, {0.2f, -0.15f}, {0.0f, 0.22f}};
        // 17 shares no factor with 360, so all 296 angles differ.
        sr->gameObject()->SetLocalRotation(static_cast<float>(i * 17 % 360));
    }

    // The drawn line: 2,000 points of a wobbly spiral.
    GameObject* lineGo = s.CreateObject("Stroke");
    auto* lr = lineGo->AddComponent<LineRenderer>();
    std::vector<Vec3> pts;
    for (int i = 0; i < 2000; ++i) {
        float t = static_cast<float>(i) / 2000.0f;
        // Three full turns while the radius grows from 0.6 to almost 3.6. The sin(40 * a) term
        // adds 120 sideways wiggles, about 17 points each, so the line bends all along its length.
        float a = t * 6.0f * kPi;
        float r = 0.6f + 3.0f * t;
        pts.push_back({r * std::cos(a) + 0.15f * std::sin(40 * a), r * std::sin(a) - 0.5f, 0});
    }
    lr->SetPositions(pts);
    lr->startWidth = lr->endWidth = 0.16f;
    lr->startColor = lr->endColor = Color::Hex(0x2B2D42);
    lr->sortingLayer = "Foreground";

    // The HUD.
    GameObject* canvasGo = s.CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    Image* bar =
        Img(s, "TopBar", canvasGo, {0.5f, 0}, {0, 40}, {1000, 150}, Color{1, 1, 1, 0.92f}, ImageShape::RoundedRect, 48);
    bar->shadowOffset = {0, 10};
    bar->shadowColor = Color{0, 0, 0, 0.15f};
    bar->shadowSoftness = 18;
    Label(s, "LevelText", bar->gameObject(), {0, 0.5f}, {40, 0}, {360, 120}, "Level 12", 64, Color::Hex(0x2B2D42),
          TextAlign::Left);
    Image* meterBack = Img(s, "MeterBack", bar->gameObject(), {0.5f, 0.5f}, {60, 0}, {300, 44}, Color::Hex(0xE7EAF0),
                           ImageShape::RoundedRect, 22);
    Image* meter = Img(s, "Meter", meterBack->gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 44}, Color::Hex(0xFFC93C),
                       ImageShape::RoundedRect, 22);
    // The meter is as large as its back and is cut by fillAmount instead of being resized: 0.66 of
    // 300 shows 198 units.
    meter->fillMethod = FillMethod::Horizontal;
    meter->fillAmount = 0.66f;
    // The offsets come to 36, 136 and 236; adding the star's width of 64 gives 100, 200 and 300,
    // the thirds of the meter. Two stars are lit, in line with the fill.
    for (int i = 0; i < 3; ++i)
        Img(s, "Star", meterBack->gameObject(), {0, 0.5f}, {100.0f * (i + 1) - 64, -4}, {64, 64},
            i < 2 ? Color::Hex(0xFFB703) : Color::Hex(0xC9CED8), ImageShape::Star);
    Image* clock =
        Img(s, "Clock", bar->gameObject(), {1, 0.5f}, {-90, 0}, {110, 110}, Color::Hex(0x4D96FF), ImageShape::Circle);
    Image* clockFill = Img(s, "ClockFill", clock->gameObject(), {0.5f, 0.5f}, {0, 0}, {86, 86}, Color{1, 1, 1, 0.9f},
                           ImageShape::Circle);
    // A radial fill of 0.7 sweeps 252 degrees. The 86-unit disc leaves a 12-unit blue ring of the
    // 110-unit clock around it.
    clockFill->fillMethod = FillMethod::Radial360;
    clockFill->fillAmount = 0.7f;
    Label(s, "ClockText", clock->gameObject(), {0.5f, 0.5f}, {0, 0}, {110, 110}, "7", 52, Color::Hex(0x2B2D42));

    Image* gold =
        Img(s, "GoldPill", canvasGo, {0, 0}, {40, 220}, {300, 90}, Color{0, 0, 0, 0.28f}, ImageShape::RoundedRect, 45);
    Img(s, "Coin", gold->gameObject(), {0, 0.5f}, {48, 0}, {84, 84}, Color{1, 1, 1, 1}, ImageShape::Coin);
    Label(s, "GoldText", gold->gameObject(), {0, 0.5f}, {150, 0}, {140, 80}, "1,250", 50, Color{1, 1, 1, 1},
          TextAlign::Left);
    Img(s, "Heart", canvasGo, {1, 0}, {-40, 225}, {100, 90}, Color::Hex(0xFF5A5F), ImageShape::Heart);

    RoundButton(s, "HintButton", canvasGo, {1, 1}, {-60, -120}, {180, 180}, Color::Hex(0xFFC93C), Color::Hex(0xE0A100),
                "?", 100);
    RoundButton(s, "HomeButton", canvasGo, {0, 1}, {60, -120}, {180, 180}, Color::Hex(0x3A8DFF), Color::Hex(0x2468C9),
                "", 0);
    // The icon finds its parent by name, so the button must be created first and keep this name.
    // Its raycastTarget is off so that taps reach the button beneath.
    Img(s, "HomeIcon", s.FindByName("HomeButton"), {0.5f, 0.5f}, {0, 0}, {90, 90}, Color{1, 1, 1, 1}, ImageShape::Lock)
        ->raycastTarget = false;
    RoundButton(s, "RetryButton", canvasGo, {0.5f, 1}, {0, -135}, {420, 150}, Color::Hex(0x5BC236),
                Color::Hex(0x3E9A1F), "Retry", 72);
}

}  // namespace ink::bench
