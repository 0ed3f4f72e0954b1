// The guide a level shows before its first line: level 1's hand drawing a
// line over the dog, and the caption that opens each new idea of the game,
// played headless in the shipped level scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/attempt.h"
#include "common/ui_localized_text.h"
#include "core/game_constant.h"
#include "hud/shipped_level_scene.h"
#include "level/bee_cellular.h"
#include "level/drawing_manager.h"
#include "level/level.h"
#include "level/level_guide.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/font.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace game::test {
namespace {

class LevelGuideTest : public ShippedLevelScene {
  protected:
    static LevelGuide* Guide() { return scene().FindObjectOfType<LevelGuide>(true); }
    static ink::GameObject* Dog() { return GameController::instance->currentLevel->dogList.front().get(); }
    static ink::Vec2 Screen(ink::Vec2 world) { return ink::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}); }
    // The caption's label and the phrase it names.
    static UILocalizedText* Caption(LevelGuide* g) {
        return g && g->captionLabel ? g->captionLabel->GetComponent<UILocalizedText>() : nullptr;
    }
    static int StrokePoints() {
        auto* dm = scene().FindObjectOfType<DrawingManager>(true);
        return dm && dm->pathLineRenderer ? dm->pathLineRenderer->positionCount() : 0;
    }
    static std::string English(const std::string& term) {
        const ink::Translation* t = ink::Localization::Translate(term, "English");
        return t ? t->text : "";
    }
};

TEST_F(LevelGuideTest, LevelOneShowsAHandDrawingALineOverTheDogAgainAndAgainUntilTheLineIsReleased) {
    // The player starts the hint stroke at 4 s, after the hand's first loop.
    Open(1, R"([{"t": 4.0, "draw": "hint"}])");
    Frame();
    LevelGuide* guide = Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->gameObject()->name(), "guide");
    ASSERT_TRUE(guide->hand);
    ASSERT_TRUE(guide->trail);
    const ink::Vec2 dog = Dog()->position().xy();
    float left = INFINITY, right = -INFINITY, top = -INFINITY;
    int longestLine = 0, restarts = 0;
    float lastLoop = guide->loopTime();
    while (ink::Time::time() < 3.9f) {
        Frame();
        if (guide->loopTime() < lastLoop) ++restarts;
        lastLoop = guide->loopTime();
        if (!guide->hand->activeInHierarchy()) continue;
        const ink::Vec2 tip = guide->hand->position().xy();
        left = std::min(left, tip.x);
        right = std::max(right, tip.x);
        top = std::max(top, tip.y);
        longestLine = std::max(longestLine, guide->trail->positionCount());
        // The line it leaves ends under its fingertip.
        // (While it draws: pressed down, the line not fading.)
        if (guide->trail->positionCount() > 1 && guide->trail->tint.a == 1.0f &&
            guide->hand->localScale().x == LevelGuide::kPressedScale)
            EXPECT_LT(ink::Distance(guide->trail->positions().back().xy(), tip), 1e-3f);
    }
    EXPECT_LT(left, dog.x - 1.0f) << "the hand starts beside the dog";
    EXPECT_GT(right, dog.x + 1.0f) << "and ends on its other side";
    EXPECT_GT(top, dog.y + 0.8f) << "over the dog's head";
    EXPECT_EQ(longestLine, static_cast<int>(guide->gesture.size())) << "the whole line was drawn";
    EXPECT_EQ(restarts, 1) << "the loop starts over";
    UILocalizedText* caption = Caption(guide);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Term, "Guide/Draw");
    EXPECT_EQ(guide->captionLabel->text, English("Guide/Draw"));
    EXPECT_TRUE(guide->captionLabel->gameObject()->activeInHierarchy()) << "the caption is shown";
    EXPECT_EQ(guide->captionLabel->stateTint.a, 1.0f);

    // The finger goes down: the hand and its line step aside at once.
    ASSERT_TRUE(RunUntil([] { return ink::Input::GetMouseButton(0); }, 1.0f));
    const float pressedAt = ink::Time::time();
    Frame();
    EXPECT_FALSE(guide->hand->activeSelf());
    EXPECT_EQ(guide->trail->positionCount(), 0);
    EXPECT_TRUE(guide->gameObject()->activeInHierarchy()) << "the caption stays while the line is drawn";
    // (Once the caption has had its time to fade.)
    ASSERT_TRUE(RunUntil(
        [pressedAt] {
            return ink::Input::GetMouseButton(0) && StrokePoints() > 3 &&
                   ink::Time::time() - pressedAt > LevelGuide::kCaptionFadeSeconds;
        },
        2.0f));
    EXPECT_FALSE(guide->hand->activeSelf()) << "nor does it come back while the stroke goes on";
    // The caption turns faint, so the stroke is seen where it crosses it.
    EXPECT_FLOAT_EQ(guide->captionLabel->stateTint.a, LevelGuide::kCaptionDrawingAlpha);
    EXPECT_FLOAT_EQ(guide->captionBubble->GetComponent<ink::Image>()->stateTint.a, LevelGuide::kCaptionDrawingAlpha);
    // Released: play starts and the guide is gone.
    ASSERT_TRUE(RunUntil([] { return GameController::instance->currentState == GameController::PLAYING; }, 3.0f));
    Frame();
    EXPECT_FALSE(guide->gameObject()->activeInHierarchy());
    EXPECT_EQ(scene().FindByName("guide"), nullptr) << "no guide object shows in play";
}

