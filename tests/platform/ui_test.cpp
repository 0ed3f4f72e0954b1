// Interface widgets: layout, hit testing, buttons, input fields and the
// recycling scroll list, driven through Input and engine frames.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "platform/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/camera.h"
#include "platform/graphics/line_renderer.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget_lookup.h"
#include "ui_fixture.h"

namespace ink {

// A tap handler that assets can name.
class UiTestTapCounter : public Component {
  public:
    int hits = 0;
    // Has the plain no-argument form that the registration below binds to a name, so an asset's
    // onClick can call it.
    void Hit() { ++hits; }
};
// Assets use the registered strings, not the C++ names: the type is "TestTapCounter" and the
// handler "Hit". The JSON in the binding test must match both.
INK_COMPONENT(UiTestTapCounter, "TestTapCounter") { r.Method("Hit", &UiTestTapCounter::Hit); }

namespace {

using testing_ui::EngineFixture;
using testing_ui::ExpectRectNear;

// Adds nothing to the engine fixture, but gives the widget tests a suite name and the button and
// scroll list fixtures a common base.
class UiTest : public EngineFixture {};

// The cases fill this by position, so the order of the fields matters: five vectors of the same
// type would swap without a compile error.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect want;
};

// One widget directly under a 1080 x 1920 canvas.
TEST_F(UiTest, LayoutFollowsAnchorsPivotAndSizeDelta) {
    // The size is the anchor span plus sizeDelta, and the pivot point sits at the anchor plus the
    // position, with y growing downwards. For "pivot off the anchor" the anchor is (270, 1440),
    // the pivot point (280, 1420), and pivot x = 1 puts the left edge at 280 - 100 = 180. For "top
    // bar" the width is 1080 - 100 = 980 and the left edge 540 - 490 = 50.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}},
        {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {970, 1860, 100, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"top bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}, {50, 50, 980, 200}},
        {"pivot off the anchor", {0.25f, 0.75f}, {0.25f, 0.75f}, {1, 0}, {10, -20}, {100, 60}, {180, 1420, 100, 60}},
        {"stretched, shifted", {0.5f, 0}, {1, 1}, {0, 0}, {5, 0}, {0, -100}, {545, 0, 540, 1820}},
    };
    // The widgets of all cases pile up as siblings under one canvas, which is harmless because a
    // rect depends on its parents and not on its siblings.
    GameObject* canvas = MakeCanvas();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = scene().CreateObject(c.what, canvas);
        auto* rt = go->AddComponent<RectTransform>();
        // The fields are set one by one because the fixture's MakeWidget uses a single anchor for
        // both corners and the pivot, which cannot express a stretched widget.
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        ExpectRectNear(rt->CanvasRect(), c.want);
    }
}

TEST_F(UiTest, NestedRectsLayOutInsideTheirParentAndScaleAboutThePivot) {
    GameObject* canvas = MakeCanvas();
    // MakeWidget uses its anchor as the pivot too, so {0, 0} places the panel by its top-left
    // corner.
    RectTransform* panel = MakeWidget("Panel", canvas, {0, 0}, {100, 200}, {400, 300});
    ExpectRectNear(panel->CanvasRect(), {100, 200, 400, 300});
    GameObject* fillGo = scene().CreateObject("Fill", panel->gameObject());
    auto* fill = fillGo->AddComponent<RectTransform>();
    // A margin of 10 on each side takes 20 off both dimensions: 400 x 300 becomes 380 x 280.
    fill->StretchToParent(10);
    ExpectRectNear(fill->CanvasRect(), {110, 210, 380, 280});
    // The panel's top-right corner is (500, 200). The offset moves the badge's own top-right
    // corner to (495, 205), so its left edge is at 495 - 40 = 455.
    RectTransform* badge = MakeWidget("Badge", panel->gameObject(), {1, 0}, {-5, 5}, {40, 20});
    ExpectRectNear(badge->CanvasRect(), {455, 205, 40, 20});
    // An object without a RectTransform passes the rect through.
    GameObject* group = scene().CreateObject("Group", panel->gameObject());
    // The group adds no offset, so the widget starts at the panel's corner (100, 200).
    RectTransform* inGroup = MakeWidget("InGroup", group, {0, 0}, {0, 0}, {10, 10});
    ExpectRectNear(inGroup->CanvasRect(), {100, 200, 10, 10});

    // Scaling the panel by 2 about its centre (300, 350) scales the children with it.
    panel->pivot = {0.5f, 0.5f};
    // With the pivot now in the middle, the position has to become the panel's centre, 100 + 200
    // and 200 + 150, or the panel would move before it is scaled.
    panel->anchoredPosition = {300, 350};
    panel->gameObject()->SetLocalScale(2.0f);
    ExpectRectNear(panel->CanvasRect(), {-100, 50, 800, 600});
    // Each corner moves to twice its distance from (300, 350). The fill's left edge goes from 110
    // to 300 - 2 * 190 = -80 and its top from 210 to 350 - 2 * 140 = 70. The badge's left edge
    // goes from 455 to 300 + 2 * 155 = 610.
    ExpectRectNear(fill->CanvasRect(), {-80, 70, 760, 560});
    ExpectRectNear(badge->CanvasRect(), {610, 60, 80, 40});
}

TEST_F(UiTest, ScreenPointsScaleWithTheView) {
    // Half the design size in both directions, so one canvas unit is half a pixel. The fixture's
    // TearDown restores the size for later tests.
    Screen::SetSize(540, 960);
    GameObject* canvas = MakeCanvas();
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->ScaleToScreen(), 0.5f);
    RectTransform* rt = MakeWidget("W", canvas, {0, 0}, {100, 200}, {200, 100});
    // The canvas centre is (200, 250), which is (100, 125) on the screen. The widget covers x 50
    // to 150 and y 100 to 150 there, and the points below lie one pixel inside or outside those
    // edges.
    Vec2 c = rt->ScreenCenter();
    EXPECT_NEAR(c.x, 100.0f, 1e-3f);
    EXPECT_NEAR(c.y, 125.0f, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({51, 101}));
    EXPECT_TRUE(rt->ContainsScreenPoint({149, 149}));
    EXPECT_FALSE(rt->ContainsScreenPoint({49, 120}));
    EXPECT_FALSE(rt->ContainsScreenPoint({100, 151}));
}

