// Every phrase the game shows, in every language it ships: each scene of the
// build and each interface template is opened, and every localised caption
// in it (and in each level that opens with a guide) must name a phrase that
// every language translates, and each
// translation must fit its label at its font size in the language's font.
// Every language's table carries exactly the English terms, and every
// character of every translation is drawn by that language's font. Captions
// made in code (toasts, the advert overlays and the consent form, the shop's
// price label) are walked too: each phrase code declares is in the English
// table as written, and each is shown where the game shows it, in every
// language, and must fit there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "common/ui_localized_text.h"
#include "core/game_layers.h"
#include "core/toast_message.h"
#include "editor/level_builder.h"
#include "hud/shipped_level_scene.h"
#include "level/game_controller.h"
#include "meta/skin_shop.h"
#include "platform/assets.h"
#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/render/font.h"
#include "platform/store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widget_lookup.h"
#include "services/house_ads.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
namespace L = ink::Localization;

// The shipped scenes as the game runs them headless, with the phrase tables
// loaded and the start language chosen.
class PhraseWalk : public ShippedLevelScene {
  protected:
    void SetUp() override {
        ShippedLevelScene::SetUp();
        ASSERT_TRUE(L::EnsureLoaded());
        L::ChooseStartLanguage({});
    }

    static std::vector<std::string> AssetsUnder(const std::string& dir) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(INK_SOURCE_ASSETS) / dir, ec))
            if (e.path().extension() == ".json") out.push_back(dir + "/" + e.path().stem().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Format items as the widest numbers they will show.
    static std::string WithSampleValues(const std::string& s) {
        return std::regex_replace(s, std::regex(R"(\{\d+(:[^}]*)?\})"), "8888");
    }

    static const ink::Font* FontOf(const ink::LanguageEntry& l) {
        auto f = ink::Font::ForLanguage(&l);
        return f ? f.get() : ink::GameFont();
    }

    // Checks every caption under the objects; `where` names the asset.
    void CheckCaptions(const std::vector<UILocalizedText*>& captions, const std::string& where) {
        for (UILocalizedText* c : captions) {
            const std::string path = where + ": " + c->gameObject()->name();
            // A caption that was never shown has not taken its label yet.
            ink::Text* label = c->_localizeText       ? c->_localizeText.get()
                               : c->_localizeTextMesh ? c->_localizeTextMesh.get()
                                                      : c->GetComponent<ink::Text>();
            EXPECT_FALSE(c->Term.empty()) << path << " names no phrase";
            EXPECT_NE(label, nullptr) << path << " has no label";
            if (c->Term.empty() || !label) continue;
            const std::string authored = c->FallbackText.empty() ? label->text : c->FallbackText;
            ++captionsSeen_;
            const ink::Translation* en = L::Translate(c->Term, "English");
            ASSERT_NE(en, nullptr) << path << ": \"" << c->Term << "\" is not in English.json";
            EXPECT_EQ(en->text, authored) << path << ": the scene's text and English.json differ";
            auto* rt = c->GetComponent<ink::RectTransform>();
            ASSERT_NE(rt, nullptr) << path;
            ink::Rect r = rt->CanvasRect();
            for (const ink::LanguageEntry& lang : L::Languages()) {
                const ink::Translation* t = L::Translate(c->Term, lang.name);
                if (!t) {
                    ADD_FAILURE() << path << ": \"" << c->Term << "\" has no " << lang.name << " translation";
                    continue;
                }
                CheckFits(*label, r, t->text, lang, path);
            }
        }
    }

    // Checks that `text` (a translation, format items and all) fits the label
    // `label` of canvas rectangle `r` in the language's font.
    static void CheckFits(const ink::Text& label, ink::Rect r, const std::string& text, const ink::LanguageEntry& lang,
                          const std::string& path) {
        const ink::Font* font = FontOf(lang);
        ASSERT_NE(font, nullptr) << lang.name;
        ink::Text probe;
        probe.text = WithSampleValues(text);
        probe.fontSize = label.fontSize;
        probe.bold = label.bold;
        probe.richText = label.richText;
        probe.wrap = label.wrap;
        probe.bestFit = label.bestFit;
        probe.lineSpacing = label.lineSpacing;
        probe.font = ink::Font::ForLanguage(&lang);
        ink::TextStyle st = probe.Style(r.w);
        st.size = probe.FittedSize(r.w, r.h);
        ink::Vec2 m = font->Measure(probe.text, st);
        // Ink height: the last line counts its em size, not the font's
        // line gap below it (tall for the CJK faces).
        m.y = m.y - font->LineHeight(st.size) * st.lineSpacing + st.size;
        EXPECT_LE(m.x, r.w + 1.0f) << path << " (" << lang.name << ") \"" << text << "\" is too wide";
        // A word broken across two lines reads as two words.
        EXPECT_LE(ink::Text::WidestWord(*font, probe.text, st), r.w + 1.0f)
            << path << " (" << lang.name << ") \"" << text << "\" breaks a word";
        EXPECT_LE(m.y, r.h + 1.0f) << path << " (" << lang.name << ") \"" << text << "\" is too tall";
    }

    // The code phrase whose translation in the current language the label
    // shows (its format items filled with anything); null when none.
    static const ink::CodePhrase* PhraseShownBy(const ink::Text& label) {
        const ink::CodePhrase* best = nullptr;
        std::size_t bestLength = 0;
        for (const ink::CodePhrase* p : L::CodePhrases()) {
            const ink::Translation* t = L::Translate(p->term);
            const std::string pattern = t ? t->text : p->english;
            // The translation as a pattern: its format items match anything.
            std::string re;
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                if (pattern[i] == '{') {
                    std::size_t close = pattern.find('}', i);
                    if (close != std::string::npos) {
                        re += ".*";
                        i = close;
                        continue;
                    }
                }
                if (std::string("\\^$.|?*+()[]{}").find(pattern[i]) != std::string::npos) re += '\\';
                re += pattern[i];
            }
            // The longest pattern wins ("Ad" against "Non-personalised ad").
            if (pattern.size() > bestLength && std::regex_match(label.text, std::regex(re))) {
                best = p;
                bestLength = pattern.size();
            }
        }
        return best;
    }

    // Every label under the object that shows a code phrase must fit it.
    void CheckCodeCaptions(ink::GameObject* root, const ink::LanguageEntry& lang, const std::string& where) {
        ASSERT_NE(root, nullptr) << where << " is not on screen";
        std::vector<ink::Text*> labels;
        root->GetComponentsInChildren<ink::Text>(labels, true);
        for (ink::Text* label : labels) {
            const ink::CodePhrase* p = PhraseShownBy(*label);
            if (!p) continue;
            codePhrasesSeen_.insert(p->term);
            // A label made in code takes the language's font itself.
            EXPECT_EQ(label->font, ink::Font::ForLanguage(&lang))
                << where << ": " << label->gameObject()->name() << " (" << lang.name
                << ") is not in the language's font";
            const ink::Translation* t = L::Translate(p->term);
            auto* rt = label->GetComponent<ink::RectTransform>();
            ASSERT_NE(rt, nullptr);
            CheckFits(*label, rt->CanvasRect(), t ? t->text : p->english, lang,
                      where + ": " + label->gameObject()->name());
        }
    }

    std::set<std::string> codePhrasesSeen_;
    int captionsSeen_ = 0;
};

