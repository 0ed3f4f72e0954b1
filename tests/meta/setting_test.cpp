// The settings panel, built from scene data the way the home screen builds
// it: the three switches, the language chooser and its rows, the rate and
// contact links, and a caption that follows the language.
#include <gtest/gtest.h>

#include "level/level_test_fixture.h"
#include "meta/setting.h"
#include "meta/ui_language_item.h"
#include "platform/localization.h"
#include "platform/system.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace game::test {
namespace {

namespace L = ink::Localization;

// Every node made by these helpers has the same fixed size, so the tests depend on wiring and
// order rather than on a real layout.
Json Rt() { return {{"type", "RectTransform"}, {"sizeDelta", {600, 120}}}; }
Json Img() { return {{"type", "Image"}}; }
// Builds one switch whose tap calls `method` on the Setting component of the node with id "panel",
// so it works only inside a prefab that has such a node. The part names "On" and "Off" repeat in
// each switch and serve Shown(), while the ids `on` and `off` must be unique because the panel's
// fields refer to them.
Json Toggle(const std::string& name, const std::string& method, const std::string& on, const std::string& off) {
    return {
        {"name", name},
        {"components",
         {Rt(),
          Img(),
          {{"type", "Button"}, {"onClick", {{{"target", "@panel"}, {"component", "Setting"}, {"method", method}}}}}}},
        {"children",
         {{{"name", "On"}, {"id", on}, {"components", {Rt(), Img()}}},
          {{"name", "Off"}, {"id", off}, {"components", {Rt(), Img()}}}}}};
}

class SettingTest : public LevelSceneTest {
  protected:
    // Only writes the scene data. Nothing is instantiated before Open(), which leaves a test room
    // to fill the store first.
    void SetUp() override {
        LevelSceneTest::SetUp();
        // The order matters: the chooser test expects the rows from top to bottom as English,
        // German, French. Each display text differs from the language's name except for English,
        // so a German row that shows "Deutsch" proves which of the two fields was used.
        assets_.Write("Localization/Languages", Json::array({Json{{"name", "English"},
                                                                  {"cultures", {"en"}},
                                                                  {"displayText", "English"},
                                                                  {"icon", "UI/Flags/English"}},
                                                             Json{{"name", "German"},
                                                                  {"cultures", {"de"}},
                                                                  {"displayText", "Deutsch"},
                                                                  {"icon", "UI/Flags/German"}},
                                                             Json{{"name", "French"},
                                                                  {"cultures", {"fr"}},
                                                                  {"displayText", "Français"},
                                                                  {"icon", "UI/Flags/French"}}}));
        // One term with a different word in each language is enough to tell from the title alone
        // which table is in use.
        assets_.Write("Localization/English", {{"Settings/Title", "SETTINGS"}});
        assets_.Write("Localization/German", {{"Settings/Title", "EINSTELLUNGEN"}});
        assets_.Write("Localization/French", {{"Settings/Title", "RÉGLAGES"}});
        // The row template. Its own name and the "?" text are placeholders: a row that was set up
        // carries its language's name, which is how Row() finds it, and one that was not set up
        // keeps both.
        Json row = {{"name", "LanguageItem"},
                    {"components",
                     {Rt(),
                      Img(),
                      {{"type", "Button"}},
                      {{"type", "UILanguageItem"},
                       {"_iconImage", "@flag"},
                       {"_languageText", "@name"},
                       {"_bgOnSprite", "#FFC93C"},
                       {"_bgOffSprite", "#FFFFFF"}}}},
                    {"children",
                     {{{"name", "Flag"}, {"id", "flag"}, {"components", {Rt(), Img()}}},
                      {{"name", "Name"}, {"id", "name"}, {"components", {Rt(), {{"type", "Text"}, {"text", "?"}}}}}}}};
        assets_.Write("UI/LanguageItem", row);
        // The popup starts inactive, so the chooser test can see the LanguageButton tap open it.
        // Its "rows" node is what the panel below receives as the parent for the language rows.
        Json lang = {
            {"name", "LanguagePopup"},
            {"id", "popupLanguage"},
            {"active", false},
            {"components", {Rt()}},
            {"children",
             {{{"name", "Rows"},
               {"id", "rows"},
               {"components", {Rt(), {{"type", "VerticalLayoutGroup"}, {"spacing", 10}}}}},
              {{"name", "CloseLanguageButton"},
               {"components",
                {Rt(),
                 Img(),
                 {{"type", "Button"},
                  {"onClick",
                   {{{"target", "@panel"}, {"component", "Setting"}, {"method", "OnHideLanguagePanel"}}}}}}}}}}};
        // Each "@" value names the id of a node in this same tree, so renaming an id means
        // changing its references here and in the toggles, the popup and the buttons.
        Json panel = {
            {"name", "SettingPanel"},
            {"id", "panel"},
            {"components",
             {{{"type", "Canvas"}},
              Rt(),
              {{"type", "Setting"},
               {"musicOn", "@mOn"},
               {"musicOff", "@mOff"},
               {"soundOn", "@sOn"},
               {"soundOff", "@sOff"},
               {"vibrationOn", "@vOn"},
               {"vibrationOff", "@vOff"},
               {"_iconFlag", "@iconFlag"},
               {"_languageText", "@languageText"},
               {"_popupLanguage", "@popupLanguage"},
               {"_languageItemPrefab", "UI/LanguageItem"},
               {"_languageParentRect", "@rows"}}}},
            {"children",
             {Toggle("MusicToggle", "ToggleMusic", "mOn", "mOff"),
              Toggle("SoundToggle", "ToggleSound", "sOn", "sOff"),
              Toggle("VibrationToggle", "ToggleVibration", "vOn", "vOff"),
              {{"name", "Title"},
               {"components",
                {Rt(),
                 {{"type", "Text"}, {"text", "SETTINGS"}},
                 {{"type", "UILocalizedText"}, {"Term", "Settings/Title"}}}}},
              {{"name", "LanguageButton"},
               {"components",
                {Rt(),
                 Img(),
                 {{"type", "Button"},
                  {"onClick", {{{"target", "@panel"}, {"component", "Setting"}, {"method", "OnShowLanguagePanel"}}}}}}},
               {"children",
                {{{"name", "Flag"}, {"id", "iconFlag"}, {"components", {Rt(), Img()}}},
                 {{"name", "Name"},
                  {"id", "languageText"},
                  {"components", {Rt(), {{"type", "Text"}, {"text", "?"}}}}}}}},
              lang}}};
        assets_.Write("UI/TestSettingPanel", panel);
    }

