// The localisation layer and the localised caption: the start-up choice, the
// current language and its change event, the saved choice, translations,
// token substitution, format values and the core manager's language entry.
#include <gtest/gtest.h>

#include "common/gold_display.h"
#include "level/level_test_fixture.h"
#include "platform/localization.h"

namespace game::test {
namespace {

namespace L = ink::Localization;

// Checks how the game picks, switches and stores its language, and how captions, gold amounts and
// the core manager follow. SetUp writes a small language list and translation tables, which the
// tests read through ink::Localization. Most tests choose a start language, build a caption, run a
// frame so that it is shown, and then change the language or a parameter and read the label. The
// current language, the global parameters and the stored choice are shared state, so a test that
// tries several starts has to reset them in between.
class LocalizationTest : public LevelSceneTest {
  protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        assets_.Write(
            "Localization/Languages",
            Json::array(
                {Json{{"name", "English"}, {"cultures", {"en", "en-US"}}, {"displayText", "English"}},
                 Json{{"name", "German"},
                      {"cultures", {"de", "de-DE"}},
                      {"displayText", "Deutsch"},
                      {"groupSeparator", "."}},
                 Json{{"name", "Portuguese (Brazil)"}, {"cultures", {"pt-BR"}}, {"displayText", "Português (Brasil)"}},
                 Json{{"name", "French"}, {"cultures", {"fr", "fr-FR"}}, {"displayText", "Français"}}}));
        assets_.Write("Localization/English", {{"Home/Play", "PLAY"}, {"HUD/Level", "LEVEL {0}"}});
        // German alone has "Hello" and a group separator of its own; the token and gold tests rest
        // on these.
        assets_.Write("Localization/German",
                      {{"Home/Play", "SPIELEN"}, {"HUD/Level", "LEVEL {0}"}, {"Hello", "Hallo {[PLAYER]}!"}});
        // French has no "HUD/Level", which the fallback test needs.
        assets_.Write("Localization/French", {{"Home/Play", "JOUER"}});
    }

    // A caption object: a plain label with `text` and a UILocalizedText on `term`.
    UILocalizedText* Caption(const std::string& text, const std::string& term, ink::Text** label = nullptr) {
        ink::GameObject* go = scene().CreateObject("Caption");
        // The label and its text come before the UILocalizedText, which picks up its labels and
        // its fallback text as it is added.
        auto* t = go->AddComponent<ink::Text>();
        t->text = text;
        auto* c = go->AddComponent<UILocalizedText>();
        c->Term = term;  // as a scene sets it: before the caption is first shown
        c->OnLocalize();
        if (label) *label = t;
        return c;
    }
};

struct StartCase {
    const char* stored;
    std::vector<std::string> locales;
    const char* expected;
};

TEST_F(LocalizationTest, TheStartLanguageIsTheSavedChoiceElseTheSystemLocaleElseEnglish) {
    const StartCase cases[] = {
        {"", {}, "English"},
        {"", {"de_DE.UTF-8"}, "German"},
        {"", {"fr-CA"}, "French"},               // by its language part
        {"", {"pt_BR"}, "Portuguese (Brazil)"},  // a full culture code
        {"", {"pt-PT"}, "English"},              // "pt" alone is not offered
        {"", {"C", "xx-YY", "de"}, "German"},    // the first that matches
        {"French", {"de-DE"}, "French"},         // the saved choice wins
        {"Klingon", {"de-DE"}, "German"},        // a stale choice is skipped
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.expected);
        // Both the language in memory and the store are cleared, or the choice of one row would
        // decide the next.
        L::Reset();
        ink::Store::DeleteAll();
        // An empty string in the table means no saved choice, so the key is left unset instead of
        // being stored empty.
        if (*c.stored) ink::Store::SetString(GameConstant::LANGUAGE, c.stored);
        L::ChooseStartLanguage(c.locales);
        // "fr-CA" is not in the list, but its language part "fr" is, so French is chosen. "pt-PT"
        // falls back to "pt", which no entry offers, and ends at English.
        EXPECT_EQ(L::CurrentLanguage(), c.expected);
        // Following the system is no choice: nothing new is stored.
        EXPECT_EQ(ink::Store::GetString(GameConstant::LANGUAGE, ""), c.stored);
    }
}