TEST_F(UiTest, TurnedWidgetHitTestsItsTurnedShape) {
    GameObject* canvas = MakeCanvas();
    // A 400 x 40 bar through the centre, turned a quarter turn: now tall and thin.
    RectTransform* bar = MakeWidget("Bar", canvas, {0.5f, 0.5f}, {0, 0}, {400, 40});
    bar->gameObject()->AddComponent<Image>();
    bar->gameObject()->SetLocalRotation(90.0f);
    // 150 above the centre is inside the turned bar, which reaches 200 up and down, though the
    // unturned bar reached only 20. The point 150 to the side is the reverse.
    EXPECT_TRUE(bar->ContainsScreenPoint({540, 960 - 150}));
    EXPECT_FALSE(bar->ContainsScreenPoint({540 + 150, 960}));
    // For a turned widget the rect is the upright box around it: the sides swap to 40 x 400, and
    // the corner is (540 - 20, 960 - 200).
    ExpectRectNear(bar->CanvasRect(), {520, 760, 40, 400}, 0.05f);
    // Positive angles turn counter-clockwise as the player sees it: the
    // bar's right end rises.
    bar->gameObject()->SetLocalRotation(30.0f);
    // A point 150 along the bar at 30 degrees is about 130 across and 75 up, and up means a
    // smaller y. The mirrored point below the centre tells the two directions of turning apart.
    EXPECT_TRUE(bar->ContainsScreenPoint({540 + 130, 960 - 75}));
    EXPECT_FALSE(bar->ContainsScreenPoint({540 + 130, 960 + 75}));
}

TEST_F(UiTest, RaycastFindsTheTopmostTargetAcrossWidgetsAndCanvases) {
    GameObject* top = MakeCanvas("Top", 5);  // made first, drawn last
    GameObject* base = MakeCanvas("Base", 0);
    Image* back = MakeImage("Back", base, {0.5f, 0.5f}, {0, 0}, {600, 600});
    // Within one canvas the later sibling is drawn on top, so the front image wins where the two
    // overlap.
    Image* front = MakeImage("Front", base, {0.5f, 0.5f}, {0, 0}, {300, 300});
    Vec2 centre{540, 960};
    EXPECT_EQ(UI::RaycastTopmost(centre), front);
    // 200 to the right is beyond the front image's half width of 150 but within the back image's
    // 300.
    EXPECT_EQ(UI::RaycastTopmost({540 + 200, 960}), back);
    front->raycastTarget = false;
    EXPECT_EQ(UI::RaycastTopmost(centre), back);
    Image* overlay = MakeImage("Overlay", top, {0.5f, 0.5f}, {0, 0}, {100, 100}, Color{0, 0, 0, 0});
    EXPECT_EQ(UI::RaycastTopmost(centre), overlay);  // invisible blockers still block
    // Deactivating the object and, below, disabling only the component both take an image out of
    // the search, so the next one down is found.
    overlay->gameObject()->SetActive(false);
    EXPECT_EQ(UI::RaycastTopmost(centre), back);
    back->SetEnabled(false);
    EXPECT_EQ(UI::RaycastTopmost(centre), nullptr);
    // Nothing covers this corner, so the result is null rather than the canvas.
    EXPECT_EQ(UI::RaycastTopmost({5, 5}), nullptr);
}

TEST_F(UiTest, PointerOverUiHookSeesRaycastTargetsOfEnabledCanvases) {
    GameObject* canvas = MakeCanvas();
    Image* img = MakeImage("Img", canvas, {0, 0}, {0, 0}, {200, 200});
    // A move is only queued here; it reaches Input at the start of the next frame, so a frame has
    // to run before the check.
    Move({100, 100});
    Frames(1);
    EXPECT_TRUE(Input::IsPointerOverUI());
    Move({500, 500});
    Frames(1);
    EXPECT_FALSE(Input::IsPointerOverUI());
    Move({100, 100});
    Frames(1);
    // No frame runs between this change and the check, so the hook has to look at the widgets when
    // asked and not at an answer stored during the frame.
    img->raycastTarget = false;
    EXPECT_FALSE(Input::IsPointerOverUI());
    // Made a target again so that the disabled canvas alone accounts for the next false.
    img->raycastTarget = true;
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(Input::IsPointerOverUI());
}

