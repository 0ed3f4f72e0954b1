// The world clock and the prize wheel: the time fetch with its retries and
// renewal against a local server, parsing with offsets, the running clock,
// the wheel's spin and the day helpers.
#include "meta/world_clock.h"
#include "game_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "case_names.h"
#include "meta/daily_rewards_core.h"
#include "meta/daily_rewards_manager.h"
#include "meta/ui_spin_wheel.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/loopback_server.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "services/kiro_mobile_utils.h"

namespace game {
namespace {

using ink::LocalClock::Make;

// The device's zone for the scope (a POSIX TZ string).
class ZoneScope {
  public:
    // Saves the current TZ before overwriting it, then calls tzset so that the C library's
    // local-time conversions use the new zone at once.
    explicit ZoneScope(const char* tz) {
        const char* old = std::getenv("TZ");
        // An unset TZ and an empty one are different states, so this is kept in a flag and not
        // inferred from old_ being empty.
        had_ = old != nullptr;
        // The text is copied because the pointer from getenv may stop being valid once setenv
        // changes the same variable.
        if (old) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Puts back the earlier value, or removes TZ if there was none, and calls tzset again so that
    // later tests do not run in this scope's zone.
    ~ZoneScope() {
        if (had_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    bool had_ = false;
    std::string old_;
};

// Starts a fresh game for each test and records each firing of onInitialize in results, which the
// tests then wait on. The event is static and shared by all managers, so it is cleared both before
// subscribing and after the test.
class WorldClockTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameStart start;
        start.engine.seed = 3;
        StartTheGame(start);
        DailyRewardsManager::onInitialize.Clear();
        token_ = DailyRewardsManager::onInitialize.Subscribe([this](bool error, std::string message) {
            results.push_back({error, message});
        });
    }
    // The subscribed lambda captures this, so the static event has to be emptied before the
    // fixture is destroyed. The fixed test clock is dropped too, so it does not leak into the next
    // test.
    void TearDown() override {
        ink::LocalClock::SetForTests(std::nullopt);
        StopTheGame();
        DailyRewardsManager::onInitialize.Clear();
    }
    // Builds a manager whose start-up sees the given settings. Activation comes last, so the URL
    // and the service flag must be set by then; later changes to the URL need a Reconect to be
    // tried.
    DailyRewardsManager* Place(const std::string& url, bool useApi = true) {
        ink::GameObject* go = ink::Engine::Get().scene().CreateObject("DailyRewards");
        go->SetActive(false);  // fields first, as a scene sets them
        auto* m = go->AddComponent<DailyRewardsManager>();
        m->worldClockUrl = url;
        m->useWorldClockApi = useApi;
        go->SetActive(true);
        return m;
    }
    // Frames until `done` (real time passes, so the server can answer).
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // The condition is tested before each frame, so nothing runs if it already holds. The
        // default 600 frames are 10 s of game time at 60 frames a second and at least 1.2 s of
        // real sleeping.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            ink::Engine::Get().Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Checks once more, because the last frame of the loop may be the one that met the
        // condition.
        return done();
    }
    struct Result {
        bool error;
        std::string message;
    };
    std::vector<Result> results;
    Event<bool, std::string>::Token token_{};
};

TEST_F(WorldClockTest, WithoutTheServiceTheDeviceClockServesAtOnce) {
    ink::LocalClock::SetForTests(Make(2026, 12, 25, 9, 30, 0));
    // Nothing useful answers at this URL, so a result without an error shows that start-up did not
    // depend on a fetch.
    DailyRewardsManager* m = Place("http://127.0.0.1:1/never", false);
    ink::Engine::Get().Frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].error);
    EXPECT_EQ(results[0].message, "");
    EXPECT_TRUE(m->isInitialized);
    // The first 16 characters stop after the minutes, which keeps the check clear of any seconds
    // the clock has run on.
    EXPECT_EQ(ink::LocalClock::Format(m->now).substr(0, 16), "2026-12-25 09:30");
}

