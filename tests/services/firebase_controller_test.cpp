// Remote configuration: defaults, the fetch from a server on 127.0.0.1, the
// three ends of a fetch, typed reads and their fallbacks, stored values for
// the next start, and what the advert pacing makes of them.
#include "services/firebase_controller.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/loopback_server.h"
#include "services/ads_test_fixture.h"

namespace game::test {
namespace {

// Drives the remote configuration against an HTTP server inside the test process and checks which
// source answers a typed read: fetched values, stored values, defaults or the caller's fallback.
// The fixture registers its routes before the server starts. A fetching test first names a route
// with UseServer, then creates a controller with MakeFirebase and pumps frames until keysGenerated
// is set. The configuration itself sits in ink::RemoteConfig, outside the controller, so a test
// that plays several starts calls Reset between them. The route for /config.json reads `document`
// and `holdDocument` while the test runs on.
class RemoteConfigTest : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        auto& s = server.server();
        // The handler runs on a thread of the server and reaches the fixture through `this`, so
        // the server has to stop before the fixture's members go.
        s.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
            // Held back while the test looks at what holds before the fetch
            // ends (a local answer would otherwise race the first frames).
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The five second cap lets the handler end even when a failed assertion leaves
            // holdDocument set; otherwise stopping the server could wait for it forever.
            while (holdDocument && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            res.set_content(document, "application/json");
        });
        s.Get("/big.json", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer announces no length, so the client can't refuse it by its header
            // and has to count the bytes as they arrive.
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                // 27 bytes of JSON and 65536 spaces make 65563 bytes, so the first chunk alone is
                // past the 65536 byte limit the failure test expects.
                static const std::string chunk = "{\"AdsConfig\": {\"time\": 0}, " + std::string(64 * 1024, ' ');
                // The end for a client that reads on without a limit. One that hangs up makes
                // sink.write return false, which ends the answer earlier.
                if (offset >= 100u * 1024 * 1024) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Hang("/hang.json");
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        // Stopped first, so no handler runs while the base fixture takes the game down.
        server.Stop();
        AdsFixture::TearDown();
    }

    // The defaults are put in before a frame has run on the new component. The scene holds the
    // object; the returned pointer is good until the object is destroyed.
    FirebaseController* MakeFirebase(std::vector<DefaultFirebaseRemoteConfigItem> defaults) {
        ink::GameObject* go = ink::Engine::Get().scene().CreateObject("FirebaseController");
        auto* fc = go->AddComponent<FirebaseController>();
        fc->defaultParams = std::move(defaults);
        return fc;
    }
    // Frames until the fetch has ended and the keys are built, at most `limit` real seconds.
    int FramesUntilKeys(FirebaseController* fc, double limit = 10.0) {
        // The deadline is real time because the fetch waits on a real socket, whatever the game
        // clock says.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        int frames = 0;
        while (!fc->keysGenerated && std::chrono::steady_clock::now() < end) {
            Frames(1);
            ++frames;
            // The pause gives the server and the fetch time to work, and ties the frame count to
            // real time: about 1000 frames a second at the very most.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The count comes back on running out of time too, so callers check keysGenerated
        // themselves.
        return frames;
    }
    void UseServer(const std::string& path, float timeoutSeconds = 5.0f) {
        ink::RemoteConfig::Configure({server.Url(path), timeoutSeconds});
    }

    testing_web::LoopbackServer server;
    // Atomic because the test writes it while a handler thread polls it. `document` is a plain
    // string, so it may change only when no request is under way.
    std::atomic<bool> holdDocument{false};
    // Each value differs from its counterpart in kDefaults (time 90, bannerTime 13, new_inter
    // false), so a read tells which source answered.
    std::string document = R"({"AdsConfig": {"time": 0, "bannerTime": 20}, "new_inter": true})";
};

const std::vector<DefaultFirebaseRemoteConfigItem> kDefaults = {
    {"AdsConfig", R"({"level": 0, "time": 90, "blockCount": 0, "bannerTime": 13})"}, {"new_inter", "false"}};

TEST_F(RemoteConfigTest, NoDefaultsAndOfflineFailsAndEveryReadFallsBack) {
    ink::LogCapture log;
    FirebaseController* fc = MakeFirebase({});
    FramesUntilKeys(fc);
    ASSERT_TRUE(fc->keysGenerated);
    EXPECT_TRUE(log.Contains("FetchDataAsync"));
    EXPECT_TRUE(log.Contains("FetchComplete"));
    // No server address: the defaults stay, and the start logs no error.
    EXPECT_FALSE(log.Contains("Fetch failed!"));
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains("Remote config: no server address; the default values stay in force"));
    EXPECT_TRUE(fc->remoteConfigs.empty());
    EXPECT_EQ(FirebaseController::GetRemoteConfig<bool>("new_inter", false), false);
    EXPECT_EQ(FirebaseController::GetRemoteConfig<int>("anything", 7), 7);
    Started();
    EXPECT_FALSE(ctrl->adsConfig().has_value());
    // Rules out a missing advert as the reason why nothing shows below.
    ASSERT_TRUE(ctrl->IsInterstitialReady());
    ctrl->ShowInterstitial(nullptr);
    EXPECT_EQ(house->Showing(), nullptr);
}

