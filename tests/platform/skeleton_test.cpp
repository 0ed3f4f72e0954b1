// Skeletal animation: eases, keyframe sampling, looping, posing bones
// relative to their rest pose, sorting of the skin's parts, and the asset
// format of animations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "ui_fixture.h"

namespace ink {
namespace {

using testing_ui::EngineFixture;

// The table holds eases whose values at a quarter and a half are known in closed form. Out-back is
// checked apart from it, since its curve leaves the 0 to 1 range on the way.
TEST(EaseTest, EasesStartAtZeroEndAtOneAndBendAsNamed) {
    struct Case {
        Ease ease;
        float atQuarter, atHalf;
    };
    // The in-out rows squeeze the in curve into the first half at half height: InOutQuad at 0.25
    // is (2 * 0.25)² / 2 = 0.125. Step stays at 0 for the whole interval and reaches 1 only at t =
    // 1, which the end check in the loop covers.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InSine, 1.0f - std::cos(kPi / 8.0f), 1.0f - std::cos(kPi / 4.0f)},
        {Ease::OutSine, std::sin(kPi / 8.0f), std::sin(kPi / 4.0f)},
        {Ease::InOutSine, (1.0f - std::cos(kPi / 4.0f)) / 2.0f, 0.5f},
        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::Step, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // All rows fail on the same lines, so the trace adds the ease's enum value to tell them
        // apart.
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(ApplyEase(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(ApplyEase(c.ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(ApplyEase(c.ease, 0.25f), c.atQuarter, 1e-5f);
        EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.atHalf, 1e-5f);
    }
    // Out-back overshoots before settling.
    float peak = 0.0f;
    // A peak above 1 is possible only if ApplyEase clamps its input time and leaves the result
    // alone; clamping the output would flatten the overshoot.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, ApplyEase(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_NEAR(ApplyEase(Ease::OutBack, 1.0f), 1.0f, 1e-6f);
    // Out of range times clamp.
    EXPECT_EQ(ApplyEase(Ease::InQuad, -1.0f), 0.0f);
    EXPECT_EQ(ApplyEase(Ease::InQuad, 2.0f), 1.0f);
}

TEST(SampleTrackTest, InterpolatesBetweenTheSurroundingKeysWithTheTracksEase) {
    AnimationTrack tr;
    tr.channel = AnimationTrack::Channel::Rotation;
    tr.ease = Ease::Linear;
    // The gaps differ in length, 1 s and then 2 s, so a sampler that forgets to divide by the gap
    // gives wrong values in the second one.
    tr.keys = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {3.0f, {-10, 0, 0}}};
    struct Case {
        float t, want;
    };
    // Times before the first key or after the last hold that key's value. t = 2 lies halfway
    // between 10 at 1 s and -10 at 3 s, hence 0.
    const Case linear[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 5}, {1.0f, 10}, {2.0f, 0}, {2.5f, -5}, {3.0f, -10}, {9, -10}};
    for (const Case& c : linear) EXPECT_NEAR(SampleTrack(tr, c.t).x, c.want, 1e-4f) << "t=" << c.t;
    tr.ease = Ease::InQuad;
    EXPECT_NEAR(SampleTrack(tr, 0.5f).x, 2.5f, 1e-4f);
    // The ease applies to the fraction within the gap, not to the whole track: (2 - 1) / (3 - 1) =
    // 0.5, squared 0.25, so 10 - 20 * 0.25 = 5.
    EXPECT_NEAR(SampleTrack(tr, 2.0f).x, 10.0f - 20.0f * 0.25f, 1e-4f);
    tr.ease = Ease::Step;
    EXPECT_NEAR(SampleTrack(tr, 0.99f).x, 0.0f, 1e-4f);
    // Step keeps the value of the key just passed until the next key's time.
    EXPECT_NEAR(SampleTrack(tr, 1.5f).x, 10.0f, 1e-4f);
}

// The rest poses are deliberately not neutral: a raised body, a head turned by 5 degrees and a
// tail at double scale. Keys applied as absolute values would therefore fail the tests.
class SkeletonTest : public EngineFixture {
  protected:
    // Dog → Body → Head, and a Tail under the body.
    void SetUp() override {
        EngineFixture::SetUp();
        root = scene().CreateObject("Dog");
        body = scene().CreateObject("Body", root);
        body->SetLocalPosition({0, 0.5f, 0});
        head = scene().CreateObject("Head", body);
        head->SetLocalPosition({0.4f, 0.3f, 0});
        head->SetLocalRotation(5.0f);
        tail = scene().CreateObject("Tail", body);
        tail->SetLocalScale(Vec3{2, 2, 1});
        anim = root->AddComponent<SkeletonAnimation>();
        Json a = Json::parse(R"({
            "idle": {"duration": 1.2, "loop": true, "tracks": [
                {"bone": "Head", "rotation": [[0, 0], [0.6, 8], [1.2, 0]], "ease": "linear"},
                {"bone": "Body", "position": [[0, [0, 0]], [0.6, [0, 0.06]], [1.2, [0, 0]]], "ease": "linear"}]},
            "wag": {"duration": 0.5, "loop": false, "tracks": [
                {"bone": "Tail", "scale": [[0, [1, 1]], [0.5, [1.5, 0.5]]], "ease": "linear"}]}
        })");
        // ReadAnimations returns an empty string on success and otherwise a description of the
        // problem.
        ASSERT_EQ(ReadAnimations(a, anim->animations), "");
    }
    GameObject *root = nullptr, *body = nullptr, *head = nullptr, *tail = nullptr;
    SkeletonAnimation* anim = nullptr;
};

TEST_F(SkeletonTest, KeysMoveBonesRelativeToTheirRestPoseAndLoop) {
    ASSERT_TRUE(anim->SetAnimation("idle"));
    EXPECT_EQ(anim->currentAnimation(), "idle");
    // Frames run at 60 per second. At 0.3 s the head is halfway to its 8 degree key, so 4 is added
    // to the rest rotation of 5; the body likewise gains half of 0.06.
    Frames(18);  // 0.3 s
    EXPECT_NEAR(head->localRotation(), 5.0f + 4.0f, 1e-3f);
    EXPECT_NEAR(body->localPosition().y, 0.5f + 0.03f, 1e-4f);
    EXPECT_NEAR(body->localPosition().x, 0.0f, 1e-5f);
    Frames(18);  // 0.6 s: the peak
    EXPECT_NEAR(head->localRotation(), 13.0f, 1e-3f);
    // 18 + 18 + 54 = 90 frames make 1.5 s, and the clip time wraps at the 1.2 s duration.
    Frames(54);  // 1.5 s = 0.3 s into the second loop
    EXPECT_NEAR(anim->clipTime(), 0.3f, 1e-3f);
    EXPECT_NEAR(head->localRotation(), 9.0f, 1e-2f);
}

TEST_F(SkeletonTest, ANonLoopingClipHoldsItsLastPoseAndSwitchingRestoresOtherBones) {
    anim->SetAnimation("idle");
    Frames(36);
    EXPECT_NEAR(head->localRotation(), 13.0f, 1e-3f);
    ASSERT_TRUE(anim->SetAnimation("wag"));
    // The head is not in "wag": it goes back to rest at once.
    EXPECT_NEAR(head->localRotation(), 5.0f, 1e-4f);
    // No frame has run since the switch, so SetAnimation itself must put the bones back to rest.
    EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-5f);
    Frames(15);  // 0.25 s
    // Scale keys multiply the rest scale, while rotation and position keys add to it. Halfway from
    // 1 to 1.5 is 1.25, times the rest scale of 2.
    EXPECT_NEAR(tail->localScale().x, 2.0f * 1.25f, 1e-3f);
    EXPECT_NEAR(tail->localScale().y, 2.0f * 0.75f, 1e-3f);
    // Two more seconds run far past the end: the clip time stops at the duration, 0.5, and the
    // last key keeps x at 2 * 1.5 = 3.
    Frames(120);
    EXPECT_NEAR(tail->localScale().x, 3.0f, 1e-4f);
    EXPECT_NEAR(anim->clipTime(), 0.5f, 1e-5f);
}

