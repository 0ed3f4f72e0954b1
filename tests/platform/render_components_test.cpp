// What the renderers and widgets put on screen: pixel checks of headless
// pictures drawn by the same RenderSystem as the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/camera.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/line_renderer.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/host/render_system.h"
#include "platform/host/screenshot.h"
#include "platform/host/window.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace ink {
namespace {

using testing_ui::EngineFixture;

const Color kSky = Color::Hex(0x80C0FF);

// A rendered frame as packed pixels, row by row from the top, so y grows downwards, against the
// world's y axis.
struct Picture {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    Rgba8 At(int x, int y) const {
        // No bounds check: x and y must lie inside the picture. In a 1080-wide picture, At(780,
        // 600) reads index 600 * 1080 + 780 = 648780.
        return UnpackRgba(px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]);
    }
    // Pixels in the rect whose colour is more than `tol` away from `c` on some channel.
    int CountDifferent(Rgba8 c, int x0, int y0, int x1, int y1, int tol = 24) const {
        int n = 0;
        // The rectangle is clamped to the picture, and its right and bottom ends are exclusive.
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                Rgba8 p = At(x, y);
                if (std::abs(p.r - c.r) > tol || std::abs(p.g - c.g) > tol || std::abs(p.b - c.b) > tol) ++n;
            }
        return n;
    }
    // Leftmost and rightmost columns holding pixels unlike `c` in a band of rows.
    std::pair<int, int> InkColumns(Rgba8 c, int y0, int y1) const {
        // These starting values are returned unchanged, as (w, -1), when the band holds no ink.
        // Unlike in CountDifferent, the rows are not clamped, so y0..y1 must lie inside the
        // picture.
        int lo = w, hi = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba8 p = At(x, y);
                // The three differences are summed here, not tested one by one: a pixel off by 25,
                // 25 and 5 totals 55 and is not ink, although CountDifferent would count it at its
                // default tolerance.
                if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 60) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        return {lo, hi};
    }
};