// Puts one button of 300 x 120 in the middle of the canvas, covering x 390 to 690 and y 900 to
// 1020, with a listener that counts clicks. The tests aim at (540, 960), its centre.
class ButtonTest : public UiTest {
  protected:
    void SetUp() override {
        // The engine has to be running first, because the canvas and the button are made in its
        // scene.
        UiTest::SetUp();
        canvas = MakeCanvas();
        image = MakeImage("Play", canvas, {0.5f, 0.5f}, {0, 0}, {300, 120});
        button = image->gameObject()->AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
    }
    // Plain pointers into the scene, which owns the objects. They hold until TearDown shuts the
    // engine down.
    GameObject* canvas = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, TapInsideClicksOnceOnRelease) {
    Down({540, 960});
    Frames(1);
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(clicks, 0);
    // The look goes into stateTint, apart from the image's own colour, so release can go back to
    // plain white without remembering a colour.
    EXPECT_EQ(image->stateTint, button->pressedTint);  // the pressed look
    Frames(3);                                         // held
    EXPECT_EQ(clicks, 0);
    Up({540, 960});
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(image->stateTint, (Color{1, 1, 1, 1}));
    // Later frames without input must not bring a second click from the same release.
    Frames(5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressesThatDoNotBelongToTheButtonDoNotClick) {
    struct Case {
        const char* what;
        Vec2 down, up;
    };
    // Both points miss the button by a clear margin: x = 740 is past its right edge at 690, and y
    // = 1060 is past its bottom edge at 1020.
    const Case cases[] = {
        {"down outside", {540 + 200, 960}, {540, 960}},
        {"released outside", {540, 960}, {540, 960 + 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Down(c.down);
        Frames(1);
        // The pointer travels in a frame of its own, so the release comes at a place the pointer
        // has already reached.
        Move(c.up);
        Frames(1);
        Up(c.up);
        Frames(1);
        // The count is not reset between cases; zero after each one means that no case so far has
        // clicked.
        EXPECT_EQ(clicks, 0);
    }
}

TEST_F(ButtonTest, APressClicksOnlyWhenItLiftsOverTheButtonThatTookIt) {
    // Between the press and the release, on the button's centre.
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        int clicks;
    };
    // Made after the button and larger than it, so once active it lies on top. It starts hidden so
    // that the press can reach the button.
    GameObject* cover = MakeImage("Cover", canvas, {0.5f, 0.5f}, {0, 0}, {800, 800})->gameObject();
    cover->SetActive(false);
    // The first case is the control: the same steps with nothing in between do click, so the zeros
    // of the others come from what happened meanwhile.
    const Case cases[] = {
        {"nothing happens", [] {}, 1},
        {"a widget comes up over the button", [cover] { cover->SetActive(true); }, 0},
        {"the interface changes under the finger", [] { Input::Settle(); }, 0},
    };
    // The click count runs on through the cases, so each one compares the difference from the
    // count before it.
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the cover that an earlier case left showing, or the next press would never
        // reach the button.
        cover->SetActive(false);
        Frames(30);  // apart from the last release
        Down({540, 960});
        Frames(2);
        // Stops the test if the press was not taken, since a missing click would then prove
        // nothing.
        ASSERT_TRUE(button->pressed());
        // Queued with the device events, so the change happens at the start of a frame, between
        // those of the press and the release.
        Queue(c.meanwhile);
        Frames(1);
        Up({540, 960});
        Frames(1);
        EXPECT_EQ(clicks - before, c.clicks);
        EXPECT_FALSE(button->pressed());
        before = clicks;
    }
}

TEST_F(ButtonTest, APressedButtonSinksAndComesBackUp) {
    auto* rt = image->GetComponent<RectTransform>();
    Down({540, 960});
    // Six frames, 0.1 s, are enough for the sinking to get within half a unit of its end; the
    // release gets the same time to come back.
    Frames(6);
    Rect pressed = rt->CanvasRect();
    // CanvasRect includes the object's scale, so it shows the sunken size although sizeDelta stays
    // the same.
    EXPECT_NEAR(pressed.w, 300 * button->pressedScale, 0.5f);
    EXPECT_NEAR(pressed.h, 120 * button->pressedScale, 0.5f);
    EXPECT_NEAR(pressed.Center().x, 540, 0.01f);  // about its pivot
    Up({540, 960});
    Frames(6);
    // Back at full size, the corner is (540 - 150, 960 - 60).
    ExpectRectNear(rt->CanvasRect(), {390, 900, 300, 120}, 0.5f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableIgnoresTapsAndLooksDisabled) {
    button->interactable = false;
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    // Tap runs two frames, which gives the button time to put on its disabled look.
    EXPECT_EQ(image->stateTint, button->disabledTint);
    // Setting the flag back is enough: the next tap clicks, with nothing to rebuild or to register
    // again.
    button->interactable = true;
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ACoveringWidgetTakesThePressButALabelInsideDoesNot) {
    // A label child (not a raycast target) and an icon child (a target) both
    // pass the press to the button; a sibling panel on top blocks it.
    RectTransform* label = MakeWidget("Label", image->gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 120});
    label->gameObject()->AddComponent<Text>()->text = "Play";
    // Anchor and pivot are both at the middle of the left edge, so the icon covers x 390 to 450
    // and its centre is (420, 960).
    Image* icon = MakeImage("Icon", image->gameObject(), {0, 0.5f}, {0, 0}, {60, 60});
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    // The ray hits the icon, which has no button of its own, so the press goes up to the button on
    // its parent.
    Tap(icon->GetComponent<RectTransform>()->ScreenCenter());
    EXPECT_EQ(clicks, 2);
    // A sibling of the button and not a child, so a press that lands on it has no button above it
    // to go to.
    MakeImage("Popup", canvas, {0.5f, 0.5f}, {0, 0}, {800, 800});
    Tap({540, 960});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PressedAndDisabledLooksReachTheArtInsideTheButton) {
    // A chunky button: an invisible hit area over a face and a label; a small
    // nested button keeps its own look.
    image->color = Color{0, 0, 0, 0};
    // Same size as the hit area and made as its child, so it is the art the player sees while the
    // parent takes the press.
    Image* face = MakeImage("Face", image->gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 120});
    RectTransform* labelRt = MakeWidget("Label", image->gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 120});
    Text* label = labelRt->gameObject()->AddComponent<Text>();
    Image* badge = MakeImage("Badge", image->gameObject(), {1, 0}, {0, 0}, {40, 40});
    // A button of its own makes this child a boundary: the outer button's tints must stop here.
    badge->gameObject()->AddComponent<Button>();
    // Leaves the press to the parent, whose image is a raycast target even at alpha 0.
    face->raycastTarget = false;
    // x = 440 is inside the outer button and well away from the badge in the top-right corner,
    // which starts at x = 650.
    Down({540 - 100, 960});
    Frames(1);
    EXPECT_EQ(face->stateTint, button->pressedTint);
    EXPECT_EQ(label->stateTint, button->pressedTint);
    EXPECT_EQ(badge->stateTint, (Color{1, 1, 1, 1}));
    Up({540 - 100, 960});
    Frames(1);
    EXPECT_EQ(face->stateTint, (Color{1, 1, 1, 1}));
    button->interactable = false;
    // The disabled look is applied during a frame, not at the moment the flag changes.
    Frames(1);
    EXPECT_EQ(face->stateTint, button->disabledTint);
    EXPECT_EQ(label->stateTint, button->disabledTint);
    EXPECT_EQ(badge->stateTint, (Color{1, 1, 1, 1}));
}

