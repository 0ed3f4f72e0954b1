// The core manager's first frame, its configuration download and its
// geolocation request (both started by nothing in the game), and the text
// fetch they use, against a server on 127.0.0.1.
#include "services/tolva_core_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/loopback_server.h"
#include "platform/time.h"
#include "services/kiro_mobile_utils.h"

namespace game::test {
namespace {

// Runs a TolvaCoreManager inside the real engine while a loopback server answers its web requests.
// SetUp starts the server and hooks the static completion callback, so finished downloads land in
// `events`; a test then starts a routine on `core` and pumps frames with FramesUntil until a
// result shows. The server's handlers read `config` and `geo` when a request arrives, so a test
// picks the answer by assigning those strings before it starts the routine. Engine, application,
// time and callback are process-wide, which is why TearDown puts them back. The UTF-8 table at the
// end needs none of this.
class TolvaCoreManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::Log::SetEcho(false);
        ink::Engine::Get().Init(ink::EngineConfig{});
        // Known starting values let a test see that a record was applied: the offline test later
        // expects never-sleep on and 45 frames.
        ink::Application::SetNeverSleep(false);
        ink::Time::SetTargetFrameRate(60);
        auto& s = server.server();
        s.Get("/config.json",
              [this](const httplib::Request&, httplib::Response& res) { res.set_content(config, "application/json"); });
        s.Get("/json",
              [this](const httplib::Request&, httplib::Response& res) { res.set_content(geo, "application/json"); });
        // Handlers are registered before the server starts. If this fails, gtest skips the test
        // body, so no test meets the null `core`, but TearDown still runs.
        ASSERT_TRUE(server.Start());
        TolvaCoreManager::OnDownloadTolvaConfigCompleted = [this](const TolvaConfigData& d, bool downloaded) {
            events.push_back({d.TargetFrameRate, downloaded});
        };
        core = ink::Engine::Get().scene().CreateObject("Core")->AddComponent<TolvaCoreManager>();
    }
    void TearDown() override {
        // The static callback holds this fixture's `this`, so it has to be replaced before the
        // fixture is destroyed.
        TolvaCoreManager::OnDownloadTolvaConfigCompleted = [](const TolvaConfigData&, bool) {};
        // `server` is declared before `config` and `geo` and so is destroyed after them; stopping
        // it here keeps a handler from reading a string that is gone.
        server.Stop();
        ink::Engine::Get().Shutdown();
        ink::Log::SetEcho(false);
        ink::Application::SetNeverSleep(false);
        ink::Time::SetTargetFrameRate(60);
        ink::Application::SetRunInBackground(false);
    }
    // Runs frames (with a little real time for the server) until `done`.
    template <class Done>
    bool FramesUntil(Done done, double limit = 10.0) {
        // The limit is in real seconds on a steady clock, independent of the game time that the
        // frames advance.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!done() && std::chrono::steady_clock::now() < end) {
            ink::Engine::Get().Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the last frame counts even past the deadline; a
        // timeout returns false for the caller to assert on.
        return done();
    }

    testing_web::LoopbackServer server;
    std::string config = R"({"TargetFrameRate": 30, "IsNeverSleep": true, "versionAds": 4})";
    std::string geo = R"({"status": "success", "country": "Iceland", "countryCode": "IS", "city": "Reykjavik",
                         "lat": 64.1466, "lon": -21.9426})";
    // The scene's object owns the component, so this pointer is good only until the engine shuts
    // down.
    TolvaCoreManager* core = nullptr;
    std::vector<std::pair<int, bool>> events;  // frame rate of the record, downloaded
};

TEST_F(TolvaCoreManagerTest, TheFirstFrameAppliesRunInBackground) {
    // Both values are tried, so a setting that never changes cannot pass.
    for (bool run : {false, true}) {
        core->_isRunInBackground = run;
        core->Start();
        EXPECT_EQ(ink::Application::runInBackground(), run);
        EXPECT_EQ(TolvaCoreManager::RunInBackground(), run);
    }
}

TEST_F(TolvaCoreManagerTest, TheOfflineDownloadRaisesTheCurrentRecordAndAppliesIt) {
    core->IsGetConfigOnline = false;
    // 45 is neither SetUp's 60 nor the 30 the server offers, so seeing it later proves that the
    // record in memory was used.
    core->configData.TargetFrameRate = 45;
    ink::LogCapture log;
    core->StartRoutine(core->AsyncDownloadTolvaConfig());
    ink::Engine::Get().RunFor(0.2f);
    EXPECT_TRUE(events.empty());  // it waits 0.3 s first
    ASSERT_TRUE(FramesUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events[0], (std::pair<int, bool>{45, false}));
    EXPECT_TRUE(log.ContainsSubstring("Tolva TolvaCoreManager AsyncDownloadTolvaConfig realtimeSinceStartup:"));
    EXPECT_EQ(ink::Time::targetFrameRate(), 45);
    EXPECT_TRUE(ink::Application::neverSleep());
}

