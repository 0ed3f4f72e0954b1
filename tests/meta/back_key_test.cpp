// The back key (Escape on the desktop, the phone's back gesture in a
// browser) on each screen and panel of the shipped game: it closes the
// topmost layer and nothing under it, goes home from a level, and on the
// bare home screen asks before quitting where the game can quit.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "platform/application.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "services/house_ads.h"
#include "shell_scene.h"

namespace game::test {
namespace {

using ink::ads::Format;

enum class Extra { None, WinPanel, ConsentForm, AdvertWaiting, AdvertAwake, QuitAsked };

struct BackCase {
    const char* where;
    const char* scene;               // "Home", or "Level" (level 2)
    std::vector<const char*> taps;   // what the player opened, 0.5 s apart
    Extra extra;                     // and what then came up on top
    bool canQuit;                    // the desktop (true) or a browser tab
    const char* sceneAfter;          // the scene once the back has been handled
    std::vector<const char*> shown;  // still open after the back
    std::vector<const char*> closed;
    bool quitPanel = false;  // the quit confirm is up afterwards
    bool overlay = false;    // the consent form or the advert is still up afterwards
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.where; }

class BackKey : public ShellScene, public ::testing::WithParamInterface<BackCase> {
  protected:
    void SetUp() override {
        ShellScene::SetUp();
        auto h = std::make_unique<ink::ads::HouseAds>();
        house = h.get();
        house->settings().loadSeconds = 0.1f;
        house->settings().initSeconds = 0.05f;
        ink::ads::SetPlatform(std::move(h));
    }
    void TearDown() override {
        ink::Application::SetCanQuit(canQuitBefore_);
        ShellScene::TearDown();
        ink::ads::SetPlatform(nullptr);
    }
    // An interstitial of the house platform on screen, `age` seconds after it came up.
    void ShowAdvert(float age) {
        house->Initialize({});
        std::shared_ptr<ink::ads::FullScreenAd> ad;
        house->Load(Format::Interstitial, "test", {}, [&](auto a, auto) { ad = a; });
        ASSERT_TRUE(RunUntil([&] { return ad != nullptr; }, 1.0f));
        ad->Show();
        ASSERT_NE(house->Showing(), nullptr);
        RunUntil(ink::Time::time() + age);
        advert_ = ad;
    }
    void Back(float at) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Back;
        e.t = at;
        Add(e);
    }
    bool OverlayUp() const { return house->ConsentFormShowing() || house->Showing() != nullptr; }

