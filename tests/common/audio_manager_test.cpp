// The sound manager and the localised caption.
#include <gtest/gtest.h>

#include "level/level_test_fixture.h"
#include "platform/assets.h"

namespace game::test {
namespace {

// Puts the sound manager through its on and off switches, its stored settings and a scene change,
// then checks how the shipped prefab is wired and how captions fill in their placeholders. The
// switch tests build a manager with MakeAudio and read the volumes of its sources, with the effect
// sources gathered in one list so that a loop can check them apart from the music. The prefab test
// has a fixture of its own and instantiates the asset, and the last test calls the static
// formatter with no scene at all.
class AudioManagerTest : public LevelSceneTest {
  protected:
    // The list is kept by hand: an effect source left out of it is not checked by the switch test.
    // Music is left out on purpose, as it has its own switch.
    std::vector<ink::AudioSource*> Effects(AudioManager* a) {
        return {a->failAudio.get(),  a->winAudio.get(),    a->dogAudio.get(),  a->buttonAudio.get(),
                a->breakAudio.get(), a->CoinCollect.get(), a->Bomb.get(),      a->Coin.get(),
                a->winPopup.get(),   a->DogLaugh1.get(),   a->DogLaugh2.get(), a->DogFear.get()};
    }
};

// Each switch is thrown while the other is in a known state, so a switch that also touched the
// other's sources would show up in one of the cross-checks.
TEST_F(AudioManagerTest, SoundAndMusicSwitchByVolumeOnlyOnTheirOwnSources) {
    AudioManager* a = MakeAudio();
    a->TurnSoundOff();
    EXPECT_EQ(a->soundState, 0);
    for (ink::AudioSource* s : Effects(a)) EXPECT_FLOAT_EQ(s->volume, 0.0f) << s->clip;
    EXPECT_FLOAT_EQ(a->musicSource->volume, 1.0f);
    a->TurnMusicOff();
    EXPECT_EQ(a->musicState, 0);
    EXPECT_FLOAT_EQ(a->musicSource->volume, 0.0f);
    a->TurnSoundOn();
    EXPECT_EQ(a->soundState, 1);
    for (ink::AudioSource* s : Effects(a)) EXPECT_FLOAT_EQ(s->volume, 1.0f) << s->clip;
    // Turning the sound on must not bring back music that was turned off separately.
    EXPECT_FLOAT_EQ(a->musicSource->volume, 0.0f);
    a->TurnMusicOn();
    EXPECT_FLOAT_EQ(a->musicSource->volume, 1.0f);
}

TEST_F(AudioManagerTest, TheStoredSwitchesApplyAtTheFirstFrameAndAnyNonZeroMeansOff) {
    // The stored value means "off", the reverse of musicState and soundState, where 1 is on. So a
    // stored 2 ends as musicState 0, and a stored 0 as soundState 1.
    ink::Store::SetInt(GameConstant::MUSIC, 2);
    ink::Store::SetInt(GameConstant::SOUND, 0);
    AudioManager* a = MakeAudio();
    Frame();
    EXPECT_EQ(a->musicState, 0);
    EXPECT_FLOAT_EQ(a->musicSource->volume, 0.0f);
    EXPECT_EQ(a->soundState, 1);
}

TEST_F(AudioManagerTest, TheFirstManagerSurvivesSceneChangesAndASecondCopyRemovesItself) {
    AudioManager* first = MakeAudio();
    EXPECT_EQ(AudioManager::instance, first);
    ink::Engine::Get().LoadScene("Level");
    Frame();
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Level");
    ASSERT_EQ(AudioManager::instance, first);
    EXPECT_EQ(scene().FindObjectsOfType<AudioManager>().size(), 1u);
    // Held by a Ref because the copy destroys itself: the Ref then tests false, where a raw
    // pointer would dangle.
    ink::Ref<ink::GameObject> second = scene().CreateObject("AudioManager");
    second->AddComponent<AudioManager>();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::instance, first);
}

class ShippedAudioManagerTest : public GameTest {};

TEST_F(ShippedAudioManagerTest, ThePrefabWiresEveryCatalogueSource) {
    // Capturing starts before the prefab is built, so that errors logged while it is instantiated
    // count in the last check.
    ink::LogCapture log;
    ink::GameObject* go = ink::Assets::Instantiate("Prefabs/AudioManager");
    ASSERT_NE(go, nullptr);
    auto* a = go->GetComponent<AudioManager>();
    ASSERT_NE(a, nullptr);
    // The table points at the manager's Ref slots, not at the sources, so an empty slot fails
    // under the name of its clip.
    const std::pair<ink::Ref<ink::AudioSource>*, const char*> wiring[] = {{&a->musicSource, "music"},
                                                                          {&a->failAudio, "fail"},
                                                                          {&a->winAudio, "win"},
                                                                          {&a->dogAudio, "dog_hurt"},
                                                                          {&a->buttonAudio, "button"},
                                                                          {&a->breakAudio, "glass"},
                                                                          {&a->CoinCollect, "coin_collect"},
                                                                          {&a->Bomb, "bomb"},
                                                                          {&a->Coin, "coin"},
                                                                          {&a->DogFear, "dog_fear"},
                                                                          {&a->DogLaugh1, "dog_laugh1"},
                                                                          {&a->DogLaugh2, "dog_laugh2"},
                                                                          {&a->winPopup, "win_popup"}};
    for (auto [src, clip] : wiring) {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(*src);
        EXPECT_EQ((*src)->clip, clip);
        EXPECT_EQ((*src)->isMusic, std::string(clip) == "music");
        EXPECT_TRUE((*src)->gameObject()->IsDescendantOf(go));
    }
    EXPECT_TRUE(a->musicSource->loop);
    EXPECT_TRUE(a->musicSource->playOnAwake);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 0);
}