TEST_F(TolvaCoreManagerTest, TheOnlineDownloadReadsTheFileOrFallsBack) {
    struct Case {
        const char* name;
        const char* path;  // on the server; "" = no address
        std::string body;
        std::string fallback;  // asset path
        int frameRate;
        bool downloaded;
    };
    const Case cases[] = {
        {"served", "/config.json", R"({"TargetFrameRate": 30, "IsNeverSleep": true})", "", 30, true},
        // Untrusted text that is not a record: the record stays.
        {"garbage", "/config.json", "not json", "", 60, false},
        {"wrong_type", "/config.json", R"({"TargetFrameRate": "fast"})", "", 60, false},
        {"missing_uses_asset", "/nowhere.json", "", "Config/TolvaConfig", 60, true},
        {"no_address_no_asset", "", "", "", 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wait below ends as soon as `events` holds something; an entry left from the previous
        // case would end it at once with the wrong result.
        events.clear();
        config = c.body;
        core->configData = TolvaConfigData{};
        core->urlConfig = *c.path ? server.Url(c.path) : "";
        // Falling back on an asset still counts as downloaded: nothing is served at /nowhere.json,
        // yet that case expects true.
        core->textConfigDefault = c.fallback;
        core->StartRoutine(core->AsyncDownloadTolvaConfig());
        ASSERT_TRUE(FramesUntil([&] { return !events.empty(); }));
        EXPECT_EQ(events[0], (std::pair<int, bool>{c.frameRate, c.downloaded}));
        EXPECT_EQ(core->configData.TargetFrameRate, c.frameRate);
        // The record is applied even when nothing could be read: "served" leaves 30 behind, and
        // "garbage" must bring back the 60 of the fresh record.
        EXPECT_EQ(ink::Time::targetFrameRate(), c.frameRate);
    }
}

TEST_F(TolvaCoreManagerTest, TheGeolocationAnswerBecomesTheDeviceRecord) {
    // The handler sits at /json while this address has an empty path, so the routine has to add
    // the rest itself.
    core->ipServiceUrl = server.Url("");
    core->StartRoutine(core->RequestIpInfo());
    ASSERT_TRUE(FramesUntil([&] { return core->ipComponent.country != "None"; }));
    EXPECT_EQ(core->ipComponent.country, "Iceland");
    EXPECT_EQ(core->ipComponent.countryCode, "IS");
    EXPECT_EQ(core->ipComponent.city, "Reykjavik");
    // The answer carries the coordinates as numbers; the record keeps them as text.
    EXPECT_EQ(core->ipComponent.lat, "64.1466");
    EXPECT_EQ(core->ipComponent.lon, "-21.9426");
    EXPECT_FALSE(core->ipComponent.deviceModel.empty());
}

TEST_F(TolvaCoreManagerTest, ABadGeolocationAnswerLeavesTheRecordAlone) {
    for (const char* body : {"<html>", "[1, 2]", ""}) {
        SCOPED_TRACE(body);
        geo = body;
        core->ipComponent = KiroIpComponent{};
        core->ipComponent.city = "Before";
        core->ipServiceUrl = server.Url("");
        ink::LogCapture log;
        auto handle = core->StartRoutine(core->RequestIpInfo());
        // A refused answer changes no field that could be waited on, so the log line marks the
        // end. The capture is made anew for each body, so an earlier failure does not end this
        // wait.
        ASSERT_TRUE(FramesUntil([&] { return log.ContainsSubstring("geolocation failed"); }));
        EXPECT_EQ(core->ipComponent.city, "Before");
        EXPECT_EQ(core->ipComponent.country, "None");
    }
}

// The valid rows cover characters of one to four bytes, and the empty text counts as valid.
TEST(KiroMobileUtilsText, Utf8IsCheckedStrictly) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xc3\xa9", true},
        {"\xe2\x82\xac 5", true},
        {"\xf0\x9f\x90\xb6", true},
        {"\xc3", false},              // cut short
        {"\xc0\xaf", false},          // overlong
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xff", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(KiroMobileUtils::IsValidUtf8(text), valid) << text;
}

}  // namespace
}  // namespace game::test