TEST_F(LevelGuideTest, TheHandsLoopPressesAtTheFirstPointRunsAlongTheLineAndRests) {
    Open(1);
    Frame();
    LevelGuide* g = Guide();
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->gesture.size(), 10u);
    using G = LevelGuide;
    const float press = G::kAppearSeconds, draw = press + G::kPressSeconds, lift = draw + G::kDrawSeconds;
    const float fade = lift + G::kLiftSeconds, rest = fade + G::kFadeSeconds;
    EXPECT_NEAR(rest + G::kRestSeconds, G::LoopSeconds(), 1e-5f);
    EXPECT_EQ(g->PoseAt(0.0f).handAlpha, 0.0f) << "it glides in";
    EXPECT_EQ(g->PoseAt(press + 0.01f).tip, g->gesture.front());
    EXPECT_GE(g->PoseAt(press + 0.05f).ripple, 0.0f) << "a ripple where it presses";
    EXPECT_LT(g->PoseAt(press + 0.05f).handScale, 1.0f);
    EXPECT_LT(g->PoseAt(draw + 0.01f).ripple, 0.0f);
    EXPECT_LT(ink::Distance(g->PoseAt(lift - 1e-4f).tip, g->gesture.back()), 0.01f);
    float drawn = 0.0f;
    for (float t = draw + 1e-3f; t < lift; t += 0.02f) {
        G::Pose p = g->PoseAt(t);
        EXPECT_GE(p.drawn, drawn) << "at " << t;
        drawn = p.drawn;
        EXPECT_EQ(p.tip, g->PointAlong(p.drawn));
        EXPECT_EQ(p.lineAlpha, 1.0f);
    }
    EXPECT_GT(g->PoseAt(fade + 0.01f).handAlpha, 0.9f);
    EXPECT_LT(g->PoseAt(rest - 0.01f).handAlpha, 0.05f);
    EXPECT_EQ(g->PoseAt(rest + 0.01f).lineAlpha, 0.0f);
    for (float t : {0.1f, 0.8f, 1.5f, 2.4f, 3.0f}) {
        G::Pose a = g->PoseAt(t), b = g->PoseAt(t + G::LoopSeconds());
        EXPECT_LT(ink::Distance(a.tip, b.tip), 1e-4f) << t;
        EXPECT_NEAR(a.drawn, b.drawn, 1e-4f) << t;
    }
    EXPECT_EQ(g->PointAlong(0.0f), g->gesture.front());
    EXPECT_EQ(g->PointAlong(1.0f), g->gesture.back());
}