TEST_F(SkeletonTest, UnknownAnimationsAreRefusedAndKeepTheCurrentOne) {
    anim->SetAnimation("idle");
    LogCapture log;
    EXPECT_FALSE(anim->SetAnimation("dance"));
    EXPECT_EQ(anim->currentAnimation(), "idle");
    EXPECT_TRUE(log.ContainsSubstring("no animation \"dance\""));
    // The tail is a grandchild of the root, so the lookup has to search deeper than direct
    // children.
    EXPECT_EQ(anim->FindBone("Tail"), tail);
    EXPECT_EQ(anim->FindBone("Nose"), nullptr);
}

TEST_F(SkeletonTest, TimeScaleSpeedsTheClipUp) {
    anim->timeScale = 2.0f;
    anim->SetAnimation("idle");
    Frames(18);  // 0.3 s of game time = 0.6 s of clip
    EXPECT_NEAR(head->localRotation(), 13.0f, 1e-3f);
}

TEST_F(SkeletonTest, ApplySortingKeepsThePartsStackingAboveTheBase) {
    auto* bodySr = body->AddComponent<SpriteRenderer>();
    bodySr->sortingOrder = 0;
    auto* headSr = head->AddComponent<SpriteRenderer>();
    headSr->sortingOrder = 2;
    auto* tailSr = tail->AddComponent<SpriteRenderer>();
    tailSr->sortingOrder = -1;
    anim->sortingLayer = "Character";
    anim->sortingOrder = 10;
    // Each renderer gets the component's order plus its own authored one, so the tail at -1 ends
    // up at 9, still behind the body at 10.
    anim->ApplySorting();
    EXPECT_EQ(headSr->sortingLayer, "Character");
    EXPECT_EQ(bodySr->sortingOrder, 10);
    EXPECT_EQ(headSr->sortingOrder, 12);
    EXPECT_EQ(tailSr->sortingOrder, 9);
    // A second dog in front: orders come from the authored ones, not stack up.
    anim->sortingOrder = 20;
    // Adding to the current order instead would put the head at 12 + 20 = 32, so the authored
    // orders must survive the first call.
    anim->ApplySorting();
    EXPECT_EQ(bodySr->sortingOrder, 20);
    EXPECT_EQ(headSr->sortingOrder, 22);
    EXPECT_EQ(tailSr->sortingOrder, 19);
}