TEST_F(ButtonTest, AssetBindingsCallRegisteredHandlersOfTheTarget) {
    // The binding finds its target through the id "mgr", written "@mgr", and not through the
    // object's name. The same handler is listed twice on purpose, so that one tap must give two
    // hits.
    Json j = Json::parse(R"({
        "name": "Root", "components": [{"type": "Canvas"}],
        "children": [
            {"name": "Manager", "id": "mgr", "components": [{"type": "TestTapCounter"}]},
            {"name": "HintButton",
             "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "anchoredPosition": [0, 0], "sizeDelta": [200, 200]},
                {"type": "Image", "shape": "RoundedRect", "color": "#FFC93C"},
                {"type": "Button", "onClick": [
                    {"target": "@mgr", "component": "TestTapCounter", "method": "Hit"},
                    {"target": "@mgr", "component": "TestTapCounter", "method": "Hit"}]}]}
        ]})");
    // Errors collect across loads, so the list is emptied first and the check below concerns this
    // asset alone.
    Assets::ClearErrors();
    GameObject* root = Assets::InstantiateJson(j, scene(), nullptr, "test");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(Assets::Errors().empty());
    auto* counter = root->Find("Manager")->GetComponent<UiTestTapCounter>();
    // The button covers 200 x 200 from the top-left corner, so this is its centre.
    Tap({100, 100});
    EXPECT_EQ(counter->hits, 2);

    // A handler the component does not have is an asset error, not a crash.
    Json bad = Json::parse(R"({"name": "B", "components": [{"type": "Button", "onClick": [
        {"target": "@x", "component": "TestTapCounter", "method": "Nope"}]}]})");
    // The capture has to exist before the load, because the message is written while the asset is
    // being built.
    LogCapture log;
    Assets::InstantiateJson(bad, scene(), nullptr, "bad");
    EXPECT_TRUE(log.ContainsSubstring("no tap handler \"Nope\""));
}

TEST_F(ButtonTest, FindWidgetScreenCenterLocatesButtonsByName) {
    auto c = FindWidgetScreenCenter("Play");
    // An assert, because the lines below dereference the optional.
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->x, 540, 1e-3);
    EXPECT_NEAR(c->y, 960, 1e-3);
    Tap(*c);
    EXPECT_EQ(clicks, 1);
    // A widget that cannot be seen is reported as not found, just like a name that does not exist.
    image->gameObject()->SetActive(false);
    EXPECT_FALSE(FindWidgetScreenCenter("Play").has_value());
    EXPECT_FALSE(FindWidgetScreenCenter("Nothing").has_value());
}