    // The services of the home screen, then the panel, as a scene orders them.
    void Open() {
        // The order counts: audio, the core services and the chosen language are in place before
        // the panel is instantiated, so the panel finds them when it starts. Values a test wants
        // the panel to read at its start must be in the store before this call.
        audio_ = MakeAudio();
        MakeCore();
        scene().CreateObject("Localization")->AddComponent<ink::LanguageSource>();
        // With no system cultures given and nothing stored, the start language comes out as
        // English, which the chooser test relies on.
        L::ChooseStartLanguage({});
        panelObject_ = ink::Assets::Instantiate("UI/TestSettingPanel");
        ASSERT_NE(panelObject_, nullptr);
        panel_ = panelObject_->GetComponent<Setting>();
        ASSERT_NE(panel_, nullptr);
        // Gives the new panel time to start before a test reads its widgets.
        Frames(2);
    }
    ink::GameObject* Named(const std::string& n) const { return scene().FindByName(n, true); }
    // Reads the part's own active flag, so a hidden parent does not change the answer. The toggle
    // and the part must exist, as neither is checked for null.
    bool Shown(const std::string& toggle, const char* part) const { return Named(toggle)->Find(part)->activeSelf(); }
    // Clicks the button directly, without going through input, so position, overlap and visibility
    // play no part in these tests.
    void Tap(const std::string& n) const { Named(n)->GetComponent<ink::Button>()->Click(); }
    // Gives null both when no object has that name and when it is not a language row, so a test
    // can assert on it before use.
    UILanguageItem* Row(const std::string& n) const {
        ink::GameObject* go = Named(n);
        return go ? go->GetComponent<UILanguageItem>() : nullptr;
    }