::testing::AssertionResult Near(Rgba8 got, Color want, int tol = 6) {
    // Both colours are compared as 8-bit channels and alpha is left out. A difference of exactly
    // `tol` still passes.
    Rgba8 w = ToRgba8(want);
    if (std::abs(got.r - w.r) <= tol && std::abs(got.g - w.g) <= tol && std::abs(got.b - w.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgb(" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want rgb(" << int(w.r) << "," << int(w.g) << "," << int(w.b) << ")";
}

// Gives each test a scene with one main camera at the origin, plus helpers to add sprites and take
// a picture. Tests change components and call Shot again; no engine frame has to be run in
// between.
class RenderTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The base goes first, because the lines below already create objects in its scene.
        EngineFixture::SetUp();
        GameObject* camGo = scene().CreateObject("Main Camera");
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<Camera>();
        // The size is half the view's height: 16 units over 1920 pixels give 120 a unit, and a
        // 1080-pixel width shows x from -4.5 to 4.5.
        camera->orthographicSize = 8.0f;  // 120 pixels a unit in a 1920-pixel-tall view
        camera->backgroundColor = kSky;
    }
    Picture Shot(int w = 1080, int h = 1920) {
        Picture p;
        EXPECT_TRUE(RenderSceneToPixels(p.px, w, h));
        p.w = w;
        p.h = h;
        return p;
    }
    // Position and size are in world units. Each object gets the same name, "Sprite", so a lookup
    // by name is only clear-cut while one exists.
    SpriteRenderer* Sprite(ShapeKind shape, Vec2 pos, Vec2 size, Color color, const char* layer = "Default",
                           int order = 0) {
        GameObject* go = scene().CreateObject("Sprite");
        go->SetPosition(Vec3{pos, 0});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->shape = shape;
        sr->size = size;
        sr->color = color;
        sr->sortingLayer = layer;
        sr->sortingOrder = order;
        return sr;
    }
    Camera* camera = nullptr;
};

TEST_F(RenderTest, ACircleSpriteLandsWhereTheCameraSaysItShould) {
    const Color red = Color::Hex(0xE63946);
    Sprite(ShapeKind::Circle, {2, 3}, {1, 1}, red);
    Picture p = Shot();
    // World (2, 3) → pixel (540 + 2 * 120, 960 - 3 * 120); radius 60 pixels.
    EXPECT_TRUE(Near(p.At(780, 600), red));
    EXPECT_TRUE(Near(p.At(780 + 55, 600), red));
    EXPECT_TRUE(Near(p.At(780, 600 - 55), red));
    EXPECT_TRUE(Near(p.At(780 + 65, 600), kSky));
    // 45 pixels both ways is 63.6 from the centre, past the radius of 60, yet within the 60-pixel
    // half side of the box.
    EXPECT_TRUE(Near(p.At(780 + 45, 600 + 45), kSky));  // outside the circle, inside its box
    EXPECT_TRUE(Near(p.At(100, 100), kSky));
    // Moving the camera moves the picture the other way.
    camera->gameObject()->SetPosition(Vec3{2, 3, 0});
    Picture q = Shot();
    // The camera now sits on the circle, so the circle is in the middle of the view and its former
    // place shows sky.
    EXPECT_TRUE(Near(q.At(540, 960), red));
    EXPECT_TRUE(Near(q.At(780, 600), kSky));
}

TEST_F(RenderTest, HalfSizedShotsShowTheSamePictureAtHalfScale) {
    const Color red = Color::Hex(0xE63946);
    Sprite(ShapeKind::Circle, {2, 3}, {1, 1}, red);
    Picture p = Shot(540, 960);
    // Half the height gives 60 pixels a unit: (270 + 2 * 60, 480 - 3 * 60) = (390, 300). The
    // radius is 30, so 34 pixels to the right is already sky.
    EXPECT_TRUE(Near(p.At(390, 300), red));
    EXPECT_TRUE(Near(p.At(390 + 34, 300), kSky));
}

TEST_F(RenderTest, SortingLayersThenOrdersThenCreationDecideWhatIsOnTop) {
    const Color a = Color::Hex(0xFF0000), b = Color::Hex(0x00FF00), c = Color::Hex(0x0000FF);
    // A is created before B, and both boxes cover the centre pixel, so its colour tells which was
    // drawn last.
    struct Case {
        const char* what;
        const char *layerA, *layerB;
        int orderA, orderB;
        Color want;
    };
    // Each row isolates one rule. In the first, B has the far higher order and still loses on its
    // layer; in the last, A's order of 99 does not help, because Character comes after Default.
    const Case cases[] = {
        {"later layer wins", "Foreground", "Background", 0, 50, a},
        {"higher order wins in a layer", "Default", "Default", 3, 2, a},
        {"creation order breaks ties", "Default", "Default", 1, 1, b},
        {"unknown layers sort as Default", "Nonsense", "Character", 99, 0, b},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SpriteRenderer* sa = Sprite(ShapeKind::Box, {0, 0}, {2, 2}, a, k.layerA, k.orderA);
        SpriteRenderer* sb = Sprite(ShapeKind::Box, {0, 0}, {2, 2}, b, k.layerB, k.orderB);
        EXPECT_TRUE(Near(Shot().At(540, 960), k.want));
        // Both go at once, so that the next case is decided by its own pair alone.
        scene().DestroyImmediate(sa->gameObject());
        scene().DestroyImmediate(sb->gameObject());
    }
    // Hidden, disabled and inactive renderers draw nothing.
    SpriteRenderer* s = Sprite(ShapeKind::Box, {0, 0}, {2, 2}, c);
    s->visible = false;
    EXPECT_TRUE(Near(Shot().At(540, 960), kSky));
    // Each switch is put back before the next is tried, so each one has to hide the sprite by
    // itself.
    s->visible = true;
    s->SetEnabled(false);
    EXPECT_TRUE(Near(Shot().At(540, 960), kSky));
    s->SetEnabled(true);
    s->gameObject()->SetActive(false);
    EXPECT_TRUE(Near(Shot().At(540, 960), kSky));
}

TEST_F(RenderTest, SpriteTintOutlineAndTransformApply) {
    SpriteRenderer* s = Sprite(ShapeKind::Box, {0, 0}, {2, 1}, Color{1, 1, 1, 1});
    // White, so that multiplying by the tint leaves exactly the tint to compare with.
    s->tint = Color::Hex(0x336699);
    // 0.25 units is 30 pixels. After the turn the box reaches 60 pixels sideways and 120 up and
    // down, and the outline lies outside that, to 90 and 150.
    s->outlineWidth = 0.25f;
    s->outlineColor = Color{0, 0, 0, 1};
    s->gameObject()->SetLocalRotation(90.0f);  // now 1 wide and 2 tall
    Picture p = Shot();
    EXPECT_TRUE(Near(p.At(540, 960), Color::Hex(0x336699)));
    EXPECT_TRUE(Near(p.At(540, 960 - 110), Color::Hex(0x336699)));
    EXPECT_TRUE(Near(p.At(540, 960 - 135), Color{0, 0, 0, 1}));  // the outline, outside the edge
    EXPECT_TRUE(Near(p.At(540 + 80, 960), Color{0, 0, 0, 1}));
    // Without the rotation this pixel would be inside the box, whose half width was 120.
    EXPECT_TRUE(Near(p.At(540 + 110, 960), kSky));
}

TEST_F(RenderTest, LinesDrawInWorldOrLocalSpaceWithDashes) {
    GameObject* go = scene().CreateObject("Line");
    auto* lr = go->AddComponent<LineRenderer>();
    lr->SetPositions({{-3, 0, 0}, {3, 0, 0}});
    // 60 pixels thick, so 30 on either side of the centre line: 25 below it is ink and 40 below is
    // sky.
    lr->startWidth = lr->endWidth = 0.5f;
    lr->startColor = lr->endColor = Color::Hex(0x222244);
    Picture p = Shot();
    EXPECT_TRUE(Near(p.At(540, 960), Color::Hex(0x222244)));
    EXPECT_TRUE(Near(p.At(540 - 300, 960 + 25), Color::Hex(0x222244)));
    EXPECT_TRUE(Near(p.At(540, 960 + 40), kSky));

    // In local space the object's transform moves it.
    lr->useWorldSpace = false;
    // Counts only because useWorldSpace is now off. Two units up is 240 pixels, so the line moves
    // to row 720.
    go->SetPosition(Vec3{0, 2, 0});
    p = Shot();
    EXPECT_TRUE(Near(p.At(540, 960), kSky));
    EXPECT_TRUE(Near(p.At(540, 960 - 240), Color::Hex(0x222244)));

    // Dashes of 1 unit with gaps of 1 unit, starting at x = -3.
    lr->dashLength = 1.0f;
    // Dashes now cover x from -3 to -2, -1 to 0 and 1 to 2, with the gaps between them open.
    lr->gapLength = 1.0f;
    p = Shot();
    // World x to pixel column, with the camera at x = 0: -2.5 gives 540 - 300 = 240.
    auto px = [](float x) { return static_cast<int>(540 + x * 120); };
    EXPECT_TRUE(Near(p.At(px(-2.5f), 960 - 240), Color::Hex(0x222244)));  // a dash
    EXPECT_TRUE(Near(p.At(px(-1.5f), 960 - 240), kSky));                  // a gap
    EXPECT_TRUE(Near(p.At(px(-0.5f), 960 - 240), Color::Hex(0x222244)));  // a dash
    EXPECT_TRUE(Near(p.At(px(0.5f), 960 - 240), kSky));
    // The round ends stay inside the dash: the whole gap is open.
    EXPECT_TRUE(Near(p.At(px(-2.1f), 960 - 240), Color::Hex(0x222244)));
    // With a half width of 0.25, a round cap added beyond the dash end at -2 would reach -1.75 and
    // ink this point.
    EXPECT_TRUE(Near(p.At(px(-1.9f), 960 - 240), kSky));
    EXPECT_TRUE(Near(p.At(px(-1.1f), 960 - 240), kSky));

    // The material colour multiplies in.
    lr->dashLength = 0.0f;
    // A dash length of 0 means a solid line again, even though gapLength is still 1. The line is
    // made white below so that the product is the material colour alone.
    lr->materialColor = Color{1, 0, 0, 1};
    lr->startColor = lr->endColor = Color{1, 1, 1, 1};
    EXPECT_TRUE(Near(Shot().At(540, 960 - 240), Color{1, 0, 0, 1}));
}

// A half-transparent zig-zag is evenly see-through: its joins, where the
// pieces of the stroke overlap, are no darker than the rest.
TEST_F(RenderTest, TranslucentLinesKeepAnEvenOpacity) {
    // On white, one coat of 50% black leaves a channel near 127, and a second coat on top would
    // leave about 64.
    camera->backgroundColor = Color{1, 1, 1, 1};
    auto* lr = scene().CreateObject("Hint")->AddComponent<LineRenderer>();
    std::vector<Vec3> pts;
    // 41 points from x = -3 to 3, alternating between 0.4 and -0.4. The step of 0.15 is half the
    // stroke width, so neighbouring pieces overlap heavily, which is where a double coat would
    // show.
    for (int i = 0; i <= 40; ++i) pts.push_back({-3.0f + 0.15f * i, (i % 2 ? 0.4f : -0.4f), 0});
    lr->SetPositions(pts);
    lr->startWidth = lr->endWidth = 0.3f;
    lr->startColor = lr->endColor = Color{0, 0, 0, 0.5f};
    Picture p = Shot();
    int covered = 0, darker = 0;
    // The stroke reaches about 0.4 + 0.15 units up and down, or 66 pixels, and 378 sideways, so
    // this window holds it with some margin.
    for (int y = 960 - 90; y < 960 + 90; ++y)
        for (int x = 540 - 400; x < 540 + 400; ++x) {
            Rgba8 c = p.At(x, y);
            if (c.r < 200) ++covered;
            if (c.r < 118) ++darker;  // darker than a single coat of 50% black on white
        }
    // Proves that the line was drawn; without it, an empty picture would pass the next check too.
    EXPECT_GT(covered, 20000);
    EXPECT_EQ(darker, 0);
}

// Adds a canvas to the scene and camera of RenderTest. The tests read canvas units as pixels of
// the default 1080 x 1920 shot, with y growing downwards.
class WidgetRenderTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        canvas = MakeCanvas();
    }
    GameObject* canvas = nullptr;
};