// Nothing of a guide is solid and nothing of it takes a touch: a stroke
// drawn right through its caption and over its hand is drawn as anywhere.
TEST_F(LevelGuideTest, TheGuideTakesNoTouchAndNothingOfItIsSolid) {
    Open(1);
    Frames(60);
    LevelGuide* guide = Guide();
    ASSERT_NE(guide, nullptr);
    std::vector<ink::Collider2D*> colliders;
    guide->gameObject()->GetComponentsInChildren<ink::Collider2D>(colliders, true);
    std::vector<ink::Rigidbody2D*> bodies;
    guide->gameObject()->GetComponentsInChildren<ink::Rigidbody2D>(bodies, true);
    EXPECT_TRUE(colliders.empty());
    EXPECT_TRUE(bodies.empty());
    auto* label = guide->captionLabel->GetComponent<ink::RectTransform>();
    ASSERT_NE(label, nullptr);
    const ink::Vec2 captionCentre = label->ScreenCenter();
    const ink::Vec2 bubbleEdge =
        captionCentre + ink::Vec2{guide->captionBubble->sizeDelta.x * 0.45f, 0.0f} * (ink::Screen::width() / 1080.0f);
    ASSERT_TRUE(guide->hand->activeInHierarchy());
    for (ink::Vec2 at : {captionCentre, bubbleEdge, Screen(guide->hand->position().xy())})
        EXPECT_FALSE(ink::UI::IsOverAnyWidget(at)) << "a press at " << at.x << ", " << at.y << " is taken";
    // A stroke from the caption's left end to its right end, at its height,
    // then down over the hand's arch to the ground beside the dog.
    const ink::Vec2 c = ink::Camera::main()->ScreenToWorldPoint(captionCentre).xy();
    const std::vector<ink::Vec2> stroke = {{c.x - 3.0f, c.y}, {c.x + 3.0f, c.y}, {1.3f, -2.7f}, {1.5f, -3.6f}};
    InputScript script;
    for (const ScriptEvent& e : TraceStroke(stroke, ink::Time::time() + 0.1f)) script.Add(e);
    script_ = std::move(script);
    ASSERT_TRUE(RunUntil([] { return GameController::instance->currentState == GameController::PLAYING; }, 5.0f));
    EXPECT_GT(StrokePoints(), 60) << "the stroke was drawn all the way through the guide";
}

// The line the hand draws on level 1 is a line that wins it with three
// stars, drawn at a finger's pace: a newcomer who copies it is told "a
// short line earns three stars" and gets them.
TEST_F(LevelGuideTest, TheLineTheHandDrawsWinsLevelOneWithThreeStars) {
    Open(1);
    Frame();
    LevelGuide* guide = Guide();
    ASSERT_NE(guide, nullptr);
    float length = 0.0f;
    for (std::size_t i = 1; i < guide->gesture.size(); ++i)
        length += ink::Distance(guide->gesture[i - 1], guide->gesture[i]);
    // Over the whole draw of the hand's own loop.
    StrokePace pace;
    pace.speed = length / LevelGuide::kDrawSeconds;
    InputScript script;
    for (const ScriptEvent& e : TraceStroke(guide->gesture, 0.5f, pace)) script.Add(e);
    script_ = std::move(script);
    ASSERT_TRUE(RunUntil(PanelShown, 16.0f)) << "the guide's line did not win level 1";
    EXPECT_EQ(GameConstant::StarsOf(1), 3) << "the guide's line of " << StrokePoints() << " points";
}

// Every guide's caption, in every language, fits its bubble in at most two
// lines at (nearly) its full size: a newcomer reads it at a glance.
TEST_F(LevelGuideTest, EveryCaptionReadsAtFullSizeInEveryLanguage) {
    Open(1);
    Frames(2);
    LevelGuide* guide = Guide();
    ASSERT_NE(guide, nullptr);
    const ink::Text& label = *guide->captionLabel;
    const ink::Vec2 box = label.GetComponent<ink::RectTransform>()->sizeDelta;
    int seen = 0;
    for (const std::string& term : ink::Localization::Terms("English")) {
        if (term.rfind("Guide/", 0) != 0) continue;
        for (const ink::LanguageEntry& lang : ink::Localization::Languages()) {
            const ink::Translation* t = ink::Localization::Translate(term, lang.name);
            ASSERT_NE(t, nullptr) << term << " in " << lang.name;
            ink::Text probe;
            probe.text = t->text;
            probe.fontSize = label.fontSize;
            probe.bold = label.bold;
            probe.wrap = label.wrap;
            probe.bestFit = label.bestFit;
            probe.lineSpacing = label.lineSpacing;
            probe.font = ink::Font::ForLanguage(&lang);
            EXPECT_GE(probe.FittedSize(box.x, box.y), label.fontSize * 0.9f)
                << term << " (" << lang.name << ") \"" << t->text << "\" is shrunk to fit";
            ++seen;
        }
    }
    EXPECT_EQ(seen, 11 * static_cast<int>(ink::Localization::Languages().size()));
}