TEST_F(PhraseWalk, EveryLanguageTranslatesExactlyTheEnglishTerms) {
    std::vector<std::string> english = L::Terms("English");
    ASSERT_FALSE(english.empty());
    for (const ink::LanguageEntry& lang : L::Languages()) {
        SCOPED_TRACE(lang.name);
        std::vector<std::string> terms = L::Terms(lang.name);
        std::vector<std::string> missing, extra;
        std::set_difference(english.begin(), english.end(), terms.begin(), terms.end(), std::back_inserter(missing));
        std::set_difference(terms.begin(), terms.end(), english.begin(), english.end(), std::back_inserter(extra));
        for (const std::string& t : missing) ADD_FAILURE() << lang.name << " lacks \"" << t << "\"";
        for (const std::string& t : extra) ADD_FAILURE() << lang.name << " has \"" << t << "\", which English has not";
        for (const std::string& term : terms) {
            // The same format items as English, so no value goes missing.
            std::regex item(R"(\{\d+\})");
            std::set<std::string> want, got;
            const ink::Translation* en = L::Translate(term, "English");
            const ink::Translation* tr = L::Translate(term, lang.name);
            if (!en || !tr) continue;
            for (std::sregex_iterator i(en->text.begin(), en->text.end(), item), e; i != e; ++i) want.insert(i->str());
            for (std::sregex_iterator i(tr->text.begin(), tr->text.end(), item), e; i != e; ++i) got.insert(i->str());
            if (term != "Toast/MoreStars.One") EXPECT_EQ(got, want) << lang.name << " \"" << term << "\"";
            EXPECT_FALSE(tr->text.empty()) << lang.name << " \"" << term << "\"";
        }
    }
}