    AudioManager* audio_ = nullptr;
    ink::GameObject* panelObject_ = nullptr;
    Setting* panel_ = nullptr;
};

// The store holds the switches inverted: 0 means on and any other value means off. With nothing
// stored the switch shows On, and the first tap stores 1 and shows Off.
struct SwitchCase {
    const char* toggle;
    const char* key;
    int stored;         // -1: absent (a fresh install)
    bool shownOnFirst;  // after the panel starts
    int storedAfterTap;
};

TEST_F(SettingTest, TheSwitchesShowTheStoreAndAToggleFlipsIt) {
    // The values 2 and 7 check that anything other than zero counts as off, and that a tap then
    // writes 0 instead of counting down: Vibration stored as 7 shows Off, and after the tap the
    // store holds 0 and On is shown.
    const SwitchCase cases[] = {
        {"MusicToggle", "Music", -1, true, 1},         {"SoundToggle", "Sound", -1, true, 1},
        {"VibrationToggle", "Vibration", -1, true, 1}, {"MusicToggle", "Music", 2, false, 0},
        {"SoundToggle", "Sound", 2, false, 0},         {"VibrationToggle", "Vibration", 7, false, 0},
        {"MusicToggle", "Music", 1, false, 0},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.toggle) + " stored " + std::to_string(c.stored));
        // gtest has already run SetUp once for this test, so each case first tears that down and
        // builds anew. The last case's set-up is left for gtest's own TearDown.
        TearDown();
        SetUp();
        // Must come before Open(), because the panel takes its first look from the store. For -1
        // the key stays unwritten.
        if (c.stored >= 0) ink::Store::SetInt(c.key, c.stored);
        Open();
        EXPECT_EQ(Shown(c.toggle, "On"), c.shownOnFirst);
        EXPECT_EQ(Shown(c.toggle, "Off"), !c.shownOnFirst);
        Tap(c.toggle);
        // The default of -1 tells a missing key from a stored 0, which would otherwise both read
        // as on.
        EXPECT_EQ(ink::Store::GetInt(c.key, -1), c.storedAfterTap);
        EXPECT_EQ(Shown(c.toggle, "On"), c.storedAfterTap == 0);
        EXPECT_EQ(Shown(c.toggle, "Off"), c.storedAfterTap != 0);
        // Volume runs opposite to the stored value: 1 in the store mutes and 0 gives full volume.
        // Only music and sound have a source to check.
        const float expected = c.storedAfterTap ? 0.0f : 1.0f;
        if (std::string(c.key) == "Music") {
            EXPECT_FLOAT_EQ(audio_->musicSource->volume, expected);
        }
        if (std::string(c.key) == "Sound") {
            EXPECT_FLOAT_EQ(audio_->buttonAudio->volume, expected);
        }
    }
}

// musicState has the opposite sense to the store: after the first tap it is 0, and after the
// second it is 1 while the store holds 0.
TEST_F(SettingTest, MusicToggledTwiceIsOnAgainAndKeepsPlaying) {
    Open();
    audio_->musicSource->Play();
    Tap("MusicToggle");
    EXPECT_EQ(audio_->musicState, 0);
    EXPECT_TRUE(audio_->musicSource->isPlaying());  // by volume only
    Tap("MusicToggle");
    EXPECT_EQ(ink::Store::GetInt("Music", -1), 0);
    EXPECT_FLOAT_EQ(audio_->musicSource->volume, 1.0f);
    EXPECT_EQ(audio_->musicState, 1);
    EXPECT_TRUE(audio_->musicSource->isPlaying());
}

