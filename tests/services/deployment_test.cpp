// The deployment settings: every value is checked against its range when it
// is read; a value that is refused is named in a warning and the default kept.
#include "services/deployment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/assets.h"
#include "platform/log.h"
#include "scratch_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Settings text is written to Config/Deployment.json in a scratch directory, the asset root is
// pointed there, and the values are read back through Reload and Get. The refusal table compares
// one field per case with a default-built Deployment and looks for the warning in the captured
// log; a second test takes values at the edges of the ranges. The asset root, the asset cache and
// the loaded settings are shared by the whole process, so Read has to go in the order write,
// clear, reload, get, and TearDown has to undo the root. The last test does without the fixture
// and reads the shipped assets.
class DeploymentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Config folder has to exist before Read, since an ofstream creates a file but not its
        // directory.
        fs::create_directories(dir_ / "Config");
        ASSERT_TRUE(ink::Assets::SetRoot(dir_.string()));
    }
    void TearDown() override {
        // The root is moved away before the reload, so that the settings of the last case are not
        // left for the tests that follow.
        ink::Assets::SetRoot("");
        Deployment::Reload();
    }
    // The settings read from this text of Config/Deployment.json.
    Deployment Read(const std::string& json) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the reload reads it.
        std::ofstream(dir_ / "Config" / "Deployment.json", std::ios::trunc) << json;
        // Every case uses the same path; without this the text cached for an earlier case could be
        // read again.
        ink::Assets::ClearCache();
        Deployment::Reload();
        return Deployment::Get();
    }
    // Declared before dir_, which is initialised from it; members are built in the order of their
    // declaration.
    const testing_game::ScratchDir scratch_{"deployment"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(DeploymentTest, ValuesOutsideTheirRangeAreRefusedWithAWarningAndTheDefaultKept) {
    const Deployment defaults;
    struct Case {
        std::string json;
        std::function<std::string(const Deployment&)> field;  // the value read, as text
        std::string pointer;                                  // named in the warning ("" = no warning)
    };
    // Each reader turns its field into text, so one table can hold both float and string settings.
    auto closeDelay = [](const Deployment& d) { return std::to_string(d.houseCloseDelaySeconds); };
    auto load = [](const Deployment& d) { return std::to_string(d.houseLoadSeconds); };
    auto rewarded = [](const Deployment& d) { return std::to_string(d.houseRewardedSeconds); };
    auto timeout = [](const Deployment& d) { return std::to_string(d.remoteConfigTimeoutSeconds); };
    auto url = [](const Deployment& d) { return d.remoteConfigUrl; };
    auto banner = [](const Deployment& d) { return d.bannerId; };
    auto device = [](const Deployment& d) { return d.consentTestDeviceHashedId; };
    // 31 and 61 lie just past the limits of 30 and 60 that the next test accepts. 1e39 and 1e308
    // are valid doubles but beyond a float (about 3.4e38), so they must be refused before
    // narrowing. The \n in the raw string reaches JSON as an escape and becomes a real line break
    // in the address. The last two device ids fail for different reasons: one is too short, the
    // other has 32 characters but ends in a Z, which is no hex digit.
    const Case refused[] = {
        {R"({"houseAds": {"closeDelaySeconds": 1e308}})", closeDelay, "/houseAds/closeDelaySeconds"},
        {R"({"houseAds": {"closeDelaySeconds": -1}})", closeDelay, "/houseAds/closeDelaySeconds"},
        {R"({"houseAds": {"closeDelaySeconds": 31}})", closeDelay, "/houseAds/closeDelaySeconds"},
        {R"({"houseAds": {"closeDelaySeconds": "3"}})", closeDelay, "/houseAds/closeDelaySeconds"},
        {R"({"houseAds": {"loadSeconds": 1e39}})", load, "/houseAds/loadSeconds"},
        {R"({"houseAds": {"rewardedSeconds": 61}})", rewarded, "/houseAds/rewardedSeconds"},
        {R"({"houseAds": 5})", closeDelay, "/houseAds"},
        {R"({"remoteConfigTimeoutSeconds": 0})", timeout, "/remoteConfigTimeoutSeconds"},
        {R"({"remoteConfigTimeoutSeconds": 1e300})", timeout, "/remoteConfigTimeoutSeconds"},
        {R"({"remoteConfigUrl": "file:///etc/passwd"})", url, "/remoteConfigUrl"},
        {R"({"remoteConfigUrl": "https://a.example/x\ny"})", url, "/remoteConfigUrl"},
        {R"({"remoteConfigUrl": 7})", url, "/remoteConfigUrl"},
        {R"({"adUnits": {"banner": ""}})", banner, "/adUnits/banner"},
        {R"({"adUnits": {"banner": "a b"}})", banner, "/adUnits/banner"},
        {R"({"consentTestDeviceHashedId": "6B3C"})", device, "/consentTestDeviceHashedId"},
        {R"({"consentTestDeviceHashedId": "6B3C2E1A9F0D4C8B7A5E3D2C1B0A9F8Z"})", device, "/consentTestDeviceHashedId"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.json);
        ink::LogCapture log;
        const Deployment d = Read(c.json);
        EXPECT_EQ(c.field(d), c.field(defaults));
        // Exactly one warning, even where the whole houseAds section is refused and not a single
        // value in it. Stopping here on a wrong count also keeps Lines()[0] below from reading an
        // empty list.
        ASSERT_EQ(log.CountLevel(ink::LogLevel::Warning), 1);
        // The colon after the pointer makes the path match to its end: "/houseAds:" is not found
        // in a warning about "/houseAds/loadSeconds:".
        EXPECT_TRUE(log.ContainsSubstring("'Config/Deployment.json' at " + c.pointer + ":")) << log.Lines()[0].text;
        EXPECT_TRUE(log.ContainsSubstring("is refused")) << log.Lines()[0].text;
    }
}

TEST_F(DeploymentTest, ValuesInsideTheirRangeAreTakenWithoutAWord) {
    ink::LogCapture log;
    // The numbers sit on their limits, which shows that the ranges include them: 60, 30 and 60 at
    // the top, and 0 for loadSeconds, though 0 is refused for the timeout.
    const Deployment d = Read(R"({"remoteConfigUrl": "https://config.example/inkshield.json",
        "remoteConfigTimeoutSeconds": 60, "consentTestDeviceHashedId": "6b771dae53826a19bdbcc28d9d865e06",
        "adUnits": {"appOpen": "a", "banner": "b-1", "interstitial": "ca-app-pub-1/2", "rewarded": "r"},
        "houseAds": {"loadSeconds": 0, "closeDelaySeconds": 30, "rewardedSeconds": 60}})");
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 0);
    EXPECT_EQ(d.remoteConfigUrl, "https://config.example/inkshield.json");
    EXPECT_EQ(d.remoteConfigTimeoutSeconds, 60.0f);
    EXPECT_EQ(d.consentTestDeviceHashedId, "6b771dae53826a19bdbcc28d9d865e06");
    EXPECT_EQ(d.interstitialId, "ca-app-pub-1/2");
    EXPECT_EQ(d.houseLoadSeconds, 0.0f);
    EXPECT_EQ(d.houseCloseDelaySeconds, 30.0f);
    EXPECT_EQ(d.houseRewardedSeconds, 60.0f);
}

// The settings that ship are all within their ranges.
TEST(ShippedDeployment, ReadsWithoutAWarning) {
    ASSERT_TRUE(ink::Assets::SetRoot(std::string(INK_TEST_DATA) + "/../../assets"));
    // Capturing starts before the reload, so that a warning given while the file is read is
    // counted.
    ink::LogCapture log;
    Deployment::Reload();
    // A reference to the shared settings, not a copy as in Read; the checks on it come before the
    // next Reload.
    const Deployment& d = Deployment::Get();
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 0);
    EXPECT_EQ(d.houseCloseDelaySeconds, 3.0f);
    Deployment::Reload();
    ink::Assets::SetRoot("");
}

}  // namespace
}  // namespace game