TEST_F(PhraseWalk, EveryCharacterOfATranslationIsInItsLanguagesFont) {
    for (const ink::LanguageEntry& lang : L::Languages()) {
        const ink::Font* font = FontOf(lang);
        ASSERT_NE(font, nullptr) << lang.name;
        std::vector<std::string> texts = {lang.displayText, lang.groupSeparator};
        for (const std::string& term : L::Terms(lang.name)) texts.push_back(L::Translate(term, lang.name)->text);
        for (const std::string& s : texts)
            for (char32_t cp : ink::DecodeUtf8(s)) {
                if (cp == U'\n' || cp == U' ') continue;
                EXPECT_TRUE(font->HasGlyph(cp)) << lang.name << ": U+" << std::hex << static_cast<unsigned>(cp)
                                                << " of \"" << s << "\" is not in its font";
            }
    }
}

TEST_F(PhraseWalk, EveryCaptionOfEveryScreenHasAPhraseThatFitsInEveryLanguage) {
    for (const std::string& scene : AssetsUnder("Scenes")) {
        std::string name = scene.substr(scene.find('/') + 1);
        SCOPED_TRACE(scene);
        ASSERT_TRUE(ink::Engine::Get().LoadSceneNow(name));
        CheckCaptions(ink::Engine::Get().scene().FindObjectsOfType<UILocalizedText>(true), scene);
    }
    for (const std::string& dir : {"UI", "Prefabs"})
        for (const std::string& path : AssetsUnder(dir)) {
            SCOPED_TRACE(path);
            ink::GameObject* go = ink::Assets::Instantiate(path);
            if (!go) continue;
            std::vector<UILocalizedText*> captions;
            go->GetComponentsInChildren<UILocalizedText>(captions, true);
            CheckCaptions(captions, path);
            ink::Engine::Get().scene().Destroy(go);
            ink::Engine::Get().Frame();
        }
    // The levels that open with a guide carry its caption.
    int guides = 0;
    for (const std::string& path : AssetsUnder("Levels")) {
        const ink::Json* level = ink::Assets::Load(path);
        if (!level || !level->is_object()) continue;
        bool guided = false;
        for (const ink::Json& child : level->value("children", ink::Json::array()))
            guided |= child.is_object() && child.value("name", "") == "guide";
        if (!guided) continue;
        SCOPED_TRACE(path);
        ++guides;
        ink::GameObject* go = ink::Assets::Instantiate(path);
        ASSERT_NE(go, nullptr);
        std::vector<UILocalizedText*> captions;
        go->GetComponentsInChildren<UILocalizedText>(captions, true);
        EXPECT_EQ(captions.size(), 1u) << "a guide has one caption";
        CheckCaptions(captions, path);
        ink::Engine::Get().scene().Destroy(go);
        ink::Engine::Get().Frame();
    }
    EXPECT_GE(guides, 10);
    // The level scene alone has six.
    EXPECT_GE(captionsSeen_, 6);
}

TEST_F(PhraseWalk, EveryPhraseMadeInCodeIsInTheEnglishTableAsWritten) {
    // The toasts, the shop, the advert overlays and the consent form at least.
    EXPECT_GE(L::CodePhrases().size(), 15u);
    for (const ink::CodePhrase* p : L::CodePhrases()) {
        const ink::Translation* en = L::Translate(p->term, "English");
        ASSERT_NE(en, nullptr) << "\"" << p->term << "\" is not in English.json";
        EXPECT_EQ(en->text, p->english) << "\"" << p->term << "\": the code's text and English.json differ";
    }
    // The house adverts' cards name their phrases in their content.
    ink::ads::HouseAds house;
    ASSERT_TRUE(house.LoadContent("Ads/HouseAds"));
    ASSERT_FALSE(house.creatives().empty());
    for (const ink::ads::HouseCreative& c : house.creatives()) {
        SCOPED_TRACE(c.title);
        ASSERT_FALSE(c.term.empty()) << "a card without phrases";
        const ink::Translation* title = L::Translate(c.term + ".Title", "English");
        const ink::Translation* line = L::Translate(c.term + ".Text", "English");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(title->text, c.title);
        EXPECT_EQ(line->text, c.text);
    }
}