TEST_F(WidgetRenderTest, FillAmountsCutTheImage) {
    const Color green = Color::Hex(0x2A9D8F);
    struct Case {
        FillMethod method;
        float amount;
        Vec2 filled, empty;  // canvas points inside a 400 x 400 image at (340, 760)
    };
    // The probes sit 10 units either side of the cut: 0.25 of 400 puts it at x = 440, tested at
    // 430 and 450. Vertical fills from the bottom, so the filled probe at 970 is below the cut at
    // 960.
    const Case cases[] = {
        {FillMethod::Horizontal, 0.5f, {340 + 190, 960}, {340 + 210, 960}},
        {FillMethod::Horizontal, 0.25f, {340 + 90, 900}, {340 + 110, 900}},
        {FillMethod::Vertical, 0.5f, {540, 760 + 210}, {540, 760 + 190}},
        {FillMethod::Radial360, 0.25f, {540 + 100, 960 - 100}, {540 - 100, 960 - 100}},  // 12 to 3 o'clock
        {FillMethod::Radial360, 0.75f, {540 - 100, 960 + 100}, {540 - 100, 960 - 100}},
    };
    // Spans 340..740 by 760..1160, so its centre, the pivot of the radial fills, is the middle of
    // the view at (540, 960).
    Image* img = MakeImage("Bar", canvas, {0, 0}, {340, 760}, {400, 400}, green);
    for (const Case& c : cases) {
        // A failure shows the method in the tens and the amount in the decimals.
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.amount);
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        Picture p = Shot();
        EXPECT_TRUE(Near(p.At(static_cast<int>(c.filled.x), static_cast<int>(c.filled.y)), green));
        EXPECT_TRUE(Near(p.At(static_cast<int>(c.empty.x), static_cast<int>(c.empty.y)), kSky));
    }
    // Counter-clockwise radial fills from 12 o'clock towards 9.
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.25f;
    img->fillClockwise = false;
    Picture p = Shot();
    // The mirror image of the clockwise quarter above: upper left filled, upper right empty.
    EXPECT_TRUE(Near(p.At(540 - 100, 960 - 100), green));
    EXPECT_TRUE(Near(p.At(540 + 100, 960 - 100), kSky));
}