// No frame runs between the row tap and the checks after it, so the title, the language button and
// the row backgrounds must all change within the click itself.
TEST_F(SettingTest, TheChooserListsEveryLanguageAndARowTapSwitchesEveryCaptionAtOnce) {
    Open();
    Tap("LanguageButton");
    ASSERT_TRUE(Named("LanguagePopup")->activeSelf());
    for (const char* n : {"English", "German", "French"}) {
        ASSERT_NE(Row(n), nullptr) << n;
        EXPECT_EQ(Row(n)->ShowsSelected(), std::string(n) == "English") << n;
    }
    EXPECT_EQ(Named("German")->Find("Name")->GetComponent<ink::Text>()->text, "Deutsch");
    EXPECT_EQ(Named("German")->Find("Flag")->GetComponent<ink::Image>()->texturePath, "UI/Flags/German");
    // Rows stack down the chooser.
    Frame();
    // Smaller y is higher up here. The frame before this lets the layout group place the rows.
    auto y = [&](const char* n) { return Named(n)->GetComponent<ink::RectTransform>()->anchoredPosition.y; };
    EXPECT_LT(y("English"), y("German"));
    EXPECT_LT(y("German"), y("French"));

    // Has to exist before the tap, since it is there to catch the line the click logs.
    ink::LogCapture log;
    Tap("German");
    EXPECT_TRUE(log.Contains("UILanguageItem Click!"));
    EXPECT_EQ(L::CurrentLanguage(), "German");
    EXPECT_EQ(Named("Title")->GetComponent<ink::Text>()->text, "EINSTELLUNGEN");
    EXPECT_EQ(Named("LanguageButton")->Find("Name")->GetComponent<ink::Text>()->text, "Deutsch");
    EXPECT_EQ(Named("LanguageButton")->Find("Flag")->GetComponent<ink::Image>()->texturePath, "UI/Flags/German");
    EXPECT_TRUE(Row("German")->ShowsSelected());
    EXPECT_FALSE(Row("English")->ShowsSelected());
    Tap("CloseLanguageButton");
    EXPECT_FALSE(Named("LanguagePopup")->activeSelf());

    // The choice survives a restart: the next start takes it over the system's language.
    EXPECT_EQ(ink::Store::GetString(GameConstant::LANGUAGE, ""), "German");
    // Drops the language state in memory but leaves the store, which imitates a restart. The
    // system culture "fr-FR" points to French, so ending on German shows that the stored choice
    // wins.
    L::Reset();
    L::ChooseStartLanguage({"fr-FR"});
    EXPECT_EQ(L::CurrentLanguage(), "German");
}

TEST_F(SettingTest, TappingTheCurrentLanguageRaisesNoEventAndSetsTheBackgrounds) {
    Open();
    Tap("LanguageButton");
    Tap("French");
    // Mark another row selected by hand, as a stale look would be.
    Named("German")->GetComponent<ink::Image>()->color = Row("German")->_bgOnSprite;
    // Subscribed after the first tap on French, whose real switch would otherwise be counted. The
    // second tap must raise nothing and still repaint the other rows.
    int events = 0;
    L::OnLocalizeEvent().Subscribe([&] { ++events; });
    Tap("French");
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(Row("French")->ShowsSelected());
    for (const char* n : {"English", "German"}) {
        EXPECT_FALSE(Row(n)->ShowsSelected()) << n;
        EXPECT_EQ(Named(n)->GetComponent<ink::Image>()->color, Row(n)->_bgOffSprite) << n;
    }
}

// A null language makes SetupItem leave the row as it was: name, text and the init flag are all
// unchanged.
TEST_F(SettingTest, ARowSetUpWithoutALanguageWarnsAndKeepsItsTemplate) {
    Open();
    ink::GameObject* row = ink::Assets::Instantiate("UI/LanguageItem");
    auto* item = row->GetComponent<UILanguageItem>();
    ink::LogCapture log;
    item->SetupItem(nullptr);
    EXPECT_TRUE(log.Contains("UILanguageItem.Init language is empty!"));
    EXPECT_EQ(row->name(), "LanguageItem");
    EXPECT_EQ(row->Find("Name")->GetComponent<ink::Text>()->text, "?");
    EXPECT_FALSE(item->_isInit);
}

TEST_F(SettingTest, TheLinksOpenTheStorePageAndTheMailLinkThroughTheOpener) {
    Open();
    std::vector<std::string> opened;
    // Records the links instead of opening them. The hook refers to the local `opened`, so it must
    // be cleared before the test returns. The methods are called directly because this test panel
    // has no buttons for them.
    ink::System::SetOpenUrlHook([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    panel_->OpenRate();
    panel_->ContactUs();
    ink::System::SetOpenUrlHook(nullptr);
    // Fatal on purpose, as the checks below index both entries.
    ASSERT_EQ(opened.size(), 2u);
    // This is a desktop build: the store's web page.
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=" + ink::System::PackageIdentifier());
    // The subject carries the device id and its spaces are written as %20, so the finished link
    // must also pass the opener's own check.
    EXPECT_EQ(opened[1], "mailto:" + std::string(Setting::EMAIL_ADDRESS) + "?subject=Quillan%20Feedback_id_" +
                             ink::System::DeviceUniqueIdentifier() + "&body=Here%20is%20some%20thoughts");
    EXPECT_TRUE(ink::System::IsOpenableUrl(opened[1]));
    const std::string id = ink::System::DeviceUniqueIdentifier();
    // An empty id is accepted; otherwise it must be 32 lowercase hexadecimal digits.
    EXPECT_TRUE(id.empty() || (id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos));
}

}  // namespace
}  // namespace game::test
