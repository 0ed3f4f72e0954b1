// AudioSource on the silent audio device: the same bookkeeping as real sound.
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "ui_fixture.h"

namespace ink {
namespace {

// Runs on the silent device, so no sound card is needed and a test passes playback time itself
// with Audio::Advance.
class AudioSourceTest : public testing_ui::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Audio::Init(true);
    }
    void TearDown() override {
        // The engine goes down first, so a source that stops its sound on the way out still finds
        // the device up.
        EngineFixture::TearDown();
        Audio::Shutdown();
    }
    // The clip is set before any frame has run, so a test can still fill in loop, volume or
    // playOnAwake before Start.
    AudioSource* Source(const std::string& clip) {
        auto* s = scene().CreateObject("Sound")->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
};

TEST_F(AudioSourceTest, PlayRunsForTheClipsLengthUnlessItLoops) {
    AudioSource* s = Source("button");
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    float len = Audio::ClipSeconds(Audio::LoadClip("button"));
    ASSERT_GT(len, 0.0f);
    // The extra 0.05 s keeps float rounding at the exact end of the clip from deciding the result.
    Audio::Advance(len + 0.05f);
    EXPECT_FALSE(s->isPlaying());

    s->loop = true;
    s->Play();
    Audio::Advance(len * 3.0f);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, VolumeChangesReachAPlayingSound) {
    AudioSource* s = Source("bee_buzz");
    s->loop = true;
    s->volume = 0.5f;
    s->Play();
    ASSERT_EQ(Audio::ActiveVoiceCount(), 1);
    EXPECT_NEAR(s->playingVolume(), 0.5f, 1e-3f);
    s->SetVolume(0.25f);
    EXPECT_NEAR(s->playingVolume(), 0.25f, 1e-3f);
    // A volume written straight into the field applies on the next frame.
    s->volume = 0.75f;
    Frames(2);
    EXPECT_NEAR(s->playingVolume(), 0.75f, 1e-3f);
    s->SetMute(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->playingVolume(), 0.0f, 1e-3f);
    s->Stop();
    // A negative volume means no sound is playing, which keeps a stopped source apart from a muted
    // one at 0.
    EXPECT_LT(s->playingVolume(), 0.0f);
}

TEST_F(AudioSourceTest, MusicUsesTheMusicStreamAndDisablingStopsSound) {
    AudioSource* music = Source("music");
    music->isMusic = true;
    music->loop = true;
    music->playOnAwake = true;
    Frames(1);  // Start plays it
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_TRUE(music->isPlaying());
    // Music takes no voice channel, so the voice count stays at zero while it plays.
    EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
    music->SetVolume(0.4f);
    EXPECT_NEAR(Audio::GetMusicVolume(), 0.4f, 1e-3f);
    music->gameObject()->SetActive(false);
    EXPECT_FALSE(Audio::IsMusicPlaying());

    AudioSource* s = Source("coin");
    s->Play();
    EXPECT_EQ(Audio::ActiveVoiceCount(), 1);
    scene().Destroy(s->gameObject());
    // The destroyed object gets one frame to go away and give its voice back; s must not be used
    // after this.
    Frames(1);
    EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, UnknownClipsPlayNothing) {
    AudioSource* s = Source("no_such_clip");
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::ActiveVoiceCount(), 0);
}

}  // namespace
}  // namespace ink
