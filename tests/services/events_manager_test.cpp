// The analytics facade: the log line, the enrichment fields and their order,
// offline drops, refused parameter maps, and the back-ends made on first use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_test.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "services/analytics_managers.h"
#include "services/events_manager.h"
#include "services/firebase_manager.h"
#include "services/kiro_mobile_utils.h"
#include "services/tolva_core_manager.h"

namespace game {
namespace {

// Events are sent through EventsManager and judged by what AppsFlyerManager last received, by the
// captured log and by which manager objects the scene holds. LogEvent drops an event when offline,
// otherwise writes its line, adds the device fields if asked, and only then hands the event to the
// back-ends; a refused map or a missing core manager ends it before that last step. Back-ends are
// made on first use, so a missing "[@AppsFlyerManager]" object proves that nothing was handed on.
// Such checks must use FindByName, because Instance() would make the manager they expect to be
// absent.
class EventsManagerTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        KiroMobileUtils::SetNetworkReachable(true);
    }
    void TearDown() override {
        // Reachability is a static setting that outlives the scene; left false by the offline
        // test, it would make later tests drop their events.
        KiroMobileUtils::SetNetworkReachable(true);
        StopTheGame();
    }
    // Enrichment reads the device record from this manager, so a test that sends with the flag
    // true needs it, unless the failure without it is what is tested.
    static TolvaCoreManager* MakeCore() {
        return ink::Engine::Get().scene().CreateObject("Core")->AddComponent<TolvaCoreManager>();
    }
    // The keys come out in the map's own order, so comparing the vectors checks the order of the
    // fields as well as their presence.
    static std::vector<std::string> Keys(const EventParams& p) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : p) keys.push_back(k);
        return keys;
    }
    static std::string Text(const EventParams& p, const std::string& key) {
        const EventValue* v = p.Find(key);
        return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "<none>";
    }
};

TEST_F(EventsManagerTest, AnEnrichedEventCarriesItsOwnParametersThenTheSixDeviceFieldsInOrder) {
    MakeCore();
    ink::LogCapture log;
    EventsManager::Instance()->LogEvent("level_completed", EventParams{{"level", 4}, {"stars", 2}}, true);
    EXPECT_TRUE(log.Contains("Tolva EventsManager LogEvent nameEvent:level_completed, isAddInfoCountry:True"));
    AppsFlyerManager* sent = AppsFlyerManager::Instance();
    EXPECT_EQ(sent->receivedCount, 1);
    EXPECT_EQ(sent->lastEventName, "level_completed");
    const EventParams& p = sent->lastEventParams;
    EXPECT_EQ(Keys(p), (std::vector<std::string>{"level", "stars", "country", "city", "deviceModel", "countryCode",
                                                 "os", "version"}));
    // Numbers must still be ints after enrichment; std::get<int> would throw if they had been
    // turned into text.
    EXPECT_EQ(std::get<int>(*p.Find("level")), 4);
    EXPECT_EQ(std::get<int>(*p.Find("stars")), 2);
    // An untouched device record gives "None" for the country but empty text for the city, model
    // and country code.
    EXPECT_EQ(Text(p, "country"), "None");
    EXPECT_EQ(Text(p, "city"), "");
    EXPECT_EQ(Text(p, "deviceModel"), "");
    EXPECT_EQ(Text(p, "countryCode"), "");
    EXPECT_EQ(Text(p, "os"), KiroMobileUtils::PlatformName());
    EXPECT_EQ(Text(p, "version"), KiroMobileUtils::AppVersion());
    // Without this, the version check above would also pass if both sides were empty.
    EXPECT_FALSE(KiroMobileUtils::AppVersion().empty());
}