TEST_F(LocalizationTest, SettingTheLanguageRaisesOneEventStoresItAndRewritesCaptionsAtOnce) {
    // With no locales and nothing saved, the start language is English.
    L::ChooseStartLanguage({});
    ink::Text* label = nullptr;
    Caption("PLAY", "Home/Play", &label);
    Frame();
    EXPECT_EQ(label->text, "PLAY");
    int events = 0;
    std::string seenByListener;
    // The listener notes the label's text at the moment of the event, which is how the order of
    // event and rewrite is checked below.
    L::OnLocalizeEvent().Subscribe([&] {
        ++events;
        seenByListener = label->text;
    });

    L::SetCurrentLanguage("German");
    EXPECT_EQ(events, 1);
    EXPECT_EQ(label->text, "SPIELEN");
    // Listeners run before the captions are rewritten.
    EXPECT_EQ(seenByListener, "PLAY");
    EXPECT_EQ(ink::Store::GetString(GameConstant::LANGUAGE, ""), "German");

    L::SetCurrentLanguage("German");  // the language it has: nothing happens
    EXPECT_EQ(events, 1);
    {
        ink::LogCapture log;
        L::SetCurrentLanguage("Klingon");  // refused
        // An unknown name costs one warning and leaves the language, the store and the event count
        // as they were.
        EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 1);
    }
    EXPECT_EQ(events, 1);
    EXPECT_EQ(L::CurrentLanguage(), "German");

    // Switching and storing are separate: with saving off the caption turns French while the store
    // keeps German.
    L::SetSaveChoice(false);
    L::SetCurrentLanguage("French");
    EXPECT_EQ(label->text, "JOUER");
    EXPECT_EQ(ink::Store::GetString(GameConstant::LANGUAGE, ""), "German");
}

TEST_F(LocalizationTest, ACaptionShowsItsFallbackFormattedWhenThePhraseHasNoTranslation) {
    L::ChooseStartLanguage({"fr"});
    ink::Text* level = nullptr;
    UILocalizedText* caption = Caption("LEVEL {0}", "HUD/Level", &level);
    ink::Text* missing = nullptr;
    // An empty term has nothing to look up, so this caption keeps the text it was given.
    Caption("Tap to start", "", &missing);
    Frame();
    // The value goes into the {0} of the fallback, the label's own "LEVEL {0}", since French gives
    // no phrase to format.
    caption->UpdateLocalizationFormat({12});
    EXPECT_EQ(level->text, "LEVEL 12");  // French has no "HUD/Level"
    EXPECT_EQ(missing->text, "Tap to start");
    // German does have the phrase, and the 12 given earlier is put into it without a second call.
    L::SetCurrentLanguage("German");
    EXPECT_EQ(level->text, "LEVEL 12");  // the values stay with the caption
}

TEST_F(LocalizationTest, TokensComeFromTheCaptionsObjectThenFromTheGlobalParameters) {
    L::ChooseStartLanguage({"de"});
    ink::Text* label = nullptr;
    UILocalizedText* caption = Caption("Hello!", "Hello", &label);
    Frame();
    EXPECT_EQ(label->text, "Hallo {[PLAYER]}!");  // unknown tokens stay
    L::SetGlobalParam("PLAYER", "Ada");
    caption->OnLocalize();
    EXPECT_EQ(label->text, "Hallo Ada!");
    // Parameters on the caption's own object win over the global ones, so Rex replaces Ada
    // although Ada is still set.
    auto* params = caption->gameObject()->AddComponent<ink::LocalizationParams>();
    params->params["PLAYER"] = "Rex";
    caption->OnLocalize();
    EXPECT_EQ(label->text, "Hallo Rex!");
    // With no object given, the global value is used. The second token lacks its closing brace and
    // is left as it stands.
    EXPECT_EQ(L::ApplyParams("{[PLAYER]} {[PLAYER]", "", nullptr), "Ada {[PLAYER]");
}

TEST_F(LocalizationTest, TheRichTextLabelWinsTheFallbackAndBothLabelsAreWritten) {
    L::ChooseStartLanguage({"de"});
    ink::GameObject* go = scene().CreateObject("Both");
    auto* plain = go->AddComponent<ink::Text>();
    plain->text = "plain";
    auto* rich = go->AddComponent<ink::Text>();
    // Set before the caption is added, because the flag decides which label becomes
    // _localizeTextMesh and supplies the fallback. The plain label comes first on the object, so
    // order alone would not make the rich one win.
    rich->richText = true;
    rich->text = "<b>rich</b>";
    auto* c = go->AddComponent<UILocalizedText>();
    EXPECT_EQ(c->_localizeText.get(), plain);
    EXPECT_EQ(c->_localizeTextMesh.get(), rich);
    EXPECT_EQ(c->FallbackText, "<b>rich</b>");
    // The term is still empty here, so the fallback is written to both labels.
    Frame();
    EXPECT_EQ(plain->text, "<b>rich</b>");
    c->Term = "Home/Play";
    c->OnLocalize();
    EXPECT_EQ(plain->text, "SPIELEN");
    EXPECT_EQ(rich->text, "SPIELEN");
}