TEST_F(WidgetRenderTest, ShapesFillTheirOwnOutlines) {
    const Color ink = Color::Hex(0x264653);
    struct Case {
        ImageShape shape;
        // Offsets have y downwards, so (0, -120) is above the centre. The image reaches 150 each
        // way.
        Vec2 in, out;  // offsets from the centre of a 300 x 300 image
    };
    // The same corner point (145, 145) is inside Rect and outside RoundedRect: the corner arc is
    // centred on (90, 90) with radius 60, and the point is 77.8 from there. For Circle, (110, 110)
    // is 155.6 out, just past the radius of 150.
    const Case cases[] = {
        {ImageShape::Rect, {145, 145}, {155, 0}},
        {ImageShape::RoundedRect, {140, 0}, {145, 145}},
        {ImageShape::Circle, {0, 145}, {110, 110}},
        {ImageShape::Star, {0, -120}, {100, -100}},  // a point at the top, no ink between points
        {ImageShape::Heart, {-70, -60}, {0, -130}},  // a lobe, and the dip between the lobes
    };
    Image* img = MakeImage("Shape", canvas, {0.5f, 0.5f}, {0, 0}, {300, 300}, ink);
    // Set for all the shapes; the Rect case thereby also checks that a plain rectangle ignores it.
    img->cornerRadius = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        img->shape = c.shape;
        Picture p = Shot();
        EXPECT_TRUE(Near(p.At(540 + static_cast<int>(c.in.x), 960 + static_cast<int>(c.in.y)), ink));
        EXPECT_TRUE(Near(p.At(540 + static_cast<int>(c.out.x), 960 + static_cast<int>(c.out.y)), kSky));
    }
    // The coin is golden even when its colour is white.
    img->shape = ImageShape::Coin;
    img->color = Color{1, 1, 1, 1};
    Rgba8 face = Shot().At(540 + 60, 960 + 60);
    // Loose bounds on each channel, not one exact colour. Plain white would fail on blue, which
    // would be 255.
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 150);
    EXPECT_LT(face.b, 120);
}