// Every interface and rendering component can be written in an asset with
// all of its fields, and the values arrive.
TEST_F(UiTest, AssetsBuildEveryComponentWithItsFields) {
    // Fields are written in their asset forms: colours as hex text or as arrays, enums by name,
    // references as "@" and an id. "anchor" with "size" and "stretch" are short forms of the
    // longer rect fields, and the rects checked below show what they expand to.
    Json j = Json::parse(R"({
        "name": "Root", "children": [
          {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 6, "backgroundColor": "#112233"}]},
          {"name": "Sprite", "components": [{"type": "SpriteRenderer", "shape": "RoundedBox", "size": [2, 1],
             "cornerRadius": 0.2, "points": [[0, 0], [1, 0], [0, 1]], "offset": [0.5, 0], "rotation": 15,
             "color": "#FF0000", "outlineWidth": 0.05, "outlineColor": "#000000", "sortingLayer": "Character",
             "sortingOrder": 4, "flipX": true, "tint": [1, 1, 1, 0.5], "visible": true}]},
          {"name": "Line", "components": [{"type": "LineRenderer", "useWorldSpace": false, "startWidth": 0.2,
             "endWidth": 0.1, "startColor": "#00FF00", "endColor": "#0000FF", "materialColor": "#FFFFFF",
             "dashLength": 0.3, "gapLength": 0.2, "loop": true, "sortingLayer": "Effects", "sortingOrder": 2,
             "positions": [[0, 0], [1, 1, 0], [2, 0]]}]},
          {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 3, "referenceResolution": [1080, 1920]}],
           "children": [
             {"name": "Img", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                "anchoredPosition": [0, 10], "sizeDelta": [-20, 100]},
               {"type": "Image", "color": "#FFC93C", "raycastTarget": false, "shape": "Lock", "cornerRadius": 12,
                "fillMethod": "Radial360", "fillAmount": 0.3, "fillClockwise": false, "outlineWidth": 2,
                "outlineColor": "#00000040", "preserveAspect": true, "shadowOffset": [0, 8],
                "shadowColor": "#00000033", "shadowSoftness": 6},
               {"type": "Button", "interactable": false, "pressedTint": [0.5, 0.5, 0.5, 1],
                "disabledTint": [0.2, 0.2, 0.2, 1], "pressedScale": 0.9, "onClick": []},
               {"type": "AudioSource", "clip": "button", "volume": 0.5, "loop": true, "playOnAwake": false,
                "isMusic": false, "mute": true}]},
             {"name": "Raw", "components": [{"type": "RectTransform", "anchor": [0.5, 0.5], "size": [50, 60]},
               {"type": "RawImage", "color": "#FFFFFF", "raycastTarget": true, "texturePath": ""}]},
             {"name": "Label", "id": "label", "components": [{"type": "RectTransform", "stretch": 8},
               {"type": "Text", "text": "Hi", "color": "#2B2D42", "fontSize": 40, "bold": true, "richText": true,
                "alignment": "BottomRight", "outlineWidth": 2, "outlineColor": "#FFFFFF", "wrap": false,
                "bestFit": true, "shadowOffset": [0, 3], "shadowColor": "#00000055", "lineSpacing": 1.2,
                "tabularDigits": true, "raycastTarget": false}]},
             {"name": "Field", "components": [{"type": "RectTransform"},
               {"type": "InputField", "text": "12", "placeholder": "Code", "characterLimit": 6, "digitsOnly": true,
                "textComponent": "@label"}]},
             {"name": "List", "components": [{"type": "RectTransform"},
               {"type": "ScrollList", "cellPrefab": "UI/Cell", "spacing": 8, "decelerationRate": 0.2,
                "paddingTop": 4, "paddingBottom": 6}]}]},
          {"name": "Skin", "components": [{"type": "SkeletonAnimation", "startAnimation": "idle",
             "sortingLayer": "Foreground", "sortingOrder": 7, "timeScale": 1.5,
             "animations": {"idle": {"duration": 2, "loop": false, "tracks": []}}}]}
        ]})");
    Assets::ClearErrors();
    GameObject* root = Assets::InstantiateJson(j, scene(), nullptr, "every-field");
    ASSERT_NE(root, nullptr);
    // Reports each error with its own message, so a field that is not accepted can be told from
    // the test's output.
    for (const AssetError& e : Assets::Errors()) ADD_FAILURE() << e.Message();

    auto* cam = root->Find("Cam")->GetComponent<Camera>();
    EXPECT_EQ(cam->orthographicSize, 6.0f);
    EXPECT_EQ(cam->backgroundColor, Color::Hex(0x112233));
    auto* sr = root->Find("Sprite")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->shape, ShapeKind::RoundedBox);
    EXPECT_EQ(sr->points.size(), 3u);
    EXPECT_EQ(sr->sortingLayer, "Character");
    EXPECT_TRUE(sr->flipX);
    EXPECT_EQ(sr->tint.a, 0.5f);
    auto* lr = root->Find("Line")->GetComponent<LineRenderer>();
    EXPECT_EQ(lr->positionCount(), 3);
    EXPECT_FALSE(lr->useWorldSpace);
    EXPECT_TRUE(lr->loop);
    EXPECT_EQ(lr->gapLength, 0.2f);
    // The canvas is kept because the widgets are looked up through it rather than from the root.
    GameObject* cv = root->Find("Canvas");
    EXPECT_EQ(cv->GetComponent<Canvas>()->sortingOrder, 3);
    auto* img = cv->Find("Img")->GetComponent<Image>();
    EXPECT_EQ(img->shape, ImageShape::Lock);
    EXPECT_EQ(img->fillMethod, FillMethod::Radial360);
    EXPECT_FALSE(img->fillClockwise);
    EXPECT_EQ(img->shadowOffset, (Vec2{0, 8}));
    // Stretched across the width: 1080 - 20 = 1060 wide, centred on x = 540, so the left edge is
    // at 10.
    ExpectRectNear(cv->Find("Img")->GetComponent<RectTransform>()->CanvasRect(), {10, 10, 1060, 100});
    EXPECT_EQ(cv->Find("Img")->GetComponent<Button>()->pressedScale, 0.9f);
    EXPECT_FALSE(cv->Find("Img")->GetComponent<Button>()->interactable);
    EXPECT_TRUE(cv->Find("Img")->GetComponent<AudioSource>()->mute);
    // The single "anchor" sets the pivot too, which centres the widget: 540 - 25 = 515 and 960 -
    // 30 = 930.
    ExpectRectNear(cv->Find("Raw")->GetComponent<RectTransform>()->CanvasRect(), {515, 930, 50, 60});
    auto* label = cv->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->alignment, TextAlign::BottomRight);
    EXPECT_TRUE(label->bestFit);
    // A margin of 8 on all sides leaves 1080 - 16 by 1920 - 16.
    ExpectRectNear(cv->Find("Label")->GetComponent<RectTransform>()->CanvasRect(), {8, 8, 1064, 1904});
    auto* field = cv->Find("Field")->GetComponent<InputField>();
    // The asset names the object by its id, and the field ends up holding that object's Text
    // component.
    EXPECT_EQ(field->textComponent.get(), label);
    EXPECT_EQ(field->characterLimit, 6);
    auto* list = cv->Find("List")->GetComponent<ScrollList>();
    EXPECT_EQ(list->cellPrefab.path, "UI/Cell");
    EXPECT_EQ(list->paddingBottom, 6.0f);
    auto* skin = root->Find("Skin")->GetComponent<SkeletonAnimation>();
    EXPECT_TRUE(skin->HasAnimation("idle"));
    EXPECT_FALSE(skin->animations["idle"].loop);
    EXPECT_EQ(skin->timeScale, 1.5f);

    // Unknown shape names are errors that name the choices.
    Json bad = Json::parse(R"({"name": "B", "components": [{"type": "Image", "shape": "Blob"}]})");
    LogCapture log;
    Assets::InstantiateJson(bad, scene(), nullptr, "bad");
    // Fixes the names and their order up to Lock; a shape added or moved among them needs this
    // text changed too.
    EXPECT_TRUE(log.ContainsSubstring("expected one of Rect, RoundedRect, Circle, Star, Heart, Coin, Lock"));
}