TEST_F(PhraseWalk, EveryCaptionMadeInCodeFitsWhereItIsShownInEveryLanguage) {
    // A bare screen: its canvas takes the toasts; no advert layer of a scene
    // puts overlays of its own up.
    ink::Scene& scene = ink::Engine::Get().scene();
    ink::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<ink::Canvas>();
    canvas->AddComponent<ink::RectTransform>()->StretchToParent();
    canvas->SetTag(Tags::Canvas);
    ink::ads::HouseAds* house = ink::ads::House();
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(house->LoadContent("Ads/HouseAds"));
    const std::vector<ink::ads::HouseCreative> creatives = house->creatives();
    house->settings().initSeconds = 0;
    house->settings().loadSeconds = 0;
    house->settings().rewardedSeconds = 0.1f;
    house->Initialize(nullptr);
    // The house platform's work runs once a frame.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            house->Tick();
            ink::Engine::Get().Frame();
        }
    };
    const std::vector<std::string> toastTerms = {
        "Shop/NotEnoughCoins",   "Level/Unplayable",   "Notice/ProgressNotSaved", "Notice/OpenElsewhere",
        "Notice/SaveUnreadable", "Notice/StillSaving", "Toast/MoreStars.One",     "Toast/MoreStars.Other"};
    for (const ink::LanguageEntry& lang : L::Languages()) {
        SCOPED_TRACE(lang.name);
        L::SetCurrentLanguage(lang.name);
        // Toasts.
        for (const ink::CodePhrase* p : L::CodePhrases()) {
            if (std::find(toastTerms.begin(), toastTerms.end(), p->term) == toastTerms.end()) continue;
            ToastMessage* toast = ToastMessage::SpawnToast(p->Text({"8", "88", "88"}));
            ASSERT_NE(toast, nullptr);
            CheckCodeCaptions(toast->gameObject(), lang, std::string("toast ") + p->term);
            scene.Destroy(toast->gameObject());
            run(1);
        }
        // The shop's price label of a skin the player owns.
        ink::GameObject* shop = ink::Assets::Instantiate("Prefabs/SkinShopPanel");
        ASSERT_NE(shop, nullptr);
        SkinShopItem* item = shop->GetComponentInChildren<SkinShopItem>(true);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->_priceTxt);
        item->_priceTxt->text = SkinShopItem::kUseLabel.Text();
        item->_priceTxt->font = ink::Font::ForCurrentLanguage();
        CheckCodeCaptions(item->_priceTxt->gameObject(), lang, "shop price");
        scene.Destroy(shop);
        run(1);
        // The consent form.
        house->ShowPrivacyOptionsForm(nullptr);
        CheckCodeCaptions(ink::FindWidget("ConsentForm"), lang, "consent form");
        ink::Button* deny = ink::FindWidget("ConsentDenyButton")->GetComponent<ink::Button>();
        ASSERT_NE(deny, nullptr);
        deny->Click();
        run(1);
        // Every card, full screen and as a banner, and the card of no content.
        for (int pass = 0; pass < 2; ++pass) {
            house->SetCreatives(pass == 0 ? creatives : std::vector<ink::ads::HouseCreative>{});
            for (std::size_t i = 0; i < (pass == 0 ? creatives.size() : 1); ++i) {
                std::shared_ptr<ink::ads::FullScreenAd> ad;
                house->Load(ink::ads::Format::Rewarded, "", {}, [&](auto loaded, auto) { ad = loaded; });
                run(2);
                ASSERT_NE(ad, nullptr);
                ad->Show();
                run(1);
                CheckCodeCaptions(ink::FindWidget("HouseAd"), lang, "advert card");
                run(10);  // the countdown ends: the reward is earned
                CheckCodeCaptions(ink::FindWidget("HouseAd"), lang, "advert card");
                ad->Destroy();
                auto banner =
                    house->CreateBanner("", house->PortraitAnchoredAdaptiveBannerSize(), ink::ads::AdPosition::Bottom);
                banner->LoadAd({});
                run(2);
                CheckCodeCaptions(ink::FindWidget("HouseBanner"), lang, "banner");
                banner->Destroy();
                run(1);
            }
        }
    }
    // The caption of a level someone sent, over the level scene.
    std::optional<editor::SharedLevel> sent = editor::SharedLevelOfShipped(1);
    ASSERT_TRUE(sent);
    ASSERT_TRUE(editor::PlaySharedLevel(*sent));
    Open(1);
    UIManager* hud = ink::Engine::Get().scene().FindObjectOfType<UIManager>(true);
    ASSERT_TRUE(hud && hud->levelText);
    for (const ink::LanguageEntry& lang : L::Languages()) {
        L::SetCurrentLanguage(lang.name);
        run(1);
        CheckCodeCaptions(hud->levelText->gameObject(), lang, "caption of a sent level");
    }
    editor::PlayShippedLevels();
    for (const ink::CodePhrase* p : L::CodePhrases())
        EXPECT_TRUE(codePhrasesSeen_.count(p->term)) << "\"" << p->term << "\" was never shown by this walk";
    ink::ads::SetPlatform(nullptr);  // the next run starts with a platform of its defaults
}

}  // namespace
}  // namespace game::test