    ink::ads::HouseAds* house = nullptr;
    std::shared_ptr<ink::ads::FullScreenAd> advert_;
    bool canQuitBefore_ = ink::Application::CanQuit();
};

TEST_P(BackKey, ClosesTheTopmostLayerOnly) {
    const BackCase& c = GetParam();
    ink::Application::SetCanQuit(c.canQuit);
    if (c.extra == Extra::WinPanel) {
        WinWithTheHint(1);
    } else {
        ink::Store::SetInt(GameConstant::CURRENT_LEVEL, 1);
        OpenScene(c.scene);
    }
    float t = ink::Time::time() + 0.5f;
    for (const char* tap : c.taps) {
        TapAt(t, tap);
        t += 0.5f;
    }
    RunUntil(t);
    switch (c.extra) {
        case Extra::ConsentForm:
            house->ShowPrivacyOptionsForm({});
            Frames(2);
            ASSERT_TRUE(house->ConsentFormShowing());
            break;
        case Extra::AdvertWaiting:
            ShowAdvert(1.0f);  // its close button wakes up after 3 s
            break;
        case Extra::AdvertAwake:
            ShowAdvert(3.5f);
            break;
        case Extra::QuitAsked:
            Back(ink::Time::time());
            Frames(2);
            ASSERT_TRUE(Shown("QuitPanel"));
            RunUntil(ink::Time::time() + 0.5f);
            break;
        default:
            break;
    }
    for (const char* name : c.shown) ASSERT_TRUE(Shown(name)) << name << " is open before the back";
    for (const char* name : c.closed) ASSERT_TRUE(Shown(name)) << name << " is open before the back";
    const bool overlayBefore = OverlayUp();

    Back(ink::Time::time() + 0.1f);
    RunUntil(ink::Time::time() + 1.5f);

    EXPECT_EQ(ink::Engine::Get().activeSceneName(), c.sceneAfter);
    for (const char* name : c.shown) EXPECT_TRUE(Shown(name)) << name << " was closed";
    for (const char* name : c.closed) EXPECT_FALSE(Shown(name)) << name << " is still open";
    if (std::string(c.sceneAfter) == "Home") EXPECT_EQ(Shown("QuitPanel"), c.quitPanel);
    EXPECT_EQ(OverlayUp(), c.overlay);
    if (overlayBefore && !c.overlay) EXPECT_FALSE(house->Showing());
    EXPECT_FALSE(ink::Engine::Get().quitRequested()) << "the back key never quits by itself";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackKey,
    ::testing::Values(
        BackCase{"level", "Level", {}, Extra::None, true, "Home", {}, {}},
        BackCase{"win panel", "Level", {}, Extra::WinPanel, true, "Home", {}, {}},
        BackCase{"home on the desktop", "Home", {}, Extra::None, true, "Home", {"PlayButton"}, {}, true},
        BackCase{"home in a browser", "Home", {}, Extra::None, false, "Home", {"PlayButton"}, {}, false},
        BackCase{"world map", "Home", {"WorldMapButton"}, Extra::None, true, "Home", {}, {"WorldMapPanel"}},
        BackCase{"level list",
                 "Home",
                 {"WorldMapButton", "WorldMapItem0"},
                 Extra::None,
                 true,
                 "Home",
                 {"WorldMapPanel"},
                 {"LevelPanel"}},
        BackCase{"skin shop", "Home", {"SkinShopButton"}, Extra::None, true, "Home", {}, {"SkinShopPanel"}},
        BackCase{"settings", "Home", {"SettingButton"}, Extra::None, true, "Home", {}, {"SettingPanel"}},
        BackCase{"language list",
                 "Home",
                 {"SettingButton", "LanguageButton"},
                 Extra::None,
                 true,
                 "Home",
                 {"SettingPanel"},
                 {"LanguagePopup"}},
        BackCase{"rate popup",
                 "Home",
                 {"SettingButton", "RateButton"},
                 Extra::None,
                 true,
                 "Home",
                 {"SettingPanel"},
                 {"RatePopup"}},
        BackCase{"quit confirm", "Home", {}, Extra::QuitAsked, true, "Home", {"PlayButton"}, {"QuitPanel"}, false},
        BackCase{"consent form",
                 "Home",
                 {"SettingButton"},
                 Extra::ConsentForm,
                 true,
                 "Home",
                 {"SettingPanel"},
                 {},
                 false,
                 true},
        BackCase{"an advert before its close button wakes",
                 "Home",
                 {"WorldMapButton"},
                 Extra::AdvertWaiting,
                 true,
                 "Home",
                 {"WorldMapPanel"},
                 {},
                 false,
                 true},
        BackCase{"an advert whose close button can be tapped",
                 "Home",
                 {"WorldMapButton"},
                 Extra::AdvertAwake,
                 true,
                 "Home",
                 {"WorldMapPanel"},
                 {},
                 false,
                 false}),
    [](const ::testing::TestParamInfo<BackCase>& info) {
        std::string name;
        for (const char* p = info.param.where; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(BackKey, TheQuitConfirmQuitsOnlyFromItsQuitButtonAndFitsAFinger) {
    ink::Application::SetCanQuit(true);
    ink::Screen::SetSize(390, 844);  // a phone's view, in its points
    OpenScene("Home", R"([{"t": 0.5, "back": true}, {"t": 1.0, "tap": "StayButton"},
                          {"t": 1.5, "back": true}])");
    RunUntil(0.8f);
    ASSERT_TRUE(Shown("QuitPanel"));
    for (const char* name : {"StayButton", "QuitButton"}) {
        ink::GameObject* b = Named(name);
        ASSERT_NE(b, nullptr) << name;
        auto* rt = b->GetComponent<ink::RectTransform>();
        const float scale = rt->canvas()->ScaleToScreen();
        EXPECT_GE(rt->CanvasRect().w * scale, 48.0f) << name;
        EXPECT_GE(rt->CanvasRect().h * scale, 48.0f) << name;
    }
    RunUntil(1.3f);
    EXPECT_FALSE(Shown("QuitPanel"));
    EXPECT_FALSE(ink::Engine::Get().quitRequested());
    RunUntil(1.8f);
    ASSERT_TRUE(Shown("QuitPanel"));
    TapAt(2.2f, "QuitButton");
    RunUntil(2.5f);
    EXPECT_TRUE(ink::Engine::Get().quitRequested());
    ink::Screen::SetSize(ink::Screen::kDesignWidth, ink::Screen::kDesignHeight);
}

}  // namespace
}  // namespace game::test
