// The bee swarm: hives releasing their bees, the steering and attacks of a
// bee, and what its contacts do, played headless through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "case_names.h"
#include "creature_scene.h"
#include "hud/ui_manager.h"
#include "platform/assets.h"
#include "platform/math.h"
#include "platform/random.h"

namespace game::testing_creatures {
namespace {

using ink::Vec2;
using ink::Vec3;

// Steps hives and bees made from the game's templates through whole engine frames and checks the
// fields they leave behind. A test places its objects, moves the attempt out of drawing with
// SetState, then runs Frames or Seconds. What happens inside a physics step can't be seen from
// between frames, so BeeProbe sits on a bee and records samples and contacts for the test to read
// afterwards. Random values are checked by range and spread, not by exact sequence. Both fixtures
// are empty and serve to group the tests; the scene is built anew for each one.
class HiveTest : public CreatureScene {};
class BeeTest : public CreatureScene {};

// The four points a bee may aim at around a dog: the dog plus 0 or 1 in x and y.
bool TowardSomeAimPoint(Vec2 from, Vec2 dog, Vec2 dir, float tol = 1e-3f) {
    for (float a : {0.0f, 1.0f})
        for (float b : {0.0f, 1.0f}) {
            // The tolerance is the gap between two unit vectors, so `dir` must already be
            // normalized. At 1e-3 that is about 0.06 degrees.
            Vec2 want = (dog + Vec2{a, b} - from).Normalized();
            if (ink::Distance(want, dir) < tol) return true;
        }
    return false;
}

float AngleDiff(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
    // wrap is enough. For 170 and -170: 340 becomes -20, and the result is 20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return std::fabs(d);
}

// --- the hive ----------------------------------------------------------------

struct ReleaseCase {
    const char* name;
    int beesBeforeSwitch;  // bees out while PLAYING before the state changes
    GameController::STATE switchTo;
    // Counts the bees released before the switch as well, so a hive that stops at once keeps
    // beesBeforeSwitch here.
    int expectedTotal;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class HiveRelease : public HiveTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(HiveRelease, ReleasesOnlyWhilePlayingOrWonAndNeverMoreThanTwelve) {
    const ReleaseCase& c = GetParam();
    BeeCellular* hive = AddHive({0.0f, 3.0f, 0.0f});
    ASSERT_NE(hive, nullptr);
    // Nothing comes out while the player draws.
    Seconds(2.0f);
    EXPECT_EQ(Bees().size(), 0u);
    EXPECT_EQ(hive->currentBeeTotal, 0);

    SetState(GameController::PLAYING);
    // Single frames let the switch happen at an exact bee count. The guard of 600 frames turns a
    // hive that releases nothing into a failed assertion below instead of an endless loop.
    for (int guard = 0; hive->currentBeeTotal < c.beesBeforeSwitch && guard < 600; ++guard) Frames(1);
    ASSERT_EQ(hive->currentBeeTotal, c.beesBeforeSwitch);
    // SetState asserts that the change succeeds, so a move the controller refuses has to be tried
    // directly. The refusal must leave the attempt in play, which is why that case still expects
    // twelve bees.
    if (GameController::IsAllowedTransition(GameController::PLAYING, c.switchTo))
        SetState(c.switchTo);
    else
        EXPECT_FALSE(controller->ChangeState(c.switchTo));
    // Ample time for a full hive: the longest interval is 0.25 s, at most 16 frames, so twelve
    // bees need no more than about 192 of these 360 frames.
    Seconds(6.0f);
    EXPECT_EQ(hive->currentBeeTotal, c.expectedTotal);
    // The hive's own counter and the bees found in the scene must agree. Nothing here can kill a
    // bee, so a difference would mean a release that was counted but not made, or the reverse.
    EXPECT_EQ(static_cast<int>(Bees().size()), c.expectedTotal);
}

// The lambda turns each case's name into part of the test name, so the names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, HiveRelease,
                         ::testing::Values(ReleaseCase{"PlayingToTheEnd", 1, GameController::PLAYING, 12},
                                           ReleaseCase{"LossStopsTheHive", 4, GameController::GAMEOVER, 4},
                                           ReleaseCase{"WinLetsTheRestOut", 4, GameController::FINISH, 12},
                                           ReleaseCase{"ARefusedMoveBackToDrawingLetsThemOn", 2,
                                                       GameController::DRAWING, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HiveTest, FirstFrameSetsTwelveBeesAndTheBaseInterval) {
    BeeCellular* hive = AddHive({0.0f, 3.0f, 0.0f});
    ASSERT_NE(hive, nullptr);
    // Deliberately different from the expected values, so the checks pass only if the first frame
    // overwrites both fields.
    hive->beeTotalInCell = 30;
    hive->genDelay = 2.0f;
    Frames(1);
    EXPECT_EQ(hive->beeTotalInCell, 12);
    EXPECT_FLOAT_EQ(hive->genDelay, 0.1f);
    // The spread of 0.15 is wider than the base of 0.1, so the interval runs from -0.05 to 0.25
    // and may be negative.
    EXPECT_GE(hive->currentGenDelay, 0.1f - 0.15f);
    EXPECT_LE(hive->currentGenDelay, 0.1f + 0.15f);
    SetState(GameController::PLAYING);
    Seconds(8.0f);
    EXPECT_EQ(hive->currentBeeTotal, 12);
}

// Each release draws the next interval; the next bee comes out on the first
// frame whose accumulated frame time reaches it (one frame for a negative draw).
TEST_F(HiveTest, ReleaseIntervalsAreTheDrawnDelayInWholeFrames) {
    std::vector<BeeCellular*> hives;
    for (int i = 0; i < 10; ++i) hives.push_back(AddHive({-4.0f + 0.9f * i, 3.0f, 0.25f}));
    // Has to run before the delays are read below, because the first frame replaces whatever the
    // hive held. The attempt is still in drawing, so no bee comes out yet.
    Frames(1);  // first frame: each hive draws its first interval
    std::vector<float> pending;
    std::vector<int> framesWaited(hives.size(), 0);
    std::vector<int> released(hives.size(), 0);
    // pending[i] is the delay the next bee of hive i is waiting for. It is copied because the hive
    // overwrites currentGenDelay at the moment of release, when the old value is still needed for
    // the check.
    for (BeeCellular* h : hives) pending.push_back(h->currentGenDelay);

    SetState(GameController::PLAYING);
    std::set<BeeController*> seen;
    std::vector<float> draws;
    int negatives = 0, checked = 0;
    // Enough for the slowest hive, which needs 12 times 16 frames, or 192.
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1);
        const float dt = ink::Time::deltaTime();
        for (std::size_t i = 0; i < hives.size(); ++i) {
            BeeCellular* h = hives[i];
            // A finished hive must drop out here, or its waiting frames would go on counting with
            // no release to compare them with.
            if (released[i] == 12) continue;
            ++framesWaited[i];
            if (h->currentBeeTotal == released[i]) continue;
            ASSERT_EQ(h->currentBeeTotal, released[i] + 1) << "at most one bee per frame";
            // Frames the drawn delay takes with this frame time, counted as the hive counts.
            float acc = 0.0f;
            // Adds the frame time step by step instead of dividing, so that rounding falls as it
            // does in the hive. At 60 frames a second a delay of 0.12 gives 8, since 7 frames
            // reach only 0.117. The body runs before the test, so a negative delay gives 1.
            // Starting from zero also demands that no leftover time carries over from the bee
            // before.
            int want = 0;
            do {
                acc += dt;
                ++want;
            } while (!(acc >= pending[i]));
            EXPECT_EQ(framesWaited[i], want) << "hive " << i << " bee " << released[i] + 1 << " delay " << pending[i];
            if (pending[i] < 0.0f) {
                ++negatives;
                EXPECT_EQ(framesWaited[i], 1);
            }
            ++checked;
            released[i] = h->currentBeeTotal;
            framesWaited[i] = 0;
            pending[i] = h->currentGenDelay;
            // The value read after the twelfth bee is left out because no bee waits for it. Each
            // hive therefore adds 11 draws, 110 in total.
            if (released[i] < 12) draws.push_back(pending[i]);
        }
        // Every new bee: inside the 0.5 circle round its hive, at the hive's
        // depth, unturned, already homing.
        for (BeeController* b : Bees()) {
            // insert reports false for a bee already known, so each is examined just once, in the
            // frame it appears. Bees are told apart by address, which works because none is
            // destroyed during the run.
            if (!seen.insert(b).second) continue;
            Vec3 p = b->position();
            float best = 1e9f;
            // The hives stand 0.9 apart, so neighbouring release circles of radius 0.5 overlap and
            // a bee can't be assigned to one hive by place alone. The nearest hive is enough for
            // the check.
            for (BeeCellular* h : hives) best = std::min(best, ink::Distance(p.xy(), h->position().xy()));
            EXPECT_LE(best, 0.5f + 1e-4f);
            EXPECT_FLOAT_EQ(p.z, 0.25f);
            EXPECT_FLOAT_EQ(b->gameObject()->rotation(), 0.0f);
            EXPECT_EQ(b->currentState, BeeController::MOVE);
        }
    }
    // Ten hives with twelve bees each. This also proves that the checks inside the loop really ran
    // for each release.
    EXPECT_EQ(checked, 120);
    EXPECT_EQ(seen.size(), 120u);
    for (float d : draws) {
        EXPECT_GE(d, 0.1f - 0.15f - 1e-6f);
        EXPECT_LE(d, 0.1f + 0.15f + 1e-6f);
    }
    // The offsets spread over the whole range; a sixth of them are negative.
    auto [lo, hi] = std::minmax_element(draws.begin(), draws.end());
    // The negative part is 0.05 of a range 0.30 wide, hence the sixth, and the part above 0.2 is
    // just as wide. With even draws, 120 intervals without a negative one have a chance of
    // (5/6)^120, about 3 in ten billion.
    EXPECT_LT(*lo, 0.0f);
    EXPECT_GT(*hi, 0.2f);
    EXPECT_GT(negatives, 0);
}

TEST_F(HiveTest, NegativeDelayReleasesTheNextBeeInTheNextFrame) {
    BeeCellular* hive = AddHive({0.0f, 3.0f, 0.0f});
    // The first frame draws an interval of its own, so it must be over before the test writes
    // currentGenDelay by hand.
    Frames(1);
    SetState(GameController::PLAYING);
    while (hive->currentBeeTotal == 0) Frames(1);
    hive->currentGenDelay = -0.12f;
    Frames(1);
    EXPECT_EQ(hive->currentBeeTotal, 2);
    hive->currentGenDelay = -0.12f;
    // Even from an empty timer, one frame's time already exceeds a negative delay.
    hive->genTimer = 0.0f;
    Frames(1);
    EXPECT_EQ(hive->currentBeeTotal, 3);
    // A delay the timer reaches exactly is over.
    hive->currentGenDelay = ink::Time::deltaTime();
    Frames(1);
    EXPECT_EQ(hive->currentBeeTotal, 4);
}

// --- steering ----------------------------------------------------------------

// Looks at the bee right after its own physics-step work (it is created after
// the bee, so the engine calls it later in the same step).
class BeeProbe : public ink::Component {
  public:
    // One sample per physics step. While homing, the velocity is the one before the step's force
    // takes effect, so the result of that force shows up in the next sample. While attacking, it
    // is the velocity the bee has just set.
    struct Step {
        Vec2 bee, dog, velocity;
        float rotation = 0, timer = 0, charingTime = 0, angle = 0;
        Vec3 direction;
        BeeController::STATE state = BeeController::WAIT;
        // True when a contact began since the previous sample; its impulse may have changed the
        // velocity.
        bool contact = false;
    };
    // State copied inside the contact callback. The line test expects the new attack values here,
    // so it depends on the bee's own handler running before the probe's.
    struct Contact {
        std::string tag;
        Vec2 bee, dog;
        float charingTime = 0, angle = 0, timer = 0;
        Vec3 direction;
        BeeController::STATE state = BeeController::WAIT;
        std::uint64_t frame = 0;
    };
    // Must be set before the first physics step, since FixedUpdate uses it unchecked. Probe() does
    // this right after adding the component.
    BeeController* bee = nullptr;
    std::vector<Step> steps;
    std::vector<Contact> contacts;
    bool touchedThisStep = false;