TEST_F(UiTest, InputFieldTakesTypedTextWhileFocused) {
    GameObject* canvas = MakeCanvas();
    Image* box = MakeImage("Field", canvas, {0.5f, 0.5f}, {0, 0}, {600, 100});
    RectTransform* labelRt = MakeWidget("Label", box->gameObject(), {0.5f, 0.5f}, {0, 0}, {600, 100});
    Text* label = labelRt->gameObject()->AddComponent<Text>();
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->textComponent = label;
    field->placeholder = "Code";
    field->digitsOnly = true;
    field->characterLimit = 4;
    std::vector<std::string> ended;
    field->onEndEdit = [&](const std::string& s) { ended.push_back(s); };
    // The label gets the placeholder during a frame, so one has to run before the label is read.
    Frames(1);
    EXPECT_EQ(label->text, "Code");
    EXPECT_LT(label->stateTint.a, 1.0f);  // the placeholder is dimmed

    // Text that arrives without focus is dropped and not kept for later: the same string fed after
    // the tap gives "123" and not "123123".
    Queue([] { Input::FeedText("12ab3"); });
    Frames(1);
    EXPECT_EQ(field->text, "");  // not focused yet
    Tap({540, 960});
    EXPECT_TRUE(field->focused());
    Queue([] { Input::FeedText("12ab3"); });
    Frames(1);
    // The letters are left out one by one and the digits around them kept; the input is not
    // refused as a whole.
    EXPECT_EQ(field->text, "123");
    // Three of the four places are taken, so the 4 goes in and the 5, 6 and 7 are lost.
    Queue([] { Input::FeedText("4567"); });
    Frames(1);
    EXPECT_EQ(field->text, "1234");  // the limit
    Queue([] { Input::FeedKeyDown(Key::Backspace); });
    Frames(1);
    EXPECT_EQ(field->text, "123");
    // Enter takes the focus away and hands the finished text to onEndEdit.
    Queue([] { Input::FeedKeyDown(Key::Enter); });
    Frames(1);
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, (std::vector<std::string>{"123"}));
    EXPECT_EQ(label->text, "123");

    // A tap elsewhere ends editing too.
    Tap({540, 960});
    EXPECT_TRUE(field->focused());
    // The field covers x 240 to 840 and y 910 to 1010, so this tap misses it.
    Tap({50, 50});
    EXPECT_FALSE(field->focused());
    // Ending by a tap reports as well, even though the text did not change this time.
    EXPECT_EQ(ended.size(), 2u);
}

// --- scroll list ---

