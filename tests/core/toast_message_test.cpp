// Toasts: made under the canvas from the template, gone again after a moment.
#include <gtest/gtest.h>

#include "core/toast_message.h"
#include "game_test.h"
#include "level/level_test_fixture.h"
#include "platform/assets.h"

namespace game::test {
namespace {

// Spawns toasts in a test scene and follows them through frames until they are gone. The scene
// tests build a canvas with MakeHud, or leave it out to see the refusal; the last test tags a bare
// object as Canvas and checks the toast's label there.
class ToastTest : public LevelSceneTest {};

TEST_F(ToastTest, AToastShowsItsTextUnderTheCanvasAndRemovesItselfAfterAboutTwoSeconds) {
    Hud hud = MakeHud(nullptr);
    ToastMessage* toast = ToastMessage::SpawnToast("Collect 3 more stars to open levels 11-20!");
    ASSERT_NE(toast, nullptr);
    // A Ref tests false once its object is destroyed, so it can be checked after the toast is
    // gone, when the raw toast pointer must not be used.
    ink::Ref<ink::GameObject> go = toast->gameObject();
    EXPECT_EQ(go->parent(), hud.root);
    ASSERT_TRUE(toast->_content);
    EXPECT_EQ(toast->_content->text, "Collect 3 more stars to open levels 11-20!");
    Frames(100);
    EXPECT_TRUE(go);
    // With the 100 before, this makes 140 frames, so the removal has to fall somewhere between
    // those two counts.
    Frames(40);
    EXPECT_FALSE(go);
}

TEST_F(ToastTest, TwoToastsLiveSideBySide) {
    MakeHud(nullptr);
    ASSERT_NE(ToastMessage::SpawnToast("one"), nullptr);
    ASSERT_NE(ToastMessage::SpawnToast("two"), nullptr);
    EXPECT_EQ(scene().FindObjectsOfType<ToastMessage>().size(), 2u);
}

TEST_F(ToastTest, WithoutACanvasTheToastIsNotShownAndAWarningSaysWhy) {
    ink::LogCapture log;
    EXPECT_EQ(ToastMessage::SpawnToast("hello"), nullptr);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("Canvas"));
    EXPECT_TRUE(scene().FindObjectsOfType<ToastMessage>(true).empty());
}

class ShippedToastTest : public GameTest {};

TEST_F(ShippedToastTest, TheToastTemplateWiresItsLabel) {
    ink::LogCapture log;
    ink::GameObject* canvas = ink::Engine::Get().scene().CreateObject("HUD");
    canvas->SetTag("Canvas");
    ToastMessage* toast = ToastMessage::SpawnToast("hi");
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(toast->_content);
    EXPECT_EQ(toast->_content->text, "hi");
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game::test