struct IdeaCase {
    int level;
    const char* term;
    bool hand;  // the guide also draws a line
};

// The first level of each new idea opens with a caption that names what to
// watch for there; no other level has a guide.
TEST_F(LevelGuideTest, EveryNewIdeaOpensWithItsCaptionAndNoOtherLevelHasAGuide) {
    const IdeaCase cases[] = {
        {1, "Guide/Draw", true},         {6, "Guide/TwoDogs", false},       {12, "Guide/Spider", false},
        {13, "Guide/SpikedBall", false}, {14, "Guide/Glass", false},        {15, "Guide/Fan", false},
        {16, "Guide/Bomb", false},       {17, "Guide/Balloon", false},      {18, "Guide/Log", false},
        {29, "Guide/Perch", false},      {154, "Guide/HiveBetween", false},
    };
    std::set<int> withGuide;
    for (const IdeaCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        withGuide.insert(c.level);
        Open(c.level);
        Frames(30);
        LevelGuide* guide = Guide();
        ASSERT_NE(guide, nullptr);
        ASSERT_EQ(scene().FindByName("guide"), guide->gameObject()) << "the HUD finds it by its name";
        EXPECT_EQ(guide->gesture.size() >= 2, c.hand);
        EXPECT_EQ(guide->hand->activeInHierarchy(), c.hand);
        UILocalizedText* caption = Caption(guide);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->Term, c.term);
        EXPECT_FALSE(English(c.term).empty()) << c.term << " is in the English table";
        EXPECT_EQ(guide->captionLabel->text, English(c.term));
        std::vector<ink::Collider2D*> colliders;
        guide->gameObject()->GetComponentsInChildren<ink::Collider2D>(colliders, true);
        EXPECT_TRUE(colliders.empty());
        // The caption is on screen, below the HUD's top bar, and covers no dog and no hive.
        auto* bubble = guide->captionBubble.get();
        ASSERT_TRUE(bubble->gameObject()->activeInHierarchy());
        ink::Rect r = bubble->CanvasRect();
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.w, 1080.0f);
        EXPECT_GT(r.y, 400.0f) << "under the top bar, the clock and the hint button";
        EXPECT_LT(r.y + r.h, 1920.0f - 200.0f) << "above the banner";
        std::vector<ink::GameObject*> pieces;
        for (auto& d : GameController::instance->currentLevel->dogList) pieces.push_back(d.get());
        for (BeeCellular* hive : scene().FindObjectsOfType<BeeCellular>()) pieces.push_back(hive->gameObject());
        for (ink::GameObject* p : pieces) {
            const ink::Vec2 s = Screen(p->position().xy()) / (ink::Screen::width() / 1080.0f);
            EXPECT_FALSE(s.x > r.x && s.x < r.x + r.w && s.y > r.y - 40.0f && s.y < r.y + r.h + 40.0f)
                << "the caption covers " << p->name();
        }
        // A bare tap starts play: the caption goes.
        ScriptEvent tap;
        tap.kind = ScriptEvent::Kind::TapAt;
        tap.t = ink::Time::time() + 0.05f;
        tap.pos = kBareTapPoint;
        Add(tap);
        ASSERT_TRUE(RunUntil([] { return GameController::instance->currentState == GameController::PLAYING; }, 2.0f));
        Frame();
        EXPECT_FALSE(guide->gameObject()->activeInHierarchy());
    }
    // Every other level: no guide in its asset.
    for (int n = 1; n <= GameConstant::MAX_LEVEL; ++n) {
        const ink::Json* level = ink::Assets::Load(GameConstant::LevelAssetPath(n));
        ASSERT_NE(level, nullptr) << n;
        bool found = false;
        for (const ink::Json& child : level->value("children", ink::Json::array()))
            found |= child.value("name", "") == "guide";
        EXPECT_EQ(found, withGuide.count(n) > 0) << "level " << n;
    }
}

}  // namespace
}  // namespace game::test
