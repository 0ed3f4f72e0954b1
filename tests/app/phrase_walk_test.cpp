// Every phrase the game shows, in every language it ships: each scene of the
// build and each interface template is opened, and every localised caption
// in it must name a phrase that every language translates, and each
// translation must fit its label at its font size in the language's font.
// Every language's table carries exactly the English terms (captions made in
// code, such as toasts, are English terms too), and every character of every
// translation is drawn by that language's font.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "meta/ui_localized_text.h"
#include "platform/assets.h"
#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/render/font.h"
#include "platform/store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
namespace L = ink::Localization;

class PhraseWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::EngineConfig cfg;
        cfg.headless = true;
        cfg.seed = 1;
        cfg.assetsDir = INK_SOURCE_ASSETS;
        ink::Engine::Get().Init(cfg);
        ink::Store::OpenInMemory();
        RegisterGame();
        if (!ink::Audio::IsInitialised()) ink::Audio::Init(true);
        echo_ = ink::Log::IsEchoing();
        ink::Log::SetEcho(false);
        ASSERT_TRUE(L::EnsureLoaded());
        L::ChooseStartLanguage({});
    }
    void TearDown() override {
        ink::Engine::Get().Shutdown();
        ink::Log::SetEcho(echo_);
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
        auto f = l.FontLanguage();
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
                const ink::Font* font = FontOf(lang);
                ASSERT_NE(font, nullptr) << lang.name;
                ink::Text probe;
                probe.text = WithSampleValues(t->text);
                probe.fontSize = label->fontSize;
                probe.bold = label->bold;
                probe.richText = label->richText;
                probe.wrap = label->wrap;
                probe.bestFit = label->bestFit;
                probe.lineSpacing = label->lineSpacing;
                probe.font = lang.FontLanguage();
                ink::TextStyle st = probe.Style(r.w);
                st.size = probe.FittedSize(r.w, r.h);
                ink::Vec2 m = font->Measure(probe.text, st);
                // Ink height: the last line counts its em size, not the font's
                // line gap below it (tall for the CJK faces).
                m.y = m.y - font->LineHeight(st.size) * st.lineSpacing + st.size;
                EXPECT_LE(m.x, r.w + 1.0f) << path << " (" << lang.name << ") \"" << t->text << "\" is too wide";
                // A word broken across two lines reads as two words.
                EXPECT_LE(ink::Text::WidestWord(*font, probe.text, st), r.w + 1.0f)
                    << path << " (" << lang.name << ") \"" << t->text << "\" breaks a word";
                EXPECT_LE(m.y, r.h + 1.0f) << path << " (" << lang.name << ") \"" << t->text << "\" is too tall";
            }
        }
    }

    int captionsSeen_ = 0;
    bool echo_ = true;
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
    // The level scene alone has six.
    EXPECT_GE(captionsSeen_, 6);
}

}  // namespace
}  // namespace game::test