    void FixedUpdate() override {
        Step s;
        s.bee = bee->position().xy();
        // A bee may have no target, in which case the dog's position keeps its default and must
        // not be used.
        if (bee->target) s.dog = bee->target->position().xy();
        s.velocity = bee->mRigidbody->velocity();
        s.rotation = bee->gameObject()->rotation();
        s.timer = bee->timer;
        s.charingTime = bee->charingTime;
        s.angle = bee->_currentAngle;
        s.direction = bee->_direction;
        s.state = bee->currentState;
        s.contact = touchedThisStep;
        // Cleared once copied, so that one contact marks one sample.
        touchedThisStep = false;
        steps.push_back(s);
    }
    void OnCollisionEnter2D(const ink::Collision2D& c) override {
        touchedThisStep = true;
        Contact k;
        k.tag = c.gameObject ? c.gameObject->tag() : "";
        k.bee = bee->position().xy();
        if (bee->target) k.dog = bee->target->position().xy();
        k.charingTime = bee->charingTime;
        k.angle = bee->_currentAngle;
        k.timer = bee->timer;
        k.direction = bee->_direction;
        k.state = bee->currentState;
        k.frame = ink::Time::frameCount();
        contacts.push_back(k);
    }
};

// Call it on a finished bee: the probe has to be the later component for its samples to show the
// bee's completed work. It lives on the bee's own object.
BeeProbe* Probe(BeeController* bee) {
    auto* p = bee->gameObject()->AddComponent<BeeProbe>();
    p->bee = bee;
    return p;
}

TEST_F(BeeTest, HomingTurnsUpTowardTheDogAndPushesWithForceTenTowardAJitteredAim) {
    ink::GameObject* dog = AddDog({0.0f, -3.0f});
    BeeController* bee = AddBee({3.5f, 2.0f});
    BeeProbe* probe = Probe(bee);
    SetState(GameController::PLAYING);
    Frames(40);
    ASSERT_EQ(bee->target.get(), dog);
    auto* body = bee->mRigidbody.get();
    ASSERT_NE(body, nullptr);
    const float m = body->mass(), drag = body->drag(), h = ink::Time::fixedDeltaTime();
    // Ensures that the loop below has steps to look at; with an empty list its checks would pass
    // without testing anything.
    ASSERT_GT(probe->steps.size(), 20u);
    int forcesChecked = 0;
    for (std::size_t i = 0; i + 1 < probe->steps.size(); ++i) {
        const auto& s = probe->steps[i];
        // s holds the velocity before the step and n the one after it, so the pair brackets
        // exactly one push.
        const auto& n = probe->steps[i + 1];
        ASSERT_EQ(s.state, BeeController::MOVE);
        // Local up points at the dog.
        EXPECT_LT(AngleDiff(s.rotation, ink::SignedAngle({0, 1}, s.dog - s.bee)), 0.01f) << "step " << i;
        // A collision impulse would be mistaken for part of the steering force, so steps next to a
        // contact are skipped.
        if (n.contact || s.contact) continue;
        // The step integrates v' = (v + h F / m) / (1 + h drag): recover F.
        Vec2 force = (n.velocity * (1.0f + h * drag) - s.velocity) * (m / h);
        // The recovered force carries a factor of m / h, which magnifies rounding in the
        // velocities. That is why this tolerance and the one for the aim are wider than elsewhere.
        EXPECT_NEAR(force.Length(), 10.0f, 0.05f) << "step " << i;
        EXPECT_TRUE(TowardSomeAimPoint(s.bee, s.dog, force.Normalized(), 5e-3f)) << "step " << i;
        ++forcesChecked;
    }
    EXPECT_GT(forcesChecked, 20);
    // The bee got closer.
    EXPECT_LT(ink::Distance(bee->position().xy(), dog->position().xy()), ink::Distance({3.5f, 2.0f}, {0.0f, -3.0f}));
}

TEST_F(BeeTest, LineContactStartsAnAttackWithFreshRandomValuesEachTime) {
    ink::GameObject* dog = AddDog({0.0f, -3.0f});
    // A barrier twelve units wide across the straight way from the bee to the dog, so the bee
    // keeps meeting it.
    AddBlock(Tags::Line, {0.0f, 0.0f}, {12.0f, 0.2f});
    BeeController* bee = AddBee({0.3f, 2.0f});
    BeeProbe* probe = Probe(bee);
    SetState(GameController::PLAYING);
    Seconds(6.0f);
    ASSERT_EQ(bee->target.get(), dog);
    std::vector<BeeProbe::Contact> lineHits;
    for (const auto& c : probe->contacts)
        if (c.tag == Tags::Line) lineHits.push_back(c);
    ASSERT_GE(lineHits.size(), 3u) << "the bee keeps charging into the line";
    std::set<std::pair<float, float>> values;
    for (const auto& c : lineHits) {
        EXPECT_EQ(c.state, BeeController::ATTACK);
        EXPECT_EQ(c.timer, 0.0f);
        EXPECT_GE(c.charingTime, 0.3f);
        EXPECT_LE(c.charingTime, 0.4f);
        EXPECT_GE(c.angle, -80.0f);
        // The draw is over whole numbers with the upper end left out: 79 can occur, 80 can't.
        EXPECT_LE(c.angle, 79.0f);
        EXPECT_EQ(c.angle, std::round(c.angle)) << "whole degrees";
        // Unit vector from the dog to the bee, taken at the contact.
        Vec3 want{c.bee.x - c.dog.x, c.bee.y - c.dog.y, 0.0f};
        float l = want.Length();
        EXPECT_NEAR(c.direction.x, want.x / l, 1e-4f);
        EXPECT_NEAR(c.direction.y, want.y / l, 1e-4f);
        values.insert({c.charingTime, c.angle});
    }
    // Equal pairs collapse in the set, so a contact that kept the previous values would make it
    // smaller than the list.
    EXPECT_EQ(values.size(), lineHits.size()) << "every contact draws new values";
    EXPECT_EQ(State(), GameController::PLAYING) << "the line kept the bee off the dog";
}

TEST_F(BeeTest, AttackBacksOffAlongTheTurnedDirectionThenChargesAtSpeedFive) {
    ink::GameObject* dog = AddDog({0.0f, -3.0f});
    AddBlock(Tags::Line, {0.0f, 0.0f}, {12.0f, 0.2f});
    BeeController* bee = AddBee({0.3f, 2.0f});
    BeeProbe* probe = Probe(bee);
    SetState(GameController::PLAYING);
    Seconds(5.0f);
    ASSERT_EQ(bee->target.get(), dog);
    int backOff = 0, charge = 0;
    for (const auto& s : probe->steps) {
        if (s.state != BeeController::ATTACK) continue;
        // Local down points at the dog.
        EXPECT_LT(AngleDiff(s.rotation, ink::SignedAngle({0, -1}, s.dog - s.bee)), 0.01f);
        // The probe reads the timer after the bee's step, so this holds only if the bee chooses
        // its phase by the same value. With a charingTime of 0.35, a timer of 0.34 is still
        // backing off and 0.35 already charges.
        if (s.timer < s.charingTime) {
            // _direction leads from the dog to the bee and stays fixed during the attack, while
            // the angle turns it sideways. Even at -80 degrees a share of cos 80, about 0.17,
            // still leads away from where the dog stood.
            Vec2 want = ink::Rotate(s.direction.xy(), s.angle) * 5.0f;
            EXPECT_NEAR(s.velocity.x, want.x, 1e-3f);
            EXPECT_NEAR(s.velocity.y, want.y, 1e-3f);
            ++backOff;
        } else {
            EXPECT_NEAR(s.velocity.Length(), 5.0f, 1e-3f);
            EXPECT_TRUE(TowardSomeAimPoint(s.bee, s.dog, s.velocity.Normalized()));
            ++charge;
        }
    }
    EXPECT_GT(backOff, 10);
    // Both phases must have been seen; otherwise one branch above could have gone unchecked.
    EXPECT_GT(charge, 10);
}

TEST_F(BeeTest, StartToAttackByHandDrawsItsValuesInRange) {
    AddDog({0.0f, -3.0f});
    BeeController* bee = AddBee({0.0f, 2.0f});
    Frames(2);
    std::set<int> angles;
    for (int i = 0; i < 3000; ++i) {
        // A stale value that makes the reset to zero visible.
        bee->timer = 7.0f;
        bee->StartToAttack();
        EXPECT_EQ(bee->currentState, BeeController::ATTACK);
        EXPECT_EQ(bee->timer, 0.0f);
        ASSERT_GE(bee->charingTime, 0.3f);
        ASSERT_LE(bee->charingTime, 0.4f);
        angles.insert(static_cast<int>(bee->_currentAngle));
        // The bee hangs straight above the dog, so the direction from dog to bee is (0, 1).
        EXPECT_NEAR(bee->_direction.y, 1.0f, 1e-5f);
    }
    // There are 160 possible angles. With even draws, 3000 tries miss a given end with a chance of
    // (159/160)^3000, about 7 in a billion, so both ends can be demanded exactly.
    EXPECT_EQ(*angles.begin(), -80);
    EXPECT_EQ(*angles.rbegin(), 79);
}

// --- contacts ----------------------------------------------------------------

TEST_F(BeeTest, BeeTouchingTheDogEndsTheLevelInThatStep) {
    AddAudioManager();
    ink::GameObject* dog = AddDog({0.0f, -3.0f});
    BeeController* bee = AddBee({0.0f, -1.6f});
    BeeProbe* probe = Probe(bee);
    SetState(GameController::PLAYING);
    std::uint64_t contactFrame = 0;
    // Zero stands for no contact yet. The loop ends in the very frame of the contact, so the
    // checks after it see the state before any further frame runs.
    for (int i = 0; i < 120 && !contactFrame; ++i) {
        Frames(1);
        for (const auto& c : probe->contacts)
            if (c.tag == Tags::Dog) contactFrame = c.frame;
        if (!contactFrame) {
            // Rules out a level that ended before the bee arrived.
            ASSERT_EQ(State(), GameController::PLAYING);
        }
    }
    ASSERT_NE(contactFrame, 0u);
    EXPECT_EQ(ink::Time::frameCount(), contactFrame);
    EXPECT_EQ(State(), GameController::GAMEOVER);
    EXPECT_TRUE(dog->GetComponent<DogController>()->_isDie);
    EXPECT_EQ(Animation(dog), "cry");
    EXPECT_EQ(Vibrations(), 1);
}

TEST_F(BeeTest, TwoBeesOnTheDogInOneStepHurtItOnce) {
    AddAudioManager();
    ink::GameObject* dog = AddDog({0.0f, -3.0f});
    // Both already overlap the dog: their contacts begin in the same step.
    BeeController* left = AddBee({-0.6f, -3.2f});
    BeeController* right = AddBee({0.55f, -3.2f});
    BeeProbe* pl = Probe(left);
    BeeProbe* pr = Probe(right);
    SetState(GameController::PLAYING);
    Frames(3);
    ASSERT_FALSE(pl->contacts.empty());
    ASSERT_FALSE(pr->contacts.empty());
    EXPECT_EQ(pl->contacts[0].tag, Tags::Dog);
    EXPECT_EQ(pr->contacts[0].tag, Tags::Dog);
    // Confirms the premise: if the contacts fell in different frames, a single vibration would say
    // nothing about simultaneous hits.
    EXPECT_EQ(pl->contacts[0].frame, pr->contacts[0].frame);
    EXPECT_EQ(State(), GameController::GAMEOVER);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(cryStarts, 1);
    EXPECT_EQ(Animation(dog), "cry");
}

// The cry is not started again by the bees that arrive after the first one.
TEST_F(BeeTest, LaterBeesOnAHurtDogDoNotCryAgain) {
    AddAudioManager();
    AddDog({0.0f, -3.0f});
    std::vector<BeeProbe*> probes;
    probes.push_back(Probe(AddBee({-0.6f, -3.2f})));                                  // touching from the start
    for (float x : {-1.2f, 1.4f, 0.3f}) probes.push_back(Probe(AddBee({x, -1.4f})));  // on their way
    SetState(GameController::PLAYING);
    Seconds(3.0f);
    int touched = 0;
    for (BeeProbe* p : probes)
        for (const auto& c : p->contacts)
            if (c.tag == Tags::Dog) {
                // Counts bees, not contacts: the break leaves a bee's list after its first touch,
                // however often it bounces back.
                ++touched;
                break;
            }
    // With fewer arrivals, the single cry below would prove little.
    ASSERT_GE(touched, 3);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(cryStarts, 1);
    // cryStarts sees only a change from silent to playing, so a restart in mid-cry would escape
    // it. Such a restart would lengthen the total playing time, which this catches. One frame of
    // slack covers rounding.
    EXPECT_NEAR(cryFrames, CryLengthInFrames(), 1) << "played once, from its start, to its end";
}

class BeeHazard : public BeeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BeeHazard, KillsTheBeeWithASmallSplashWhereItDied) {
    AddDog({0.0f, -5.0f});
    // Lies across the way to the dog and spans y from -2.5 to -1.5, so the homing bee flies into
    // its top.
    AddBlock(GetParam(), {0.0f, -2.0f}, {8.0f, 1.0f});
    BeeController* bee = AddBee({0.0f, 0.0f});
    // The Ref becomes empty when the object is destroyed, which lets the loop detect the death; a
    // plain pointer would be left dangling.
    ink::Ref<ink::GameObject> beeObject = bee->gameObject();
    // Read now because the collider goes away with the bee.
    const float radius = bee->GetComponent<ink::CircleCollider2D>()->radius();
    SetState(GameController::PLAYING);
    Vec3 last;
    for (int i = 0; i < 180 && beeObject; ++i) {
        // Taken before the frame runs, so after the death it still holds the bee's last position
        // from the frame before.
        if (beeObject) last = beeObject->position();
        Frames(1);
    }
    ASSERT_FALSE(beeObject) << "the bee died";
    ASSERT_EQ(CountNamed("DeathFx"), 1);
    ink::GameObject* fx = scene().FindByName("DeathFx");
    EXPECT_EQ(fx->localScale(), (Vec3{0.4f, 0.4f, 0.4f}));
    EXPECT_FLOAT_EQ(fx->rotation(), 0.0f);
    // Created at the bee's place in the step of the contact.
    EXPECT_LT(ink::Distance(fx->position().xy(), last.xy()), 0.15f);
    // The bee met the top of the block (y = -1.5) with its edge.
    EXPECT_NEAR(fx->position().y, -1.5f + radius, 0.12f);
    EXPECT_EQ(State(), GameController::PLAYING);
}

INSTANTIATE_TEST_SUITE_P(LavaAndWater, BeeHazard, ::testing::Values(Tags::Lava, Tags::Water),
                         testing_names::CaseName());

// A bee that meets lava and water (or two pools) in the same step dies once.
TEST_F(BeeTest, BeeTouchingTwoPoolsAtOnceLeavesOneSplash) {
    AddDog({0.0f, -5.0f});
    // The pools cover x from -1 to 0 and from 0 to 1, with both tops at -1.5. The bee starts on x
    // = 0 and just above that height, so its circle reaches into both.
    AddBlock(Tags::Lava, {-0.5f, -2.0f}, {1.0f, 1.0f});
    AddBlock(Tags::Water, {0.5f, -2.0f}, {1.0f, 1.0f});
    // Straddling the seam of the two pools, already touching both.
    BeeController* bee = AddBee({0.0f, -1.4f});
    ink::Ref<ink::GameObject> beeObject = bee->gameObject();
    SetState(GameController::PLAYING);
    Frames(3);
    EXPECT_FALSE(beeObject);
    EXPECT_EQ(CountNamed("DeathFx"), 1);
}

TEST_F(BeeTest, AfterTheWinABeeOnTheDogChangesNothing) {
    AddAudioManager();
    ink::GameObject* dog = AddDog({0.0f, -3.0f});
    // Released right on the dog's back: after a win the swarm flies off, so
    // only a bee already there touches the dog.
    BeeController* bee = AddBee({0.0f, -2.7f});
    BeeProbe* probe = Probe(bee);
    SetState(GameController::FINISH);
    Seconds(2.0f);
    bool touched = false;
    for (const auto& c : probe->contacts) touched |= c.tag == Tags::Dog;
    ASSERT_TRUE(touched);
    EXPECT_EQ(State(), GameController::FINISH);
    EXPECT_FALSE(dog->GetComponent<DogController>()->_isDie);
    EXPECT_TRUE(OneOf(Animation(dog), "idle"));
    EXPECT_EQ(Vibrations(), 0);
}

TEST_F(BeeTest, WithTwoDogsEachBeeFollowsItsOwnDog) {
    ink::GameObject* left = AddDog({-3.0f, -3.0f});
    ink::GameObject* right = AddDog({3.0f, -3.0f});
    AddHive({0.0f, 3.0f, 0.0f});
    Frames(1);
    // Dogs no bee can touch: the hive lets all twelve out and the swarm can
    // be watched in play for as long as needed.
    for (ink::GameObject* d : {left, right}) {
        std::vector<ink::Collider2D*> colliders;
        d->GetComponentsInChildren<ink::Collider2D>(colliders, true);
        for (ink::Collider2D* c : colliders) c->SetEnabled(false);
    }
    SetState(GameController::PLAYING);
    Seconds(4.0f);
    std::map<BeeController*, ink::GameObject*> chosen;
    for (BeeController* b : Bees()) chosen[b] = b->target.get();
    ASSERT_EQ(chosen.size(), 12u);
    int onLeft = 0;
    for (auto& [b, d] : chosen) {
        ASSERT_TRUE(d == left || d == right);
        onLeft += d == left;
    }
    EXPECT_GT(onLeft, 0);
    EXPECT_LT(onLeft, 12);
    Seconds(3.0f);
    for (auto& [b, d] : chosen) {
        EXPECT_EQ(b->target.get(), d);
        ink::GameObject* other = d == left ? right : left;
        Vec2 p = b->position().xy();
        EXPECT_LT(ink::Distance(p, d->position().xy()), ink::Distance(p, other->position().xy()));
    }
}

// Once the level is won the swarm gives up: homing and attacking bees alike
// fly off away from the dogs and upwards, head first, at a steady speed,
// and none comes back at a dog, not even one between two dogs.
TEST_F(BeeTest, AfterTheWinEveryBeeFliesOffAwayFromTheDogs) {
    ink::GameObject* left = AddDog({-2.0f, -3.0f});
    ink::GameObject* right = AddDog({2.0f, -3.0f});
    struct Start {
        Vec2 at;
        BeeController::STATE state;
    };
    const Start starts[] = {{{0.0f, -2.4f}, BeeController::MOVE},   {{-3.2f, -2.8f}, BeeController::ATTACK},
                            {{2.6f, -1.5f}, BeeController::MOVE},   {{-1.0f, 1.0f}, BeeController::ATTACK},
                            {{3.8f, -3.2f}, BeeController::ATTACK}, {{0.0f, 3.0f}, BeeController::MOVE}};
    std::vector<BeeController*> bees;
    for (const Start& s : starts) {
        bees.push_back(AddBee(s.at, s.state));
        if (s.state == BeeController::ATTACK) bees.back()->StartToAttack();
    }
    SetState(GameController::PLAYING);
    Frames(3);  // on their way to the dogs
    SetState(GameController::FINISH);
    auto nearestDog = [&](Vec2 p) {
        return std::min(ink::Distance(p, left->position().xy()), ink::Distance(p, right->position().xy()));
    };
    std::vector<float> was;
    for (BeeController* b : bees) was.push_back(nearestDog(b->position().xy()));
    for (int step = 0; step < 60; ++step) {
        Frames(1);
        for (std::size_t i = 0; i < bees.size(); ++i) {
            SCOPED_TRACE("bee " + std::to_string(i) + ", frame " + std::to_string(step));
            Vec2 p = bees[i]->position().xy();
            float d = nearestDog(p);
            EXPECT_GT(d, was[i] - 1e-4f) << "back towards a dog";
            was[i] = d;
            Vec2 v = bees[i]->mRigidbody->velocity();
            // Set at the fly-off speed each step; the body's drag takes its share within the step.
            EXPECT_LE(v.Length(), BeeController::kFlyOffSpeed + 1e-3f);
            EXPECT_GE(v.Length(), BeeController::kFlyOffSpeed * 0.85f);
            EXPECT_GT(v.y, 0.0f) << "off and up";
            EXPECT_LT(AngleDiff(bees[i]->gameObject()->rotation(), ink::SignedAngle({0.0f, 1.0f}, v)), 0.5f)
                << "head first";
        }
    }
    for (std::size_t i = 0; i < bees.size(); ++i) EXPECT_GT(was[i], 3.0f) << "bee " << i << " left the dogs";
    EXPECT_EQ(State(), GameController::FINISH);
}

TEST(BeeFlyOff, TheWayOffLeadsAwayFromEveryDogAndUp) {
    struct Case {
        Vec2 bee;
        std::vector<Vec2> dogs;
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, {{0.0f, 0.0f}}},                 // beside a dog: mostly sideways
        {{0.0f, 0.0f}, {{-2.0f, 0.0f}, {2.0f, 0.0f}}},  // midway between two dogs: straight up
        {{0.0f, -1.0f}, {{0.0f, 0.0f}}},                // right under a dog: down, away from it
        {{0.0f, 0.0f}, {{0.0f, 0.0f}}},                 // on a dog's centre: up
        {{3.0f, 5.0f}, {}},                             // no dog at all: up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bee.x) + ", " + std::to_string(c.bee.y));
        Vec2 dir = BeeController::FlyOffDirection(c.bee, c.dogs);
        EXPECT_NEAR(dir.Length(), 1.0f, 1e-5f);
        // A small step that way leaves the bee farther from every dog it is not on.
        for (Vec2 dog : c.dogs)
            if (ink::Distance(c.bee, dog) > 1e-3f)
                EXPECT_GT(ink::Distance(c.bee + dir * 0.05f, dog), ink::Distance(c.bee, dog));
    }
    EXPECT_EQ(BeeController::FlyOffDirection({0.0f, 0.0f}, {{-2.0f, 0.0f}, {2.0f, 0.0f}}), (Vec2{0.0f, 1.0f}));
    EXPECT_EQ(BeeController::FlyOffDirection({3.0f, 5.0f}, {}), (Vec2{0.0f, 1.0f}));
    Vec2 beside = BeeController::FlyOffDirection({1.0f, 0.0f}, {{0.0f, 0.0f}});
    EXPECT_GT(beside.x, beside.y) << "a bee beside the dog leaves sideways first";
    EXPECT_GT(beside.y, 0.0f);
}