TEST_F(SkeletonTest, SkinAssetsStartTheirStartAnimation) {
    Json j = Json::parse(R"({
        "name": "Skin", "components": [{"type": "SkeletonAnimation", "startAnimation": "nod", "sortingOrder": 3,
            "animations": {"nod": {"duration": 1, "tracks": [
                {"bone": "Head", "rotation": [[0, 0], [1, 30]], "ease": "linear"}]}}}],
        "children": [{"name": "Head", "components": [{"type": "SpriteRenderer", "shape": "Circle", "sortingOrder": 1}]}]
    })");
    // Errors accumulate across loads, so they are cleared for the check below to cover this skin
    // alone.
    Assets::ClearErrors();
    GameObject* skin = Assets::InstantiateJson(j, scene(), nullptr, "skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(Assets::Errors().empty());
    Frames(31);  // Start on frame 1, then 30 frames of clip time
    auto* sa = skin->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(sa->currentAnimation(), "nod");
    // Halfway through the 1 s clip gives 15 degrees. One frame is worth 0.5 degrees, so the
    // tolerance forgives being a frame off.
    EXPECT_NEAR(skin->Find("Head")->localRotation(), 15.0f, 0.6f);
    auto* sr = skin->Find("Head")->GetComponent<SpriteRenderer>();
    // The JSON names no layer, so this is the component's default. Nothing here calls ApplySorting
    // either: starting the skin applies it, giving 3 + 1 = 4.
    EXPECT_EQ(sr->sortingLayer, "Character");
    EXPECT_EQ(sr->sortingOrder, 4);
    EXPECT_EQ(sr->shape, ShapeKind::Circle);
}

TEST(ReadAnimationsTest, MalformedAnimationsNameTheProblem) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"a": {"tracks": [{"rotation": [[0, 1]]}]}})", "needs a \"bone\""},
        {R"({"a": {"tracks": [{"bone": "H", "rotation": [[0, [1, 2]]]}]}})", "expected degrees"},
        {R"({"a": {"tracks": [{"bone": "H", "position": [[0, 5]]}]}})", "expected [x, y]"},
        {R"({"a": {"tracks": [{"bone": "H", "rotation": [[0, 1]], "ease": "bouncy"}]}})", "unknown ease"},
        {R"({"a": {"tracks": [{"bone": "H"}]}})", "needs \"rotation\""},
        {R"({"a": {"duration": -1}})", "duration"},
        {R"([1, 2])", "expected {"},
    };
    for (const Case& c : cases) {
        // A fresh map for each case keeps clips from an earlier one out of the result.
        std::map<std::string, AnimationClip> out;
        std::string problem = ReadAnimations(Json::parse(c.json), out);
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.json << " → " << problem;
    }
    // Keys given out of order are sorted.
    std::map<std::string, AnimationClip> out;
    // This must be an ASSERT: after a failed read, out["a"] could insert an empty clip and
    // tracks[0] would index past its end.
    ASSERT_EQ(ReadAnimations(Json::parse(R"({"a": {"tracks": [{"bone": "H", "rotation": [[1, 10], [0, 0]]}]}})"), out),
              "");
    EXPECT_EQ(out["a"].tracks[0].keys.front().time, 0.0f);
    // A track that names no ease gets InOutSine.
    EXPECT_EQ(out["a"].tracks[0].ease, Ease::InOutSine);
}

}  // namespace
}  // namespace ink