TEST_F(RemoteConfigTest, TypedReadsFallBackOnValuesOfTheWrongKind) {
    // Stored values are JSON text: "true" without inner quotes is a boolean, with them a string.
    // Neither a string nor the number 1 is converted to bool.
    SetRemote({{"t", "true"},
               {"f", "false"},
               {"s", "\"true\""},
               {"n", "1"},
               {"bad", "tru"},
               {"empty", ""},
               {"obj", R"({"time": 12})"}});
    const std::pair<const char*, bool> bools[] = {{"t", true},    {"f", false},     {"s", false},      {"n", false},
                                                  {"bad", false}, {"empty", false}, {"missing", false}};
    for (auto [key, expected] : bools)
        EXPECT_EQ(FirebaseController::GetRemoteConfig<bool>(key, false), expected) << key;
    // A true fallback tells a refused value from a parsed false, which the loop above can't do.
    EXPECT_EQ(FirebaseController::GetRemoteConfig<bool>("bad", true), true);
    EXPECT_EQ(FirebaseController::GetRemoteConfig<AdsConfig>("obj", {}).time, 12);
    EXPECT_EQ(FirebaseController::GetRemoteConfig<AdsConfig>("obj", {}).bannerTime, 13);  // absent: start value
}

TEST_F(RemoteConfigTest, NumbersOutsideTheirTypeFallBack) {
    // 2147483648 is one more than the largest 32-bit int. 42.0 is whole and passes, while 2.5 is
    // refused, not cut to 2. 1e39 fits a double but is past the largest float, about 3.4e38.
    SetRemote({{"i", "42"},
               {"whole", "42.0"},
               {"fraction", "2.5"},
               {"past_int", "2147483648"},
               {"huge", "1e300"},
               {"negative_huge", "-1e300"},
               {"text", "\"3\""},
               {"f", "0.25"},
               {"past_float", "1e39"}});
    const std::pair<const char*, int> ints[] = {{"i", 42},    {"whole", 42},         {"fraction", -7}, {"past_int", -7},
                                                {"huge", -7}, {"negative_huge", -7}, {"text", -7}};
    for (auto [key, expected] : ints) EXPECT_EQ(FirebaseController::GetRemoteConfig<int>(key, -7), expected) << key;
    // 0.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(FirebaseController::GetRemoteConfig<float>("f", -1.0f), 0.25f);
    EXPECT_EQ(FirebaseController::GetRemoteConfig<float>("past_float", -1.0f), -1.0f);
    EXPECT_EQ(FirebaseController::GetRemoteConfig<float>("huge", -1.0f), -1.0f);
    // The advert pacing record refuses a member no int holds, as a whole.
    SetRemote({{"AdsConfig", R"({"time": 30, "bannerTime": 1e300})"}});
    // 30 would mean that the good member got through on its own; 0 is the time of the fallback
    // record.
    EXPECT_EQ(FirebaseController::GetRemoteConfig<AdsConfig>("AdsConfig", {}).time, 0);
    // A bad value is reported once, however often it is read.
    ink::LogCapture log;
    for (int i = 0; i < 3; ++i) FirebaseController::GetRemoteConfig<bool>("n", false);
    EXPECT_LE(log.CountLevel(ink::LogLevel::Warning), 1);
}

