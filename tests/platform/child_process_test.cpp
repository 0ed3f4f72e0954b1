// A program run beside the game: its output is read without waiting, capped,
// and a child still running when the game lets go of it is ended.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/child_process.h"

namespace {

// Polls as a game would, once a frame, until the child is done (or a minute).
bool PollUntilDone(ink::ChildProcess& child) {
    for (int frame = 0; frame < 60 * 60; ++frame) {
        if (child.Poll()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
}

TEST(ChildProcessTest, ReadsTheWholeOutputAndTheExitStatus) {
    std::string why;
    auto child =
        ink::ChildProcess::Start({"/bin/sh", "-c", "printf 'first\\nlast'; echo hidden >&2; exit 3"}, 1024, &why);
    ASSERT_TRUE(child) << why;
    ASSERT_TRUE(PollUntilDone(*child));
    EXPECT_EQ(child->output(), "first\nlast");
    EXPECT_EQ(child->exitCode(), 3);
    EXPECT_FALSE(child->outputCut());
    EXPECT_TRUE(child->Poll()) << "a finished child stays finished";
}

TEST(ChildProcessTest, KeepsNoMoreOutputThanItsCap) {
    auto child = ink::ChildProcess::Start({"/bin/sh", "-c", "head -c 200000 /dev/zero"}, 1000);
    ASSERT_TRUE(child);
    ASSERT_TRUE(PollUntilDone(*child)) << "the rest is read and dropped, so the child is never stuck writing";
    EXPECT_EQ(child->output().size(), 1000u);
    EXPECT_TRUE(child->outputCut());
    EXPECT_EQ(child->exitCode(), 0);
}

TEST(ChildProcessTest, AProgramThatIsNotThereIsNotStarted) {
    std::string why;
    EXPECT_FALSE(ink::ChildProcess::Start({"/nonexistent/inkshield"}, 100, &why));
    EXPECT_NE(why.find("cannot start '/nonexistent/inkshield'"), std::string::npos) << why;
    EXPECT_FALSE(ink::ChildProcess::Start({}, 100, &why));
}

TEST(ChildProcessTest, AChildLetGoWhileRunningIsEnded) {
    auto child = ink::ChildProcess::Start({"/bin/sh", "-c", "echo started; exec sleep 600"}, 100);
    ASSERT_TRUE(child);
    for (int i = 0; i < 600 && child->output().empty(); ++i) {
        EXPECT_FALSE(child->Poll());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(child->output(), "started\n");
    child.reset();  // ends the sleep (the test would wait ten minutes otherwise)
}

}  // namespace