TEST_F(WorldClockTest, FourFailedRequestsGiveThreeRetriesOneErrorAndARenewalAfterTwoMinutes) {
    testing_web::LoopbackServer server;
    // Atomic because the handler counts on a server thread while the test reads the number on its
    // own.
    std::atomic<int> requests{0};
    server.server().Get("/api/json/est/now", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.status = 500;
    });
    ASSERT_TRUE(server.Start()) << "no loopback port";
    ink::LogCapture log;
    DailyRewardsManager* m = Place(server.Url("/api/json/est/now"));
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    // One first attempt plus three retries. Listeners hear only of the final failure, which is why
    // results holds a single entry below.
    EXPECT_EQ(requests.load(), 4);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(
            log.Count("<color=red>Error Loading World Clock. Retrying connection " + std::to_string(n) + "</color>"),
            1);
    EXPECT_EQ(log.Count("<color=red>Error Loading World Clock:HTTP 500</color>"), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].error);
    EXPECT_EQ(results[0].message, "HTTP 500");
    EXPECT_TRUE(m->isErrorConnect);
    EXPECT_FALSE(m->isInitialized);
    // 120 s of game time later it tries again (one request: the retries are spent).
    for (int i = 0; i < 119 * 60; ++i) ink::Engine::Get().Frame();
    // 119 x 60 frames are 119 s of game time, just short of the two-minute wait, so no fifth
    // request may have gone out yet.
    EXPECT_EQ(requests.load(), 4);
    // The wider limit of 2000 frames covers the last second of the wait and then the real time the
    // request takes.
    ASSERT_TRUE(FramesUntil([&] { return results.size() == 2; }, 2000));
    EXPECT_EQ(requests.load(), 5);
    EXPECT_TRUE(results[1].error);
}

// One row: the service's answer, the zone the device is in, and the time that must appear in the
// log.
struct OffsetCase {
    const char* currentDateTime;
    const char* zone;      // the device's
    const char* expected;  // local, before the seconds are removed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// OffsetCase. It makes a failing row readable.
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.currentDateTime << " in " << c.zone; }

class WorldClockOffsets : public WorldClockTest, public ::testing::WithParamInterface<OffsetCase> {};

// The offset in the answer is honoured: the time is the same instant in the
// device's zone; the local clock's seconds are added, then taken away again
// by the start-up.
TEST_P(WorldClockOffsets, AnAnswerInAnyOffsetBecomesTheDevicesLocalTime) {
    const OffsetCase c = GetParam();
    // Set before the clock and the manager exist, so that every conversion in the test uses this
    // zone.
    ZoneScope zone(c.zone);
    // Only the 17 seconds matter here: the answer carries no seconds, so the :17 in each expected
    // time comes from this clock.
    ink::LocalClock::SetForTests(Make(2026, 6, 1, 12, 0, 17));
    testing_web::LoopbackServer server;
    // The utcOffset field stays at -05:00:00 in every row, even the one whose time ends in +09:00,
    // so the expected times hold only if the offset inside currentDateTime is the one used.
    const std::string body = std::string(R"({"$id":"1","currentDateTime":")") + c.currentDateTime +
                             R"(","utcOffset":"-05:00:00","isDayLightSavingsTime":false,"dayOfTheWeek":"Friday",)"
                             R"("timeZoneName":"Eastern Standard Time","currentFileTime":134110080000000000,)"
                             R"("ordinalDate":"2026-359","serviceResponse":null})";
    server.server().Get("/api/json/est/now", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    ASSERT_TRUE(server.Start());
    ink::LogCapture log;
    DailyRewardsManager* m = Place(server.Url("/api/json/est/now"));
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    EXPECT_FALSE(results[0].error) << results[0].message;
    // The full time is checked through the log because m->now has already lost its seconds by this
    // point.
    EXPECT_TRUE(log.Contains(std::string("World Clock Time: ") + c.expected)) << c.expected;
    EXPECT_EQ(m->worldClock.dayOfTheWeek, "Friday");
    // The value is far beyond 32 bits, so the field has to be a 64-bit integer for it to arrive
    // unchanged.
    EXPECT_EQ(m->worldClock.currentFileTime, 134110080000000000);
    EXPECT_EQ(ink::LocalClock::Split(m->now).second, 0) << "the start-up removes the seconds";
}

