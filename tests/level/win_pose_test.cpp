// A won level reads as safe: at "SAFE!" the dog laughs where it sheltered,
// and the swarm gives up and flies off instead of crowding over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hud/shipped_level_scene.h"
#include "level/bee_controller.h"
#include "level/dog_controller.h"
#include "level/level.h"
#include "platform/assets.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/scene.h"

namespace game::test {
namespace {

struct Box {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool empty() const { return x0 > x1; }
    void Add(ink::Vec2 p, float rim) {
        x0 = std::min(x0, p.x - rim);
        y0 = std::min(y0, p.y - rim);
        x1 = std::max(x1, p.x + rim);
        y1 = std::max(y1, p.y + rim);
    }
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    std::string Str() const {
        return "[" + std::to_string(x0) + ", " + std::to_string(x1) + "] x [" + std::to_string(y0) + ", " +
               std::to_string(y1) + "]";
    }
};

// The world box of everything drawn of an object and its children: each
// shown shape's corners (or polygon points) through its object's transform,
// grown by its outline. Parts shrunk out of sight do not count.
Box DrawnBounds(ink::GameObject* root) {
    Box b;
    std::vector<ink::SpriteRenderer*> shapes;
    root->GetComponentsInChildren<ink::SpriteRenderer>(shapes, false);
    for (ink::SpriteRenderer* s : shapes) {
        if (!s->visible || !s->enabled() || s->color.a * s->tint.a <= 0.0f) continue;
        // Parts a skin keeps out of sight until an animation shows them (a
        // tear, a coat of soot) sit shrunk to a hundredth far below the dog.
        ink::Vec3 scale = s->gameObject()->lossyScale();
        if (std::fabs(scale.x) < 0.05f || std::fabs(scale.y) < 0.05f) continue;
        std::vector<ink::Vec2> local;
        if (s->shape == ink::ShapeKind::Polygon) {
            local = s->points;
        } else {
            ink::Vec2 h = s->shape == ink::ShapeKind::Circle ? ink::Vec2{s->size.x, s->size.x} * 0.5f : s->size * 0.5f;
            local = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        }
        float rim = s->outlineWidth * std::max(std::fabs(scale.x), std::fabs(scale.y));
        for (ink::Vec2 p : local) {
            ink::Vec2 q = ink::Rotate(p, s->rotation) + s->offset;
            b.Add(s->gameObject()->TransformPoint({q.x, q.y, 0.0f}).xy(), rim);
        }
    }
    return b;
}

class WinPose : public ShippedLevelScene {};

// The three laughs of every skin keep the dog's picture about where it
// stands: a small hop, never a leap out of the line round it.
TEST_F(WinPose, EveryLaughOfEverySkinStaysNearTheRestPose) {
    constexpr float kMargin = 0.12f;  // units
    int skins = 0;
    for (int skin = 0; ink::Assets::Exists(DogController::SkinPath(skin)); ++skin, ++skins) {
        ink::GameObject* look = ink::Assets::Instantiate(DogController::SkinPath(skin));
        ASSERT_NE(look, nullptr);
        auto* anim = look->GetComponentInChildren<ink::SkeletonAnimation>();
        ASSERT_NE(anim, nullptr);
        anim->ResetToRest();
        const Box rest = DrawnBounds(look);
        for (const char* laugh : {"fun1", "fun2", "fun3"}) {
            SCOPED_TRACE(DogController::SkinPath(skin) + " " + laugh);
            ASSERT_TRUE(anim->SetAnimation(laugh));
            const float length = anim->animations.at(laugh).duration;
            float highest = -INFINITY;
            for (float t = 0.0f; t <= length; t += 1.0f / 60.0f) {
                anim->SetTime(t);
                Box b = DrawnBounds(look);
                highest = std::max(highest, b.y1);
                EXPECT_GE(b.y0, rest.y0 - kMargin) << "at " << t << " s: " << b.Str() << ", at rest " << rest.Str();
                EXPECT_LE(b.x1, rest.x1 + kMargin) << "at " << t << " s: " << b.Str() << ", at rest " << rest.Str();
                EXPECT_GE(b.x0, rest.x0 - kMargin) << "at " << t << " s: " << b.Str() << ", at rest " << rest.Str();
            }
            EXPECT_LE(highest, rest.y1 + kMargin)
                << "the laugh lifts the dog out of its shelter: top " << highest << ", at rest " << rest.y1;
        }
        scene().Destroy(look);
        Frame();
    }
    EXPECT_GE(skins, 1);
}

// Levels where the swarm stood over the dog at the win, each won with its hint.
TEST_F(WinPose, TheDogLaughsInItsShelterAndNoBeeIsDrawnOnItOnceTheLevelIsWon) {
    // How far the dog's picture may reach beyond where it was drawn during
    // the attempt (its laugh moves ears, head and legs a little).
    constexpr float kMargin = 0.12f;
    // The bees are off the dog within this long of the win.
    constexpr float kScatterSeconds = 0.15f;
    for (int level : {2, 3, 5, 128}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Open(level, R"([{"t": 0.5, "draw": "hint"}])");
        auto dogs = [] {
            std::vector<ink::GameObject*> out;
            for (auto& d : GameController::instance->currentLevel->dogList)
                if (d) out.push_back(d.get());
            return out;
        };
        // Where each dog was drawn in the attempt, idle and scared, up to the win.
        std::vector<Box> before;
        ASSERT_TRUE(RunUntil(
            [&] {
                if (GameController::instance->currentState == GameController::FINISH) return true;
                std::vector<ink::GameObject*> now = dogs();
                before.resize(now.size());
                for (std::size_t i = 0; i < now.size(); ++i) {
                    Box b = DrawnBounds(now[i]);
                    before[i].Add({b.x0, b.y0}, 0.0f);
                    before[i].Add({b.x1, b.y1}, 0.0f);
                }
                return false;
            },
            16.0f))
            << "not won with its hint";
        ASSERT_EQ(before.size(), dogs().size());
        const float won = ink::Time::time();
        int beesSeen = 0;
        std::string problem;
        while (problem.empty() && ink::Time::time() < won + 1.5f) {
            const float since = ink::Time::time() - won;
            std::vector<ink::GameObject*> now = dogs();
            for (std::size_t i = 0; i < now.size() && problem.empty(); ++i) {
                Box b = DrawnBounds(now[i]);
                const Box& was = before[i];
                if (b.empty() || b.y1 > was.y1 + kMargin || b.y0 < was.y0 - kMargin || b.x1 > was.x1 + kMargin ||
                    b.x0 < was.x0 - kMargin)
                    problem = "the dog leaves its spot " + std::to_string(since) + " s after the win: " + b.Str() +
                              ", drawn in the attempt within " + was.Str();
                if (since < kScatterSeconds) continue;
                for (BeeController* bee : scene().FindObjectsOfType<BeeController>()) {
                    ++beesSeen;
                    Box bb = DrawnBounds(bee->gameObject());
                    if (bb.Overlaps(b) && problem.empty())
                        problem = "a bee is drawn on the dog " + std::to_string(since) + " s after the win: bee " +
                                  bb.Str() + ", dog " + b.Str();
                }
            }
            Frame();
        }
        EXPECT_EQ(problem, "");
        EXPECT_GT(beesSeen, 0) << "no bees were there to check";
    }
}

}  // namespace
}  // namespace game::test