TEST_F(WidgetRenderTest, WidgetsDrawParentsFirstAndCanvasesByOrder) {
    const Color back = Color::Hex(0xFFFFFF), front = Color::Hex(0xF4A261), over = Color::Hex(0x000000);
    Image* parent = MakeImage("Parent", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400}, back);
    MakeImage("Child", parent->gameObject(), {0.5f, 0.5f}, {0, 0}, {200, 200}, front);
    Picture p = Shot();
    EXPECT_TRUE(Near(p.At(540, 960), front));
    // 150 to the right is past the child's half width of 100 but within the parent's 200.
    EXPECT_TRUE(Near(p.At(540 + 150, 960), back));
    // A canvas with a higher order covers it, though made later or earlier.
    GameObject* top = MakeCanvas("Top", 3);
    MakeImage("Cover", top, {0.5f, 0.5f}, {0, 0}, {100, 100}, over);
    // 5 against Top's 3 brings the older canvas forward; setting it back to 0 below puts Top in
    // front again.
    canvas->GetComponent<Canvas>()->sortingOrder = 5;
    EXPECT_TRUE(Near(Shot().At(540, 960), front));
    canvas->GetComponent<Canvas>()->sortingOrder = 0;
    EXPECT_TRUE(Near(Shot().At(540, 960), over));
    // Interface widgets draw over every world sprite.
    Sprite(ShapeKind::Box, {0, 0}, {8, 8}, Color{1, 0, 0, 1}, "UI", 1000);
    // The sprite is a red box 960 pixels wide, on the UI layer with a huge order, and would hide
    // the centre if sorting layers applied across the two kinds.
    EXPECT_TRUE(Near(Shot().At(540, 960), over));
}