// POSIX zone strings count hours west of UTC, so JST-9 is nine hours ahead: 08:00-05:00 is 13:00
// UTC and 22:00 there. With +09:00 the same 08:00 falls at 23:00 UTC on the day before, and
// 23:30-05:00 on 31 December crosses into the new year.
INSTANTIATE_TEST_SUITE_P(Zones, WorldClockOffsets,
                         ::testing::Values(OffsetCase{"2026-12-25T08:00-05:00", "UTC0", "2026/12/25 13:00:17"},
                                           OffsetCase{"2026-12-25T08:00+09:00", "UTC0", "2026/12/24 23:00:17"},
                                           OffsetCase{"2026-12-25T08:00-05:00", "JST-9", "2026/12/25 22:00:17"},
                                           OffsetCase{"2026-12-31T23:30-05:00", "UTC0", "2027/01/01 04:30:17"}),
                         testing_names::CaseName());

TEST_F(WorldClockTest, AMalformedTimeIsAFailedFetchNotACrash) {
    testing_web::LoopbackServer server;
    std::atomic<int> requests{0};
    server.server().Get("/now", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        // Valid JSON with a date in the wrong layout, so the failure comes from parsing the time
        // and not from the transfer or the JSON.
        res.set_content(R"({"currentDateTime":"25/12/2026 08:00"})", "application/json");
    });
    server.server().Get("/junk", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>not json</html>", "text/html");
    });
    ASSERT_TRUE(server.Start());
    DailyRewardsManager* m = Place(server.Url("/now"));
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    EXPECT_TRUE(results[0].error);
    EXPECT_NE(results[0].message.find("does not match"), std::string::npos) << results[0].message;
    EXPECT_FALSE(m->isInitialized);
    // A time that cannot be parsed uses up the same three retries as an HTTP error does.
    EXPECT_EQ(requests.load(), 4);

    m->worldClockUrl = server.Url("/junk");
    m->Reconect();
    // The limit of 600 frames is about 10 s of game time, well under the two-minute renewal, so
    // the second result has to come from the Reconect call.
    ASSERT_TRUE(FramesUntil([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[1].error);
    EXPECT_FALSE(m->isInitialized);
}

TEST_F(WorldClockTest, NowRunsOnWithRealTimeEvenWhenTheGameIsPaused) {
    ink::LocalClock::SetForTests(Make(2026, 12, 25, 9, 30, 0));
    DailyRewardsManager* m = Place("", false);
    ink::Engine::Get().Frame();
    ASSERT_TRUE(m->isInitialized);
    // Taken after the first frame, once start-up has set the time, so the difference below
    // measures only the running clock.
    const ink::LocalTime start = m->now;
    ink::Time::SetTimeScale(0.0f);
    // 120 frames at 60 a second are 2 s, expected in full although the time scale is zero. The 20
    // ms tolerance is a little more than one frame.
    for (int i = 0; i < 120; ++i) ink::Engine::Get().Frame();
    ink::Time::SetTimeScale(1.0f);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m->now - start).count();
    EXPECT_NEAR(static_cast<double>(ms), 2000.0, 20.0);
}

TEST_F(WorldClockTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneChanges) {
    DailyRewardsManager* first = Place("", false);
    Place("", false);
    // After one frame the duplicate must be gone from the scene search, with Instance() still
    // pointing at the manager placed first.
    ink::Engine::Get().Frame();
    EXPECT_EQ(DailyRewardsManager::Instance(), first);
    EXPECT_EQ(ink::Engine::Get().scene().FindObjectsOfType<DailyRewardsManager>().size(), 1u);
}

// The utc column is compared only when ok is true; rejected rows leave it empty.
struct ParseCase {
    const char* text;
    const char* format;
    bool ok;
    const char* utc;  // as LocalClock::Format writes it, read as UTC
};