TEST_F(AudioManagerTest, ALocalisedCaptionFormatsItsFallbackWithTheValues) {
    ink::GameObject* go = scene().CreateObject("Caption");
    auto* label = go->AddComponent<ink::Text>();
    // The text has to be set before the caption component is added, which takes it over as
    // FallbackText.
    label->text = "Level {0} of {1}";
    auto* caption = go->AddComponent<UILocalizedText>();
    EXPECT_EQ(caption->FallbackText, "Level {0} of {1}");
    caption->UpdateLocalizationFormat({12, 230});
    EXPECT_EQ(label->text, "Level 12 of 230");
    // The label no longer holds placeholders after the first call, so this one works only because
    // formatting starts again from FallbackText.
    caption->UpdateLocalizationFormat(std::vector<std::string>{"A", "B"});
    EXPECT_EQ(label->text, "Level A of B");
}

TEST(UILocalizedTextFormatTest, CompositeFormattingOfIndexedItems) {
    struct Case {
        const char* pattern;
        std::vector<std::string> values;
        const char* out;
        bool ok;
    };
    // Doubled braces stand for one literal brace: "{{{0}}}" with "x" reads as "{", the value, "}"
    // and gives "{x}". The part after a colon is accepted and leaves the text "7" as it is. An
    // index with no value, a name in place of an index or an unclosed brace returns the whole
    // pattern unchanged and reports false.
    const Case cases[] = {{"{0}", {"5"}, "5", true},          {"{1}-{0}", {"a", "b"}, "b-a", true},
                          {"{{{0}}}", {"x"}, "{x}", true},    {"{0:N0} gold", {"7"}, "7 gold", true},
                          {"{2}", {"a"}, "{2}", false},       {"{x}", {"a"}, "{x}", false},
                          {"open {", {"a"}, "open {", false}, {"plain", {"a"}, "plain", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Starts as the opposite of the expected result, so a Format that never wrote to it would
        // fail.
        bool ok = !c.ok;
        EXPECT_EQ(UILocalizedText::Format(c.pattern, c.values, &ok), c.out);
        EXPECT_EQ(ok, c.ok);
    }
}

}  // namespace
}  // namespace game::test