TEST_F(WidgetRenderTest, TextDrawsCrispInkInsideItsRectAndAlignsIt) {
    // Centred in the view, the rect covers x from 90 to 990 and y from 860 to 1060, the numbers
    // used in the checks below.
    RectTransform* rt = MakeWidget("Label", canvas, {0.5f, 0.5f}, {0, 0}, {900, 200});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = "Level 12";
    t->fontSize = 96;
    t->color = Color{1, 1, 1, 1};
    Rgba8 sky = ToRgba8(kSky);
    Picture p = Shot();
    int ink = p.CountDifferent(sky, 90, 860, 990, 1060);
    EXPECT_GT(ink, 5000);
    // Looks above and below the rect, leaving 10 rows of slack on each side. Both counts must be
    // zero, as a count cannot be negative.
    EXPECT_EQ(p.CountDifferent(sky, 0, 0, 1080, 850) + p.CountDifferent(sky, 0, 1070, 1080, 1920), 0);
    // Crisp: most ink pixels are fully white, not a blur of greys.
    int solid = 0;
    for (int y = 860; y < 1060; ++y)
        for (int x = 90; x < 990; ++x) {
            Rgba8 c = p.At(x, y);
            if (c.r > 245 && c.g > 245 && c.b > 245) ++solid;
        }
    EXPECT_GT(solid, ink / 2);

    // Centred by default; left and right alignment move the ink to the rect's edges.
    auto [lo, hi] = p.InkColumns(sky, 860, 1060);
    // The middle between the first and last ink columns, compared with the view's centre column.
    EXPECT_NEAR((lo + hi) / 2.0, 540.0, 6.0);
    t->alignment = TextAlign::Left;
    auto left = Shot().InkColumns(sky, 860, 1060);
    EXPECT_NEAR(left.first, 90, 14);  // the glyph's side bearing
    t->alignment = TextAlign::Right;
    auto right = Shot().InkColumns(sky, 860, 1060);
    EXPECT_NEAR(right.second, 990, 14);

    // Bigger type, more ink; a faded label none.
    t->alignment = TextAlign::Center;
    t->fontSize = 48;
    int smallInk = Shot().CountDifferent(sky, 90, 860, 990, 1060);
    // Half the font size gives about a quarter of the ink, so three times the small label must
    // still fall short of the large one.
    EXPECT_LT(smallInk * 3, ink);
    EXPECT_GT(smallInk, 500);
    t->color.a = 0.0f;
    EXPECT_EQ(Shot().CountDifferent(sky, 0, 0, 1080, 1920), 0);
}

TEST_F(WidgetRenderTest, RichTextColoursItsRuns) {
    RectTransform* rt = MakeWidget("Label", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 200});
    Text* t = rt->gameObject()->AddComponent<Text>();
    // Must be on for the colour tag to be read as markup.
    t->richText = true;
    t->fontSize = 120;
    t->text = "<color=#FF0000>MMM</color>";
    Picture p = Shot();
    int red = 0;
    for (int y = 860; y < 1060; ++y)
        for (int x = 40; x < 1040; ++x) {
            Rgba8 c = p.At(x, y);
            // Only nearly pure red counts, so blended edge pixels are left out of the total.
            if (c.r > 230 && c.g < 40 && c.b < 40) ++red;
        }
    EXPECT_GT(red, 3000);
}