TEST(ParseExactDateTime, ReadsExactlyTheFormatAndHonoursTheOffset) {
    // The accepted rows include one where the offset moves the date back a month: 00:30+01:00 on 1
    // March is 23:30 UTC on 28 February. A format without zzz is read as UTC. The rejected rows
    // cover a missing offset, trailing text, an impossible day, hour 24, a lower-case t, empty
    // text and a two-digit year.
    const ParseCase cases[] = {
        {"2026-12-25T08:00-05:00", "yyyy-MM-dd'T'HH:mmzzz", true, "2026-12-25 13:00:00"},
        {"2026-12-25T08:00+00:00", "yyyy-MM-dd'T'HH:mmzzz", true, "2026-12-25 08:00:00"},
        {"2026-03-01T00:30+01:00", "yyyy-MM-dd'T'HH:mmzzz", true, "2026-02-28 23:30:00"},
        {"2026-12-25 08:00:59", "yyyy-MM-dd HH:mm:ss", true, "2026-12-25 08:00:59"},
        {"2026-12-25T08:00", "yyyy-MM-dd'T'HH:mmzzz", false, ""},
        {"2026-12-25T08:00-05:00Z", "yyyy-MM-dd'T'HH:mmzzz", false, ""},
        {"2026-02-30T08:00-05:00", "yyyy-MM-dd'T'HH:mmzzz", false, ""},
        {"2026-12-25T24:00-05:00", "yyyy-MM-dd'T'HH:mmzzz", false, ""},
        {"2026-12-25t08:00-05:00", "yyyy-MM-dd'T'HH:mmzzz", false, ""},
        {"", "yyyy-MM-dd'T'HH:mmzzz", false, ""},
        {"26-12-25T08:00-05:00", "yyyy-MM-dd'T'HH:mmzzz", false, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<ink::UtcTime> t = ParseExactDateTime(c.text, c.format);
        // An assertion and not an expectation, since the lines below dereference t and it must
        // hold a value by then.
        ASSERT_EQ(t.has_value(), c.ok);
        if (c.ok) {
            // Relabels the UTC count as local time without converting it, so Format prints the UTC
            // digits whatever zone the machine is in.
            const auto asLocal = ink::LocalTime(t->time_since_epoch());
            EXPECT_EQ(ink::LocalClock::Format(asLocal), c.utc);
        }
    }
}

// --- the wheel ----------------------------------------------------------------

class SpinWheelTest : public WorldClockTest {
  protected:
    // Places a wheel with a separate child disc as the part that turns. OnSpinCompleted is static,
    // so it is cleared first: a subscription from an earlier test would count into that test's own
    // variable. The caller's counter has to outlive the frames it runs.
    UISpinWheel* PlaceWheel(int* completions) {
        ink::GameObject* go = ink::Engine::Get().scene().CreateObject("Wheel");
        ink::GameObject* disc = ink::Engine::Get().scene().CreateObject("Disc");
        disc->SetParent(go);
        auto* w = go->AddComponent<UISpinWheel>();
        w->spinWheelTF = disc;
        UISpinWheel::OnSpinCompleted.Clear();
        UISpinWheel::OnSpinCompleted.Subscribe([completions] { ++*completions; });
        return w;
    }
};

// k = 3 of 8: four full clockwise turns and 90 degrees in 1.5 x (3/8 + 4) s.
TEST_F(SpinWheelTest, ASpinToThePieceThreeTurnsFourTimesAndNinetyDegreesInItsTime) {
    int done = 0;
    UISpinWheel* w = PlaceWheel(&done);
    ink::Engine::Get().Frame();  // the first frame spins once at random
    // Eight seconds outlast any random first spin: the longest, to piece 8, takes 1.5 x (8/8 + 4)
    // = 7.5 s.
    for (int i = 0; i < 60 * 8; ++i) ink::Engine::Get().Frame();
    ASSERT_EQ(done, 1);
    EXPECT_FLOAT_EQ(w->angleOfPiece, 45.0f);
    // 1.5 x (3/8 + 4) = 1.5 x 4.375 = 6.5625.
    EXPECT_FLOAT_EQ(w->SpinSeconds(3), 6.5625f);

    w->SpinTo(3);
    EXPECT_EQ(w->PieceSelect(), 3);
    // SpinTo puts the disc back to zero first, so the angles below do not depend on where the
    // random spin ended.
    EXPECT_FLOAT_EQ(w->spinWheelTF->localRotation(), 0.0f);
    const float start = ink::Time::time();
    // Halfway, the ease-in sine has covered 1 - cos(45 degrees) of the 1530 degrees.
    while (ink::Time::time() - start < 6.5625f / 2.0f - 1e-4f) ink::Engine::Get().Frame();
    const float half = std::fmod(w->spinWheelTF->localRotation(), 360.0f);
    // 1 - cos(45 degrees) is about 0.293, which gives -448.1 degrees, or -88.1 after fmod, which
    // keeps the sign. The disc turns a little over 4 degrees a frame at this point, hence the wide
    // tolerance.
    const float expectedHalf = std::fmod(-1530.0f * (1.0f - std::cos(3.14159265f / 4.0f)), 360.0f);
    EXPECT_NEAR(half, expectedHalf, 4.0f);
    while (ink::Time::time() - start < 6.5f) ink::Engine::Get().Frame();
    EXPECT_EQ(done, 1) << "still turning at 6.5 s";
    // Six frames add 0.1 s, which carries the time from 6.5 s past the end at 6.5625 s.
    for (int i = 0; i < 6; ++i) ink::Engine::Get().Frame();
    EXPECT_EQ(done, 2);
    // The full turn is -1530 degrees, which fmod reduces to -90; adding 360 gives the 270 expected
    // below.
    float end = std::fmod(w->spinWheelTF->localRotation(), 360.0f);
    if (end < 0) end += 360.0f;
    EXPECT_NEAR(end, 270.0f, 0.01f);
}

TEST_F(SpinWheelTest, EveryPieceCanComeUp) {
    int done = 0;
    UISpinWheel* w = PlaceWheel(&done);
    ink::Engine::Get().Frame();
    // Pieces are numbered from 1 to 8, so index 0 stays unused.
    std::vector<int> seen(9, 0);
    for (int i = 0; i < 400; ++i) {
        // No frame runs between calls: the piece is chosen at once, and a new spin may replace one
        // still turning. With equal odds each piece would come up about 50 times in 400.
        w->PlaySpin();
        // These two checks stop the test before a piece out of range could index past the vector.
        ASSERT_GE(w->PieceSelect(), 1);
        ASSERT_LE(w->PieceSelect(), 8);
        ++seen[static_cast<std::size_t>(w->PieceSelect())];
    }
    for (int k = 1; k <= 8; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << k;
}

// --- the day helpers --------------------------------------------------------------

TEST_F(WorldClockTest, CheckDayWithKeyCountsWholeDaysToToday) {
    // Ten past midnight separates calendar days from elapsed time: a claim at 23:59 the evening
    // before is only 11 minutes old but counts as one day.
    ink::LocalClock::SetForTests(Make(2026, 12, 25, 0, 10));
    struct Case {
        const char* stored;  // "" = nothing stored
        int distance;
        bool result;
    };
    // A missing or unreadable date allows the claim, while a date in the future refuses it even at
    // distance 0.
    const Case cases[] = {
        {"", 1, true},
        {"2026-12-24 23:59:00", 1, true},  // yesterday, however late
        {"2026-12-25 00:05:00", 1, false},
        {"2026-12-25 00:05:00", 0, true},
        {"2026-12-23 08:00:00", 2, true},
        {"2026-12-24 08:00:00", 2, false},
        {"2026-12-26 08:00:00", 0, false},  // a date ahead of the clock
        {"not a date", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // All rows share one key, so the empty row deletes it to be sure that nothing is stored.
        if (*c.stored)
            ink::Store::SetString("LastClaim", c.stored);
        else
            ink::Store::DeleteKey("LastClaim");
        EXPECT_EQ(KiroMobileUtils::CheckDayWithKey("LastClaim", c.distance, true), c.result);
    }
}

TEST_F(WorldClockTest, TomorrowIsTheNextMidnightAndTheLastRewardDayIsStored) {
    EXPECT_EQ(ink::LocalClock::Format(KiroMobileUtils::CalculateTomorrow(Make(2026, 12, 31, 15, 30))),
              "2027-01-01 00:00:00");
    // A time already at midnight still moves on a whole day, and 2028 is a leap year, so the
    // result is 29 February.
    EXPECT_EQ(ink::LocalClock::Format(KiroMobileUtils::CalculateTomorrow(Make(2028, 2, 28, 0, 0))),
              "2028-02-29 00:00:00");
    // With nothing stored yet the day reads as 0.
    EXPECT_EQ(KiroMobileUtils::LastDayReward(), 0);
    KiroMobileUtils::SetLastDayReward(5);
    EXPECT_EQ(KiroMobileUtils::LastDayReward(), 5);
    // Reads the store directly to pin the key name: under another key, a day already saved would
    // no longer be found.
    EXPECT_EQ(ink::Store::GetInt("LastDayReward"), 5);
}

}  // namespace
}  // namespace game