TEST_F(BeeTest, BeeWithoutAnyDogStaysPut) {
    BeeController* bee = AddBee({0.0f, 0.0f});
    SetState(GameController::PLAYING);
    Seconds(1.0f);
    EXPECT_FALSE(bee->target);
    // Exact equality is possible because a bee without a target gets no push and has no gravity.
    EXPECT_EQ(bee->position().xy(), (Vec2{0.0f, 0.0f}));
}

// A bomb takes the dog away: its bees drift on with their last velocity.
struct RemovedCase {
    const char* name;
    bool attacking;
};

void PrintTo(const RemovedCase& c, std::ostream* os) { *os << c.name; }
class RemovedDog : public BeeTest, public ::testing::WithParamInterface<RemovedCase> {};

TEST_P(RemovedDog, LeavesItsBeesUnsteered) {
    ink::GameObject* dog = AddDog({0.0f, -3.0f});
    BeeController* bee = AddBee({2.0f, 3.0f});
    // No drag on this bee, so that an unsteered bee keeps its speed exactly.
    bee->mRigidbody->SetDrag(0.0f);
    SetState(GameController::PLAYING);
    Frames(20);
    if (GetParam().attacking) {
        bee->StartToAttack();
        // Ten frames are about 0.17 s, less than the shortest charingTime of 0.3, so the dog
        // vanishes while the bee is still backing off.
        Frames(10);
        ASSERT_EQ(bee->currentState, BeeController::ATTACK);
    }
    scene().Destroy(dog);
    // The removal is complete only after a frame; then the bee's reference to the dog is empty.
    Frames(1);
    ASSERT_FALSE(bee->target);
    Vec2 v = bee->mRigidbody->velocity();
    float rotation = bee->gameObject()->rotation();
    // A bee at rest would pass the checks below without showing that it drifts.
    ASSERT_GT(v.Length(), 0.1f);
    float timer = bee->timer;
    Frames(30);
    EXPECT_NEAR(bee->mRigidbody->velocity().x, v.x, 1e-5f);
    EXPECT_NEAR(bee->mRigidbody->velocity().y, v.y, 1e-5f);
    EXPECT_FLOAT_EQ(bee->gameObject()->rotation(), rotation);
    // The attack clock stands still too, so an attacking bee never reaches its charge once the dog
    // is gone.
    EXPECT_EQ(bee->timer, timer);
}