TEST_F(WidgetRenderTest, ScrollListCellsAreClippedToTheList) {
    // The view covers x from 240 to 840 and y from 400 to 900, so five rows of 100 fit exactly.
    RectTransform* view = MakeWidget("List", canvas, {0, 0}, {240, 400}, {600, 500});
    auto* list = view->gameObject()->AddComponent<ScrollList>();
    struct Source : ScrollListDataSource {
        int GetNumberOfCells() override { return 50; }
        float GetCellSize(int) override { return 100; }
        void SetCellView(GameObject*, int) override {}
    } source;
    // Builds one cell under the parent it is handed and stretches it to fill that parent. Solid
    // black makes covered pixels easy to tell from sky.
    list->cellFactory = [this](GameObject* parent) {
        GameObject* cell = scene().CreateObject("Cell", parent);
        cell->AddComponent<RectTransform>()->StretchToParent();
        cell->AddComponent<Image>()->color = Color{0, 0, 0, 1};
        return cell;
    };
    list->dataSource = &source;
    // Comes after the factory and the source are set, since the list needs both to build its
    // cells, and before scrolling to a place in them.
    list->ReloadData();
    list->SetScrollPosition(50);  // the first row sticks out 50 above the view
    Picture p = Shot();
    EXPECT_TRUE(Near(p.At(540, 410), Color{0, 0, 0, 1}));
    // The first row spans 350 to 450 after scrolling, so row 380 would be black if the list did
    // not clip at 400.
    EXPECT_TRUE(Near(p.At(540, 380), kSky));
    // Likewise at the bottom: the sixth row spans 850 to 950, and only its part above 900 may
    // show.
    EXPECT_TRUE(Near(p.At(540, 910), kSky));
}

TEST_F(WidgetRenderTest, APictureOfTheSceneShowsInARawImage) {
    const Color red = Color::Hex(0xE63946);
    // Larger than the 9 x 16 units in view, so the whole texture comes out red.
    Sprite(ShapeKind::Box, {0, 0}, {20, 20}, red);
    RenderOptions worldOnly;
    worldOnly.drawInterface = false;
    std::shared_ptr<RenderTexture> pic = RenderSceneToTexture(108, 192, worldOnly);
    // Fatal on failure, because the lines below use the pointer.
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Width(), 108);
    // With the sprite gone, red in the next shot can only come from the texture, which keeps its
    // picture.
    scene().DestroyImmediate(scene().FindByName("Sprite"));
    RectTransform* rt = MakeWidget("Thumb", canvas, {0, 0}, {0, 0}, {216, 384});
    rt->gameObject()->AddComponent<RawImage>()->texture = pic;
    Picture p = Shot();
    EXPECT_TRUE(Near(p.At(100, 200), red));
    EXPECT_TRUE(Near(p.At(600, 1000), kSky));

    // An Image shows the same picture, cut by its fill amount.
    rt->gameObject()->SetActive(false);
    // The thumbnail was switched off first because it covers (150, 200) too and would hide what
    // this image draws.
    Image* img = MakeImage("Picture", canvas, {0, 0}, {0, 0}, {400, 400});
    img->texture = pic;
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    p = Shot();
    // Half of 400 cuts the picture at x = 200: 150 is inside the filled part and 250 is past it.
    EXPECT_TRUE(Near(p.At(150, 200), red));
    EXPECT_TRUE(Near(p.At(250, 200), kSky));
}

// The same scene through a real window (under Xvfb in CI) and through the
// offscreen path: the same picture, give or take anti-aliasing.
TEST_F(RenderTest, AWindowShowsTheSamePictureAsTheOffscreenPath) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    Window window;
    if (!window.Open("Inkshield test", 270, 480, false)) GTEST_SKIP() << "no window could be opened";
    ASSERT_EQ(Screen::width(), static_cast<int>(window.viewRect().w));
    Sprite(ShapeKind::Circle, {1, 2}, {3, 3}, Color::Hex(0xE63946));
    Sprite(ShapeKind::RoundedBox, {-1, -3}, {4, 2}, Color::Hex(0x2A9D8F))->cornerRadius = 0.5f;
    GameObject* c = MakeCanvas();
    MakeImage("Panel", c, {0.5f, 0}, {0, 100}, {800, 200}, Color::Hex(0xFFC93C))->shape = ImageShape::RoundedRect;

    std::vector<std::uint32_t> win;
    int ww = 0, wh = 0;
    ASSERT_TRUE(window.CaptureFrame(win, ww, wh));
    Picture off = Shot(ww, wh);
    ASSERT_EQ(off.px.size(), win.size());
    auto differs = [](Rgba8 a, Rgba8 b) {
        return std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40;
    };
    // Edges may be smoothed a little differently by the two rasterisers:
    // compare the pixels away from any edge of the offscreen picture.
    int bad = 0, compared = 0;
    for (int y = 1; y < wh - 1; ++y)
        for (int x = 1; x < ww - 1; ++x) {
            Rgba8 o = off.At(x, y);
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) edge = differs(o, off.At(x + dx, y + dy));
            if (edge) continue;
            ++compared;
            if (differs(o, UnpackRgba(win[static_cast<std::size_t>(y * ww + x)]))) ++bad;
        }
    EXPECT_GT(compared, ww * wh * 9 / 10);
    // The two frames of a failure stay for a look in the working folder (the
    // build folder under ctest), not in the system's temporary folder.
    EXPECT_LT(bad, compared / 500) << bad << " of " << compared
                                   << " pixels differ: see window_frame.png and offscreen_frame.png in "
                                   << std::filesystem::current_path().string();
    if (bad >= compared / 500) {
        SavePng("window_frame.png", win, ww, wh);
        SavePng("offscreen_frame.png", off.px, ww, wh);
    }
    window.Close();
}