class Rows : public ScrollListDataSource {
  public:
    // Gives n rows of one height h, which lets the tests work out positions by multiplying.
    explicit Rows(int n, float h) : n_(n), h_(h) {}
    int GetNumberOfCells() override { return n_; }
    float GetCellSize(int) override { return h_; }
    void SetCellView(GameObject* cell, int dataIndex) override {
        // Keyed by the cell object, so a recycled cell's entry is overwritten by the row it now
        // shows.
        shown[cell] = dataIndex;
        // Counts each filling, including those of recycled cells, so a test can tell a refill from
        // a cell left alone.
        ++fills;
    }
    std::map<GameObject*, int> shown;  // what each cell was last filled with
    int fills = 0;

  private:
    int n_;
    float h_;
};

// Sets up a list of 1000 rows with its own cell factory, so the number of cells made can be
// compared with the number of rows.
class ScrollListTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        // A 600 x 500 view at (240, 400); rows of 100.
        RectTransform* view = MakeWidget("List", canvas, {0, 0}, {240, 400}, {600, 500});
        // Alpha 0 keeps the view unseen while its image can still be hit by the pointer.
        view->gameObject()->AddComponent<Image>()->color = Color{1, 1, 1, 0};
        list = view->gameObject()->AddComponent<ScrollList>();
        // Stands in for a cell template. The cell is made under the parent the list passes in, and
        // the count goes up before anything else, so no cell escapes it.
        list->cellFactory = [this](GameObject* parent) {
            ++made;
            GameObject* cell = scene().CreateObject("Cell", parent);
            cell->AddComponent<RectTransform>()->StretchToParent();
            cell->AddComponent<Image>();
            return cell;
        };
        // The list works from a pointer to the fixture's own rows, which outlive it because
        // TearDown ends the engine before the fixture is destroyed.
        list->dataSource = &rows;
        list->ReloadData();
    }
    // Every visible cell shows the row it claims and sits at that row's place.
    void ExpectCellsMatchRows() {
        for (const auto& v : list->VisibleCells()) {
            EXPECT_EQ(rows.shown[v.cell], v.dataIndex);
            Rect r = v.cell->GetComponent<RectTransform>()->CanvasRect();
            // The view's top is at 400. At scroll 12345, row 123 sits at 400 + 12300 - 12345 =
            // 355, so 45 of its 100 units are above the view.
            EXPECT_NEAR(r.y, 400 + v.dataIndex * 100.0f - list->scrollPosition(), 0.01f);
            EXPECT_NEAR(r.h, 100.0f, 0.01f);
            EXPECT_NEAR(r.x, 240.0f, 0.01f);
            EXPECT_NEAR(r.w, 600.0f, 0.01f);
        }
    }
    Rows rows{1000, 100};
    ScrollList* list = nullptr;
    int made = 0;
};

