// The settings panel and the advert overlays on the real home screen: the
// privacy button, shown only where the advert layer says a privacy options
// entry is required (the card without an empty row otherwise), whose tap
// shows the advert consent form again, the new answer stored and passed on
// to the advert networks; and the banner under the panel, whose words follow
// a language change at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case_names.h"
#include "meta/setting.h"
#include "platform/localization.h"
#include "platform/render/font.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widget_lookup.h"
#include "services/ads_controller.h"
#include "services/house_ads.h"
#include "shell_scene.h"

namespace game::test {
namespace {

using ink::ads::ConsentAnswer;
using ink::ads::HouseAds;

struct ConsentCase {
    const char* name;
    std::string updateError;  // the consent information update fails with this
    bool shown;
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class HomeWithHouseAds : public ShellScene {
  protected:
    void SetUp() override {
        ShellScene::SetUp();
        auto h = std::make_unique<HouseAds>();
        house = h.get();
        house->settings().loadSeconds = 0.1f;
        house->settings().initSeconds = 0.05f;
        // The first start's form answered "allow", as a player would.
        house->settings().consentMode = ink::ads::ConsentMode::Allow;
        ink::ads::SetPlatform(std::move(h));
    }
    void TearDown() override {
        ShellScene::TearDown();
        ink::ads::SetPlatform(nullptr);
    }
    static ink::Rect RectOf(const std::string& name) {
        ink::GameObject* go = Named(name);
        return go ? go->GetComponent<ink::RectTransform>()->CanvasRect() : ink::Rect{};
    }
    HouseAds* house = nullptr;
};

class SettingConsent : public HomeWithHouseAds, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(SettingConsent, ThePrivacyButtonShowsOnlyWhereRequiredAndAsksAgain) {
    const ConsentCase& c = GetParam();
    house->settings().consentUpdateError = c.updateError;
    OpenScene("Home");
    TapAt(1.0f, "SettingButton");
    RunUntil(1.4f);
    ASSERT_TRUE(Shown("SettingPanel"));
    EXPECT_EQ(AdsController::PrivacyOptionsRequired(), c.shown);
    EXPECT_EQ(Shown("ConsentButton"), c.shown);
    Setting* setting = scene().FindObjectOfType<Setting>(true);
    ASSERT_NE(setting, nullptr);
    ASSERT_TRUE(setting->_card);
    ASSERT_GT(setting->consentRowHeight, 0.0f);
    // The card ends one margin below its last row: the privacy button's, or
    // the links' when it is hidden (no empty row).
    ink::Rect card = setting->_card->CanvasRect();
    ink::Rect last = RectOf(c.shown ? "ConsentButton" : "ContactButton");
    const float margin = (card.y + card.h) - (last.y + last.h);
    EXPECT_GT(margin, 40.0f);
    EXPECT_LT(margin, setting->consentRowHeight);
    if (!c.shown) return;

    ASSERT_TRUE(house->ConsentFormShowing() == false);
    ASSERT_EQ(house->StoredAnswer(), ConsentAnswer::Allowed);
    TapAt(1.6f, "ConsentButton");
    RunUntil(2.0f);
    ASSERT_TRUE(house->ConsentFormShowing());
    TapAt(2.2f, "ConsentDenyButton");
    RunUntil(2.6f);
    EXPECT_FALSE(house->ConsentFormShowing());
    EXPECT_EQ(house->StoredAnswer(), ConsentAnswer::Declined);
    // The advert networks follow the new answer.
    EXPECT_EQ(house->MediationConsent(ink::ads::MediationNetwork::AppLovin), std::optional<bool>(false));
    // Back on the panel, which still offers the button.
    EXPECT_TRUE(Shown("SettingPanel"));
    EXPECT_TRUE(Shown("ConsentButton"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingConsent,
                         ::testing::Values(ConsentCase{"UpdateSucceeds", "", true},
                                           ConsentCase{"UpdateFails", "The consent server is out of reach.", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeWithHouseAds, TheBannerUnderTheSettingsPanelFollowsALanguageChangeAtOnce) {
    ASSERT_TRUE(house->LoadContent("Ads/HouseAds"));
    OpenScene("Home");
    ASSERT_TRUE(RunUntil([] { return Named("BannerTitle") != nullptr; }, 5.0f)) << "no banner on the home screen";
    // The card it shows, by its English title.
    const std::string english = Label("BannerTitle")->text;
    const ink::ads::HouseCreative* shown = nullptr;
    for (const ink::ads::HouseCreative& c : house->creatives())
        if (c.title == english) shown = &c;
    ASSERT_NE(shown, nullptr) << english;
    EXPECT_EQ(Label("BannerBadgeText")->text, "Ad");

    const float t = ink::Time::time();
    TapAt(t + 0.2f, "SettingButton");
    TapAt(t + 0.6f, "LanguageButton");
    TapAt(t + 1.0f, "Japanese");
    RunUntil(t + 1.1f);
    ASSERT_EQ(ink::Localization::CurrentLanguage(), "Japanese");
    const ink::Translation* title = ink::Localization::Translate(shown->term + ".Title", "Japanese");
    const ink::Translation* badge = ink::Localization::Translate("Ads/Badge", "Japanese");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(badge, nullptr);
    ink::GameObject* banner = ink::FindWidget("HouseBanner");
    ASSERT_NE(banner, nullptr);
    ink::Text* titleLabel = Label("BannerTitle");
    ASSERT_NE(titleLabel, nullptr);
    EXPECT_EQ(titleLabel->text, title->text);
    EXPECT_EQ(Label("BannerBadgeText")->text, badge->text);
    // In the language's own font, which draws its characters.
    const ink::LanguageEntry* japanese = ink::Localization::FindLanguage("Japanese");
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(titleLabel->font, ink::Font::ForLanguage(japanese));
}

// When the house platform says a privacy options entry is required.
TEST(HousePrivacyOptions, RequiredAfterAnUpdateWhereTheRegionAsksForIt) {
    struct Case {
        const char* name;
        bool update;  // a consent information update was asked for
        bool eea;     // its debug geography is the European Economic Area
        bool region;  // the player is where an entry is required
        std::string error;
        bool required;
    };
    const Case cases[] = {
        {"no update yet", false, true, true, "", false},       {"elsewhere", true, false, false, "", false},
        {"debug geography", true, true, false, "", true},      {"regulated region", true, false, true, "", true},
        {"failed update", true, true, true, "offline", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseAds house;
        house.settings().privacyRegion = c.region;
        house.settings().consentUpdateError = c.error;
        if (c.update) {
            ink::ads::ConsentRequestParameters params;
            params.debug.geographyEea = c.eea;
            house.RequestConsentInfoUpdate(params, nullptr);
            house.Tick();
        }
        EXPECT_EQ(house.PrivacyOptionsRequired(), c.required);
    }
}

}  // namespace
}  // namespace game::test