TEST_F(EventsManagerTest, TheDeviceRecordOfTheCoreManagerIsWhatTheEventCarries) {
    TolvaCoreManager* core = MakeCore();
    // Only these four fields come from the record; the os and version of an enriched event match
    // KiroMobileUtils.
    core->ipComponent.country = "Norway";
    core->ipComponent.city = "Bergen";
    core->ipComponent.countryCode = "NO";
    core->ipComponent.deviceModel = "Pixel";
    EventsManager::Instance()->LogEvent("level_failed", EventParams{{"level", 9}}, true);
    const EventParams& p = AppsFlyerManager::Instance()->lastEventParams;
    EXPECT_EQ(Text(p, "country"), "Norway");
    EXPECT_EQ(Text(p, "city"), "Bergen");
    EXPECT_EQ(Text(p, "countryCode"), "NO");
    EXPECT_EQ(Text(p, "deviceModel"), "Pixel");
}

TEST_F(EventsManagerTest, TheFlagIsWrittenAsFalseAndNoParametersMeansAnEmptyEvent) {
    ink::LogCapture log;
    // No core manager is made here: with the flag false, none is needed and the event still
    // reaches the back-end.
    EventsManager::Instance()->LogEvent("tick", std::nullopt, false);
    EXPECT_TRUE(log.Contains("Tolva EventsManager LogEvent nameEvent:tick, isAddInfoCountry:False"));
    EXPECT_EQ(AppsFlyerManager::Instance()->receivedCount, 1);
    EXPECT_TRUE(AppsFlyerManager::Instance()->lastEventParams.empty());
}

TEST_F(EventsManagerTest, OfflineEventsAreDroppedWithoutALineOrABackEnd) {
    MakeCore();
    // The core manager exists, so the drop can only be due to the network. The capture starts
    // after this setup, which lets the test demand that no line at all is written.
    KiroMobileUtils::SetNetworkReachable(false);
    ink::LogCapture log;
    EventsManager::Instance()->LogEvent("level_start", EventParams{{"level", 1}}, true);
    EXPECT_TRUE(log.Lines().empty());
    ink::Scene& scene = ink::Engine::Get().scene();
    EXPECT_EQ(scene.FindByName("[@AppsFlyerManager]"), nullptr);
    EXPECT_EQ(scene.FindByName("[@FirebaseManager]"), nullptr);
}

TEST_F(EventsManagerTest, AParameterMapHoldingADeviceFieldAlreadyIsDroppedWithTheExceptionLine) {
    MakeCore();
    ink::LogCapture log;
    // The clash is with the country field that enrichment adds, not within the map itself. The
    // event's own line is already written by then, so both lines appear, and the event is dropped
    // whole, not sent with "X".
    EventsManager::Instance()->LogEvent("level_start", EventParams{{"level", 1}, {"country", "X"}}, true);
    EXPECT_TRUE(log.Contains("Tolva EventsManager LogEvent nameEvent:level_start, isAddInfoCountry:True"));
    EXPECT_TRUE(
        log.Contains("Tolva EventsManager LogEvent ex:An item with the same key has already been added. Key: country"));
    EXPECT_EQ(ink::Engine::Get().scene().FindByName("[@AppsFlyerManager]"), nullptr);
}

TEST_F(EventsManagerTest, AKeyListedTwiceIsRefusedEvenWithoutEnrichment) {
    ink::LogCapture log;
    // Building the map from a list lets the repeated key through; it is LogEvent that refuses it,
    // with the flag false, so the check does not depend on the device fields.
    EventsManager::Instance()->LogEvent("x", EventParams{{"level", 1}, {"level", 2}}, false);
    EXPECT_TRUE(log.ContainsSubstring("Tolva EventsManager LogEvent ex:"));
    EXPECT_TRUE(log.ContainsSubstring("Key: level"));
    EXPECT_EQ(ink::Engine::Get().scene().FindByName("[@AppsFlyerManager]"), nullptr);
}