TEST_F(RemoteConfigTest, AServedDocumentChangesThePacingAndIsKeptForTheNextStart) {
    UseServer("/config.json");
    // Set before the controller exists, so the fetch can't end before the checks on the defaults
    // have run.
    holdDocument = true;
    FirebaseController* fc = MakeFirebase(kDefaults);
    Started();
    // Before the fetch ends the defaults hold: time 90 keeps the first interstitial back at clock 0.
    EXPECT_FALSE(fc->keysGenerated);
    EXPECT_EQ(ctrl->adsConfig()->time, 90);
    ctrl->ShowInterstitial(nullptr);
    EXPECT_EQ(house->Showing(), nullptr);
    holdDocument = false;
    FramesUntilKeys(fc);
    ASSERT_TRUE(fc->keysGenerated);
    EXPECT_EQ(ink::RemoteConfig::LastFetchStatus(), ink::RemoteConfig::FetchStatus::Success);
    EXPECT_EQ(ctrl->adsConfig()->time, 0);
    EXPECT_EQ(ctrl->adsConfig()->bannerTime, 20);
    EXPECT_EQ(fc->remoteConfigs.at("new_inter"), "true");
    ctrl->ShowInterstitialNew();
    EXPECT_NE(house->Showing(), nullptr);

    // The next start, offline: the stored values answer before (and after) its own fetch.
    ink::RemoteConfig::Reset();
    ink::RemoteConfig::Configure({});
    // The default time of 90 competes with the stored 0, and new_inter gets no default, so its
    // true can come only from the stored values.
    ink::RemoteConfig::SetDefaults({{"AdsConfig", kDefaults[0].value}});
    // No frame has run since Reset, so no second fetch can have supplied the 0. Reset has to leave
    // the stored values alone for this to hold.
    EXPECT_EQ(FirebaseController::GetRemoteConfig<AdsConfig>("AdsConfig", {}).time, 0);
    EXPECT_EQ(FirebaseController::GetRemoteConfig<bool>("new_inter", false), true);
}

TEST_F(RemoteConfigTest, UntrustedDocumentsFailTheFetchAndKeepTheValues) {
    struct Case {
        const char* name;
        const char* path;
        std::string body;  // served at /config.json
        std::string reason;
    };
    const Case cases[] = {
        {"garbage", "/config.json", "<html>oops", "body is not JSON"},
        {"array", "/config.json", "[1, 2, 3]", "the document is not a JSON object"},
        {"huge", "/big.json", "", "body larger than 65536 bytes"},
        {"missing", "/nowhere.json", "", "HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document = c.body;
        // Drops what the round before left behind. It comes before UseServer, which sets the
        // address for this round.
        ink::RemoteConfig::Reset();
        UseServer(c.path);
        // A new capture for each round, so the count of one warning isn't spoiled by earlier
        // rounds.
        ink::LogCapture log;
        FirebaseController* fc = MakeFirebase(kDefaults);
        FramesUntilKeys(fc);
        ASSERT_TRUE(fc->keysGenerated);
        EXPECT_TRUE(log.Contains("Fetch failed!"));
        EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsSubstring(c.reason)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        // The oversized body opens with time 0, so reading 90 also shows that nothing was taken
        // from the part that did arrive.
        EXPECT_EQ(FirebaseController::GetRemoteConfig<AdsConfig>("AdsConfig", {}).time, 90);
        // Without this the controllers of earlier rounds would stay in the scene beside the next
        // one.
        ink::Engine::Get().scene().DestroyImmediate(fc->gameObject());
    }
}

TEST_F(RemoteConfigTest, AHangingServerTimesOutWhileFramesGoOn) {
    UseServer("/hang.json", 0.5f);
    ink::LogCapture log;
    FirebaseController* fc = MakeFirebase(kDefaults);
    auto start = std::chrono::steady_clock::now();
    int frames = FramesUntilKeys(fc);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(fc->keysGenerated);
    EXPECT_TRUE(log.Contains("Fetch failed!"));
    EXPECT_TRUE(log.ContainsSubstring("timed out after 0.5 s"));
    // Below both the usual 5 s timeout of UseServer and the 10 s limit of FramesUntilKeys, so the
    // 0.5 s setting is what ended the wait.
    EXPECT_LT(seconds, 5.0);
    // Frames kept coming while the server held the request.
    EXPECT_GT(frames, 50);
}

TEST_F(RemoteConfigTest, AKeyListedTwiceSetsNoDefaults) {
    ink::LogCapture log;
    FirebaseController* fc = MakeFirebase({{"new_inter", "true"}, {"new_inter", "false"}});
    // Called directly, without a frame, so no fetch takes part.
    fc->SetDefault();
    EXPECT_TRUE(log.ContainsSubstring("listed twice"));
    // Neither the first nor the last entry wins: the key has no value at all.
    EXPECT_FALSE(ink::RemoteConfig::GetValue("new_inter").has_value());
}

TEST_F(RemoteConfigTest, TheDeploymentDefaultsSetTheAdvertPacing) {
    auto defaults = FirebaseController::DeploymentDefaults();
    std::map<std::string, std::string> byKey;
    for (auto& d : defaults) byKey[d.key] = d.value;
    ASSERT_EQ(byKey.count("AdsConfig"), 1u);
    ASSERT_EQ(byKey.count("new_inter"), 1u);
    ink::RemoteConfig::SetDefaults(byKey);
    EXPECT_GE(FirebaseController::GetRemoteConfig<AdsConfig>("AdsConfig", {}).time, 0);
    // The fallback is true, so false must come from the deployment defaults.
    EXPECT_EQ(FirebaseController::GetRemoteConfig<bool>("new_inter", true), false);
}

}  // namespace
}  // namespace game::test