TEST_F(LocalizationTest, AnInactiveCaptionTakesTheLanguageItMissedWhenItIsShown) {
    L::ChooseStartLanguage({});
    ink::Text* label = nullptr;
    UILocalizedText* c = Caption("PLAY", "Home/Play", &label);
    Frame();
    c->gameObject()->SetActive(false);
    L::SetCurrentLanguage("French");
    // An inactive caption is passed over by the language change and still shows its old text.
    EXPECT_EQ(label->text, "PLAY");
    c->gameObject()->SetActive(true);
    // No frame runs in between: the new text is in place as soon as SetActive(true) returns.
    EXPECT_EQ(label->text, "JOUER");
}

TEST_F(LocalizationTest, TheCoreManagerKeepsTheSceneEntryOfTheCurrentLanguage) {
    L::ChooseStartLanguage({});
    ink::GameObject* core = scene().CreateObject("TolvaCoreManager");
    core->AddComponent<TolvaCoreManager>();
    ink::GameObject* source = scene().CreateObject("Localization");
    source->AddComponent<ink::LanguageSource>();
    // Lets the new components start before the entry is asked for.
    Frame();
    ASSERT_NE(TolvaCoreManager::CurrentLanguage(), nullptr);
    EXPECT_EQ(TolvaCoreManager::CurrentLanguage()->name, "English");
    L::SetCurrentLanguage("German");
    ASSERT_NE(TolvaCoreManager::CurrentLanguage(), nullptr);
    EXPECT_EQ(TolvaCoreManager::CurrentLanguage()->displayText, "Deutsch");
    // A scene without the localisation component: no entry can be found.
    scene().Destroy(source);
    // The frame carries out the Destroy, so the next language change finds no LanguageSource and
    // the entry becomes null instead of staying German.
    Frame();
    L::SetCurrentLanguage("French");
    EXPECT_EQ(TolvaCoreManager::CurrentLanguage(), nullptr);
}

TEST_F(LocalizationTest, GoldIsGroupedTheWayTheLanguageWritesNumbers) {
    L::ChooseStartLanguage({});
    ink::GameObject* go = scene().CreateObject("Gold");
    auto* label = go->AddComponent<ink::Text>();
    auto* gold = go->AddComponent<GoldDisplay>();
    // Assigned by hand, as this object is built in code and has no scene to fill the field.
    gold->_goldText = label;
    GameConstant::SetGOLD(1234567);
    gold->ReloadGold();
    EXPECT_EQ(label->text, "1,234,567");
    L::SetCurrentLanguage("German");  // the label follows at once
    EXPECT_EQ(label->text, "1.234.567");
    // Parsing must undo the grouping of the current language: the dots in 1.234.567 are separators
    // here, not a decimal point.
    EXPECT_EQ(KiroMobileUtils::ParseCoin(label->text), 1234567);
}

TEST_F(LocalizationTest, ABrokenLanguageListNamesTheFileAndThePlace) {
    // One good entry and three bad ones: a name that is a number, a name already taken, and
    // cultures given as a string instead of an array. Bad entries are dropped one by one, so the
    // list keeps a single language.
    assets_.Write(
        "Localization/Languages",
        Json::array({Json{{"name", "English"}, {"displayText", "English"}},
                     Json{{"name", 7}, {"displayText", "Sieben"}}, Json{{"name", "English"}, {"displayText", "Again"}},
                     Json{{"name", "Dutch"}, {"displayText", "Nederlands"}, {"cultures", "nl"}}}));
    // Capturing starts before Languages() is called, since that call reads the list and logs the
    // errors.
    ink::LogCapture log;
    ASSERT_EQ(L::Languages().size(), 1u);
    // Fatal, because the checks below index three collected lines.
    ASSERT_EQ(log.CountLevel(ink::LogLevel::Error), 3);
    std::vector<std::string> wheres;
    for (const auto& line : log.Lines())
        if (line.level == ink::LogLevel::Error) wheres.push_back(line.text);
    // The place in the message counts entries from 0, so /1/name is the second entry.
    EXPECT_NE(wheres[0].find("Localization/Languages.json at /1/name"), std::string::npos) << wheres[0];
    EXPECT_NE(wheres[1].find("at /2/name"), std::string::npos) << wheres[1];
    EXPECT_NE(wheres[2].find("at /3/cultures"), std::string::npos) << wheres[2];
}

}  // namespace
}  // namespace game::test