INSTANTIATE_TEST_SUITE_P(States, RemovedDog,
                         ::testing::Values(RemovedCase{"Homing", false}, RemovedCase{"Attacking", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the buzz ----------------------------------------------------------------

TEST_F(BeeTest, BuzzFollowsTheSoundSettingAndFallsSilentAtTheEnd) {
    AudioManager* am = AddAudioManager();
    AddDog({0.0f, -3.0f});
    BeeController* early = AddBee({-2.0f, 2.0f});
    Frames(1);
    ASSERT_EQ(am->soundState, 1);
    ASSERT_TRUE(early->beeSound);
    EXPECT_FLOAT_EQ(early->beeSound->volume, 1.0f);
    // Raised by hand, without changing the attempt's state, so the silence can come only from the
    // event.
    UIManager::OnFinishEvent.Invoke();
    EXPECT_FLOAT_EQ(early->beeSound->volume, 0.0f);
    // A bee released after the end keeps its buzz.
    BeeController* late = AddBee({2.0f, 2.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(late->beeSound->volume, 1.0f);
    // With sound effects off a new bee starts silent.
    am->TurnSoundOff();
    BeeController* quiet = AddBee({0.0f, 2.0f});
    // The volume is read after the bee's first frame, so that its start-up has had the chance to
    // apply the sound setting.
    Frames(1);
    EXPECT_FLOAT_EQ(quiet->beeSound->volume, 0.0f);
}

TEST_F(BeeTest, ADestroyedBeeLeavesTheFinishEvent) {
    // The event is static and shared, so the test compares with the count found here instead of
    // assuming zero.
    const std::size_t before = UIManager::OnFinishEvent.Count();
    BeeController* bee = AddBee({0.0f, 0.0f});
    // No frame has run yet: the bee must join the event while it is being created.
    EXPECT_EQ(UIManager::OnFinishEvent.Count(), before + 1);
    // Membership follows the active state: leaving when switched off and joining once when
    // switched on again, so that repeated switching doesn't pile up calls.
    bee->gameObject()->SetActive(false);
    EXPECT_EQ(UIManager::OnFinishEvent.Count(), before);
    bee->gameObject()->SetActive(true);
    EXPECT_EQ(UIManager::OnFinishEvent.Count(), before + 1);
    scene().Destroy(bee->gameObject());
    Frames(1);
    EXPECT_EQ(UIManager::OnFinishEvent.Count(), before);
    UIManager::OnFinishEvent.Invoke();  // nothing left to call
}

// --- the template ------------------------------------------------------------

TEST_F(BeeTest, TemplateIsATaggedWeightlessBodyWithABuzzAndADeathEffect) {
    BeeController* bee = AddBee({0.0f, 0.0f});
    ink::GameObject* go = bee->gameObject();
    EXPECT_EQ(go->tag(), Tags::Bee);
    EXPECT_EQ(go->layer(), kLayerBee);
    ASSERT_TRUE(bee->mRigidbody);
    EXPECT_EQ(bee->mRigidbody->bodyType(), ink::RigidbodyType2D::Dynamic);
    EXPECT_EQ(bee->mRigidbody->gravityScale(), 0.0f);
    EXPECT_NE(go->GetComponent<ink::CircleCollider2D>(), nullptr);
    ASSERT_TRUE(bee->beeSound);
    EXPECT_EQ(bee->beeSound->clip, "bee_buzz");
    EXPECT_TRUE(bee->beeSound->loop);
    EXPECT_EQ(bee->deathVfx.path, "Prefabs/DeathFx");
    // The path is plain text resolved at run time, so a wrong one would otherwise surface only
    // when a bee dies.
    EXPECT_TRUE(ink::Assets::Exists(bee->deathVfx.path));
    // Fresh from the template, before any hive touched it: waiting.
    ink::GameObject* raw = ink::Assets::Instantiate("Prefabs/Bee", Vec3{5.0f, 5.0f, 0.0f}, 0.0f);
    // Instantiated directly because AddBee sets the state to MOVE and would hide the template's
    // own value.
    EXPECT_EQ(raw->GetComponent<BeeController>()->currentState, BeeController::WAIT);
}

}  // namespace
}  // namespace game::testing_creatures