TEST_F(ScrollListTest, AThousandRowsUseOnlyTheCellsThatFitTheView) {
    EXPECT_NEAR(list->contentHeight(), 100000.0f, 0.5f);
    // Five rows fill the view and a sixth shows when the list stops between rows; the bound leaves
    // room for one spare cell.
    EXPECT_LE(made, 7);
    auto vis = list->VisibleCells();
    ASSERT_EQ(vis.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(vis[static_cast<std::size_t>(i)].dataIndex, i);
    ExpectCellsMatchRows();

    // Scroll in steps through the whole list: no more cells are ever made.
    for (float y = 0; y <= 99500; y += 37.5f) list->SetScrollPosition(y);
    EXPECT_LE(made, 7);
    // The list's own count agrees with the factory's, so cells are reused and not destroyed and
    // made again.
    EXPECT_EQ(list->cellObjectCount(), made);

    // The view spans 12345 to 12845, which cuts through rows 123 and 128.
    list->SetScrollPosition(12345);
    // The list of cells is fetched again after each scroll, since the earlier copy names the rows
    // of the old position.
    vis = list->VisibleCells();
    ASSERT_EQ(vis.size(), 6u);  // rows 123 (partly) to 128 (partly)
    EXPECT_EQ(vis.front().dataIndex, 123);
    EXPECT_EQ(vis.back().dataIndex, 128);
    ExpectCellsMatchRows();

    // Row 998 starts at 99800, but the last position that still fills the view is 99500.
    list->JumpToDataIndex(998);  // clamps to the end
    EXPECT_NEAR(list->scrollPosition(), 100000.0f - 500.0f, 0.5f);
    EXPECT_EQ(list->VisibleCells().back().dataIndex, 999);
    ExpectCellsMatchRows();
}

TEST_F(ScrollListTest, CellsOutsideTheViewAreClippedFromHitTests) {
    // Row 0 now spans y 350 to 450, while the view begins at 400.
    list->SetScrollPosition(50);
    // Row 0 is half scrolled out above the view: its hidden half takes no tap.
    auto vis = list->VisibleCells();
    ASSERT_EQ(vis.front().dataIndex, 0);
    Image* cell0 = vis.front().cell->GetComponent<Image>();
    EXPECT_EQ(UI::RaycastTopmost({540, 420}), cell0);
    // y = 380 is inside the cell's rect but above the view, so the clipping alone keeps the cell
    // from being hit.
    EXPECT_NE(UI::RaycastTopmost({540, 380}), cell0);
}

TEST_F(ScrollListTest, DragScrollsWithTheFingerAndFlingCoastsToAStop) {
    Vec2 p{540, 800};
    Down(p);
    Frames(1);
    // Ten steps of 30 take the finger from 800 to 500, inside the view all the way, one step a
    // frame so that the list can measure a speed.
    for (int i = 0; i < 10; ++i) {
        p.y -= 30;  // finger moves up: content scrolls down the list
        Move(p);
        Frames(1);
    }
    EXPECT_TRUE(list->dragging());
    // Once the finger has moved past the drag threshold the content follows it exactly.
    EXPECT_NEAR(list->scrollPosition(), 300.0f, 0.01f);
    Up(p);
    Frames(1);
    float atRelease = list->scrollPosition();
    // 30 units a frame is 1800 a second; the low bound leaves room for smoothing and for the first
    // slowing down.
    EXPECT_GT(list->velocity(), 500.0f);
    Frames(30);
    float later = list->scrollPosition();
    EXPECT_GT(later, atRelease + 100.0f);  // coasting
    // Ten seconds, after which the speed must be exactly zero and not just small, so that the
    // position no longer changes.
    Frames(600);
    float stopped = list->scrollPosition();
    EXPECT_EQ(list->velocity(), 0.0f);
    Frames(10);
    EXPECT_EQ(list->scrollPosition(), stopped);
    EXPECT_LE(made, 7);
    ExpectCellsMatchRows();
}

TEST_F(ScrollListTest, DraggingACellButtonScrollsInsteadOfClicking) {
    int clicks = 0;
    // The buttons go on the cells visible now, one to a row, and share one counter.
    for (const auto& v : list->VisibleCells()) v.cell->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
    // The view starts at 400, so y = 450 is the middle of row 0.
    Tap({540, 450});
    EXPECT_EQ(clicks, 1);
    Vec2 p{540, 450};
    Down(p);
    Frames(1);
    // Four moves of 2 add up to 8 units, which has to stay below the drag threshold and still
    // count as a tap.
    for (int i = 0; i < 4; ++i) {
        p.y += 2;  // small jitter: still a tap
        Move(p);
        Frames(1);
    }
    Up(p);
    Frames(1);
    EXPECT_EQ(clicks, 2);
    p = {540, 800};
    Down(p);
    Frames(1);
    // The content follows the finger by 200 units, so it lifts over the same cell it pressed. The
    // position would allow a click; the drag is what has to cancel it.
    for (int i = 0; i < 5; ++i) {
        p.y -= 40;
        Move(p);
        Frames(1);
    }
    Up(p);
    Frames(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_GT(list->scrollPosition(), 100.0f);
}

// Cells made from a template asset keep its horizontal layout (here a
// 20-unit margin on each side) and are filled through the data source.
TEST_F(UiTest, ScrollListMakesCellsFromItsTemplate) {
    // The template is read from the test data folder; without it the list has no cells to make, so
    // the test stops here.
    ASSERT_TRUE(Assets::SetRoot(INK_TEST_DATA "/ui"));
    Assets::ClearErrors();
    GameObject* canvas = MakeCanvas();
    RectTransform* view = MakeWidget("List", canvas, {0, 0}, {0, 0}, {600, 450});
    auto* list = view->gameObject()->AddComponent<ScrollList>();
    list->cellPrefab = Prefab{"Cells/Row"};
    // The gap adds to the row height, so rows start 110 apart.
    list->spacing = 10;
    struct Captions : ScrollListDataSource {
        int GetNumberOfCells() override { return 300; }
        float GetCellSize(int) override { return 100; }
        void SetCellView(GameObject* cell, int i) override {
            // Captions count from 1 while the data index counts from 0, so row 41 reads "Level
            // 42".
            cell->Find("Caption")->GetComponent<Text>()->text = "Level " + std::to_string(i + 1);
        }
    } source;
    list->dataSource = &source;
    list->ReloadData();
    EXPECT_LE(list->cellObjectCount(), 6);  // 450 / 110 rows fit, plus the part rows
    // Puts the top of row 41 exactly at the top of the view, which makes it the first visible
    // cell.
    list->SetScrollPosition(110.0f * 41);
    auto vis = list->VisibleCells();
    ASSERT_FALSE(vis.empty());
    EXPECT_EQ(vis.front().dataIndex, 41);
    EXPECT_EQ(vis.front().cell->Find("Caption")->GetComponent<Text>()->text, "Level 42");
    // The view starts at (0, 0), so the template's margins show directly: x = 20 and 600 - 2 * 20
    // = 560 wide.
    ExpectRectNear(vis.front().cell->GetComponent<RectTransform>()->CanvasRect(), {20, 0, 560, 100});
    EXPECT_LE(list->cellObjectCount(), 6);
    EXPECT_TRUE(Assets::Errors().empty());
}

TEST_F(ScrollListTest, ReloadKeepsThePositionAndRefillsCells) {
    // 2000 is an exact multiple of the row height, so exactly five rows, 20 to 24, are visible.
    list->SetScrollPosition(2000);
    int fillsBefore = rows.fills;
    list->ReloadData();
    EXPECT_NEAR(list->scrollPosition(), 2000.0f, 0.01f);
    // Reloading fills each visible cell once more although its row is the same, because the data
    // behind it may have changed.
    EXPECT_EQ(rows.fills, fillsBefore + 5);
    EXPECT_EQ(list->VisibleCells().front().dataIndex, 20);
    ExpectCellsMatchRows();
}

}  // namespace
}  // namespace ink