TEST_F(EventsManagerTest, EnrichmentWithoutTheCoreManagerIsDroppedWithTheExceptionLine) {
    ink::LogCapture log;
    // The missing core manager is the only thing wrong with this event. The failure ends in a log
    // line and does not reach the caller as an exception.
    EventsManager::Instance()->LogEvent("level_start", EventParams{{"level", 1}}, true);
    EXPECT_TRUE(log.ContainsSubstring("Tolva EventsManager LogEvent ex:"));
    EXPECT_EQ(ink::Engine::Get().scene().FindByName("[@AppsFlyerManager]"), nullptr);
}

TEST_F(EventsManagerTest, TheFirstEventMakesTheBackEndManagersWithAnEmptyRemoteConfig) {
    MakeCore();
    ink::Scene& scene = ink::Engine::Get().scene();
    // This has to be checked before the first Instance() call, which creates the object.
    EXPECT_EQ(scene.FindByName("[@EventsManager]"), nullptr);
    EventsManager* em = EventsManager::Instance();
    EXPECT_NE(scene.FindByName("[@EventsManager]"), nullptr);
    EXPECT_EQ(EventsManager::Instance(), em);
    em->LogEvent("level_start", EventParams{{"level", 1}}, true);
    for (const char* name : {"[@FirebaseManager]", "[@AppsFlyerManager]", "[@AnalyticManager]", "[@MixpanelManager]",
                             "[@AdjustManager]"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(scene.FindByName(name), nullptr);
    }
    EXPECT_TRUE(FirebaseManager::Instance()->RemoteConfigs.empty());
    // With no remote values the number read falls back to the default passed in, 7, and the text
    // read below to empty text.
    EXPECT_EQ(FirebaseManager::Instance()->GetLongValueRemote("AdsConfig", 7), 7);
    EXPECT_EQ(FirebaseManager::Instance()->GetStringValueRemote("AdsConfig"), "");
    em->LogEvent("level_failed", EventParams{{"level", 1}}, true);
    int managers = 0;
    // FindByName would tell only that a manager exists, so the objects are counted by name to show
    // that the second event made no duplicate.
    for (ink::GameObject* go : scene.objects())
        if (go->name() == "[@AppsFlyerManager]") ++managers;
    EXPECT_EQ(managers, 1);
}

TEST_F(EventsManagerTest, AnEventsManagerPlacedInTheSceneIsTheOneUsed) {
    // The object is called "Analytics", so Instance() has to find the component itself and not the
    // name it gives to an object of its own making.
    auto* placed = ink::Engine::Get().scene().CreateObject("Analytics")->AddComponent<EventsManager>();
    EXPECT_EQ(EventsManager::Instance(), placed);
    EXPECT_EQ(ink::Engine::Get().scene().FindByName("[@EventsManager]"), nullptr);
}

TEST_F(EventsManagerTest, TheOneTextParameterFormBuildsAOneEntryMap) {
    ink::LogCapture log;
    EventsManager::Instance()->LogEvent("shop_open", "screen", "home", false);
    EXPECT_TRUE(log.Contains("Tolva EventsManager LogEvent nameEvent:shop_open, isAddInfoCountry:False"));
    const EventParams& p = AppsFlyerManager::Instance()->lastEventParams;
    // A size of 1 also shows that no device fields were added, as the flag is false.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(Text(p, "screen"), "home");
}

// Unlike building from a list, Add checks for the key at once: it returns false, fills the error
// text and keeps the first value, here 3 and not 4. The text has the same wording as the exception
// line that LogEvent writes for a key clash.
TEST(EventParamsTest, ASecondAddOfAKeyIsRefusedAndLeavesTheMapUnchanged) {
    EventParams p;
    std::string err;
    EXPECT_TRUE(p.Add("level", 3, &err));
    EXPECT_FALSE(p.Add("level", 4, &err));
    EXPECT_EQ(err, "An item with the same key has already been added. Key: level");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(std::get<int>(*p.Find("level")), 3);
}

}  // namespace
}  // namespace game
