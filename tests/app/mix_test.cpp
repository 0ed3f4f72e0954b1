// What the player hears: the mix of the shipped level scene rendered in
// memory through the game's master bus, over the busiest level's first ten
// seconds of play and a retry, and over its loss and its win. It must never
// clip, the music must play on through the scene reload, and the swarm must
// be one voice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/audio_manager.h"
#include "hud/shipped_level_scene.h"
#include "platform/audio/audio_source.h"

namespace game::test {
namespace {

class MixTest : public ShippedLevelScene {
  protected:
    // Frames until game time t, advancing the sound device as the game does.
    static void PlayUntil(float t) {
        while (ink::Time::time() < t - 1e-4f) {
            Frame();
            ink::Audio::Advance(ink::Time::unscaledDeltaTime());
        }
    }
    // Root mean square of the interleaved samples between two times (seconds of capture).
    static double Rms(const std::vector<int16_t>& s, double from, double to) {
        std::size_t a = static_cast<std::size_t>(from * 44100) * 2, b = static_cast<std::size_t>(to * 44100) * 2;
        b = std::min(b, s.size());
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }
};

TEST_F(MixTest, LevelTwoThirtyNeverClipsAndTheMusicPlaysOnThroughARetry) {
    ink::Audio::StartCapture();
    // Draw the hint, play ten seconds, retry just before the clock runs out.
    Open(230, R"([{"t": 0.5, "draw": "hint"}, {"t": 10.8, "tap": "RetryButton"}])");
    int most = 0;
    while (ink::Time::time() < 10.7f) {
        PlayUntil(ink::Time::time() + 0.1f);
        most = std::max(most, ink::AudioSource::SharedCount("bee_buzz"));
    }
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(GameController::instance->currentState, GameController::PLAYING);
    const std::uint64_t loadsBefore = ink::Engine::Get().sceneLoadCount();
    PlayUntil(15.0f);
    EXPECT_GT(ink::Engine::Get().sceneLoadCount(), loadsBefore) << "the retry did not reload the level";
    ink::Audio::Capture cap = ink::Audio::StopCapture();

    ASSERT_GE(cap.mix.size(), static_cast<std::size_t>(14.5 * 44100 * 2));
    EXPECT_EQ(cap.clippedSamples, 0);
    int peak = 0, musicPeak = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < cap.mix.size(); ++i)
        if (std::abs(static_cast<int>(cap.mix[i])) > peak) {
            peak = std::abs(static_cast<int>(cap.mix[i]));
            at = i;
        }
    for (int16_t v : cap.music) musicPeak = std::max(musicPeak, std::abs(static_cast<int>(v)));
    RecordProperty("peak", peak);
    RecordProperty("peakSeconds", std::to_string(static_cast<double>(at) / 2 / 44100));
    RecordProperty("musicPeak", musicPeak);
    EXPECT_LT(peak, 32767);
    // Every bee of the level was heard, through one voice.
    EXPECT_GE(most, 12);
    EXPECT_LE(ink::Audio::ActiveVoiceCount(), 8);
    // The music before and after the retry, at the same loudness.
    double before = Rms(cap.music, 2.0, 10.0), after = Rms(cap.music, 12.0, 14.5);
    EXPECT_GT(before, 1000.0);
    EXPECT_GT(after, before * 0.5);
    ASSERT_NE(AudioManager::instance, nullptr);
    EXPECT_TRUE(AudioManager::instance->musicSource->isPlaying());
}

// The loudest moments of a level: the dog hurt and the level lost (the hurt
// yelp, the fail sting, the swarm and the music at once), and a win (the
// sting, the laugh, the panel). The master bus keeps every one of them under
// full scale; before it had a limiter, 35 samples of the loss hit full scale.
TEST_F(MixTest, TheLossAndTheWinOfLevelTwoThirtyStayUnderFullScale) {
    struct Case {
        const char* what;
        const char* timeline;
        int endState;
    };
    const Case cases[] = {
        {"lost", R"([{"t": 0.5, "tapAt": [0, -3]}])", GameController::GAMEOVER},
        {"won", R"([{"t": 0.5, "draw": "hint"}])", GameController::FINISH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ink::Audio::StartCapture();
        Open(230, c.timeline);
        while (!(GameController::instance && GameController::instance->currentState == c.endState) &&
               ink::Time::time() < 20.0f)
            PlayUntil(ink::Time::time() + 0.05f);
        ASSERT_EQ(GameController::instance->currentState, c.endState);
        const double endedAt = ink::Time::timeAsDouble();  // seconds into the capture
        // What follows the end: the fail banner, or the laugh and the win panel.
        PlayUntil(ink::Time::time() + 2.5f);
        ink::Audio::Capture cap = ink::Audio::StopCapture();
        ASSERT_GE(cap.mix.size(), static_cast<std::size_t>((endedAt + 2.0) * 44100 * 2));
        int peak = 0;
        for (int16_t v : cap.mix) peak = std::max(peak, std::abs(static_cast<int>(v)));
        RecordProperty(std::string(c.what) + "Peak", peak);
        RecordProperty(std::string(c.what) + "Overloaded", cap.overloadedSamples);
        EXPECT_EQ(cap.clippedSamples, 0);
        EXPECT_LT(peak, 32767);
        // Loud, not squashed to nothing: the end is heard at a fair level.
        EXPECT_GT(Rms(cap.mix, endedAt, endedAt + 1.5), 1000.0);
        TearDown();
        SetUp();
    }
}

TEST_F(MixTest, ManyBeesShareOneVoiceThatGrowsGentlyWithTheirNumber) {
    struct Case {
        int n;
        float gain;
    };
    for (Case c : {Case{0, 0.0f}, Case{1, 0.45f}, Case{4, 0.625f}, Case{12, 0.699f}, Case{100, 0.765f}})
        EXPECT_NEAR(ink::AudioSource::SharedGain(c.n), c.gain, 0.002f) << c.n;
    for (int n = 1; n < 400; ++n) {
        EXPECT_GT(ink::AudioSource::SharedGain(n + 1), ink::AudioSource::SharedGain(n));
        EXPECT_LT(ink::AudioSource::SharedGain(n), 0.8f);
    }

    const int voicesBefore = ink::Audio::ActiveVoiceCount();
    std::vector<ink::AudioSource*> bees;
    for (int i = 0; i < 12; ++i) {
        auto* s = scene().CreateObject("Bee")->AddComponent<ink::AudioSource>();
        s->clip = "bee_buzz";
        s->loop = true;
        s->shared = true;
        s->Play();
        bees.push_back(s);
    }
    EXPECT_EQ(ink::Audio::ActiveVoiceCount(), voicesBefore + 1);
    EXPECT_NEAR(ink::AudioSource::SharedVolume("bee_buzz"), ink::AudioSource::SharedGain(12), 1e-4f);
    // Muted bees no longer count; the last one out stops the voice.
    for (int i = 0; i < 8; ++i) bees[static_cast<std::size_t>(i)]->SetVolume(0.0f);
    EXPECT_NEAR(ink::AudioSource::SharedVolume("bee_buzz"), ink::AudioSource::SharedGain(4), 1e-4f);
    for (ink::AudioSource* b : bees) scene().Destroy(b->gameObject());
    Frame();
    EXPECT_EQ(ink::AudioSource::SharedCount("bee_buzz"), 0);
    EXPECT_EQ(ink::Audio::ActiveVoiceCount(), voicesBefore);
}

}  // namespace
}  // namespace game::test