// A window wider than 9:16 letterboxes the view left and right; pointer
// positions arrive in view pixels, so a click lands on the button under it.
TEST_F(RenderTest, AWindowFeedsThePointerInViewPixels) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    Window window;
    if (!window.Open("Inkshield test", 300, 480, false)) GTEST_SKIP() << "no window could be opened";
    Rect view = window.viewRect();
    int pw = window.canvas()->Width(), ph = window.canvas()->Height();
    EXPECT_NEAR(view.h, static_cast<float>(ph), 0.5f);
    EXPECT_NEAR(view.w, ph * 9.0f / 16.0f, 1.0f);
    EXPECT_NEAR(view.x, (pw - view.w) / 2.0f, 1.0f);
    EXPECT_EQ(Screen::width(), static_cast<int>(view.w));
    EXPECT_EQ(Screen::height(), static_cast<int>(view.h));

    GameObject* c = MakeCanvas();
    Image* img = MakeImage("Play", c, {0.5f, 0.5f}, {0, 0}, {400, 200});
    int clicks = 0;
    img->gameObject()->AddComponent<Button>()->AddListener([&] { ++clicks; });
    Engine::Get().onPollDevice = [&] { window.PollEvents(); };

    int ww = 0, wh = 0;
    SDL_GetWindowSize(window.handle(), &ww, &wh);
    auto push = [&](Uint32 type, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = static_cast<int>(fx * ww);
        e.button.y = static_cast<int>(fy * wh);
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEBUTTONDOWN, 0.5f, 0.5f);
    Frames(1);
    Vec2 p = Input::mousePosition();
    EXPECT_NEAR(p.x, view.w / 2.0f, 2.0f);
    EXPECT_NEAR(p.y, view.h / 2.0f, 2.0f);
    EXPECT_TRUE(Input::GetMouseButton());
    push(SDL_MOUSEBUTTONUP, 0.5f, 0.5f);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // The letterbox is not the view: a click there is off the left edge.
    push(SDL_MOUSEBUTTONDOWN, 0.01f, 0.5f);
    Frames(1);
    EXPECT_LT(Input::mousePosition().x, 0.0f);

    // Resizing the window re-fits the view.
    SDL_SetWindowSize(window.handle(), 600, 480);
    for (int i = 0; i < 20 && window.canvas()->Width() != 600; ++i) {
        SDL_Delay(10);
        Frames(1);
    }
    if (window.canvas()->Width() == 600) {
        Frames(1);
        EXPECT_NEAR(window.viewRect().x, (600 - 270) / 2.0f, 1.0f);
        EXPECT_EQ(Screen::width(), 270);
    }

    // Escape and a phone's back key ask to go back; what that closes, and
    // whether the game quits, is the game's to decide (it asks first).
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SDL_Event back{};
        back.type = SDL_KEYDOWN;
        back.key.keysym.sym = key;
        SDL_PushEvent(&back);
        Frames(1);
        EXPECT_TRUE(Input::TakeBack()) << key;
        EXPECT_FALSE(Input::TakeBack()) << key;
    }
    EXPECT_FALSE(Engine::Get().quitRequested());
    Engine::Get().onPollDevice = nullptr;
    window.Close();
}

}  // namespace
}  // namespace ink
