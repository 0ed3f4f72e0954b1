// A data directory that can be read but not written (read-only media, a
// locked-down account): saved progress is shown, play goes on, and the player
// is told once that nothing new will be kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game_process.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

// Makes `dir` read-only for this process: by permissions, or (as root, whom
// permissions do not stop) by mounting it read-only over itself.
class ReadOnlyDir {
  public:
    explicit ReadOnlyDir(const fs::path& dir) : dir_(dir) {
        // Root ignores permission bits, so chmod alone would leave the directory writable there.
        // The effective user id decides, as that is what the kernel checks.
        if (::geteuid() != 0) {
            ::chmod((dir / "inkshield.db").c_str(), 0444);
            // Mode 0555 keeps read and search, so files inside can still be opened but none
            // created, renamed or deleted.
            ok_ = ::chmod(dir.c_str(), 0555) == 0;
            return;
        }
        const std::string d = "'" + dir.string() + "'";
        // Binding the directory onto itself makes it a mount point that can turn read-only without
        // touching the rest of the filesystem. The result is kept apart from ok_, so a failed
        // remount still gets its unmount in the destructor.
        mounted_ = std::system(("mount --bind " + d + " " + d + " 2>/dev/null").c_str()) == 0;
        ok_ = mounted_ && std::system(("mount -o remount,bind,ro " + d + " 2>/dev/null").c_str()) == 0;
    }
    // Unmounting comes first because chmod through a read-only mount fails. Write permission must
    // be back before TearDown, which cannot delete the entries without it; the guard is local to
    // the test body, so it ends in time.
    ~ReadOnlyDir() {
        if (mounted_) std::system(("umount '" + dir_.string() + "' 2>/dev/null").c_str());
        ::chmod(dir_.c_str(), 0755);
    }
    bool ok() const { return ok_; }

  private:
    fs::path dir_;
    bool mounted_ = false;
    bool ok_ = false;
};

class ReadOnlyData : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::LogCapture quiet;
        ASSERT_TRUE(ink::Store::Open(dir_.string()));
        ink::Store::SetInt("StarLevel1", 3);
        ink::Store::SetInt("CURRENT_GOLD", 150);
        ink::Store::SetInt("UnlockLevel", 1);
        ink::Store::Close();
    }
    void TearDown() override { ink::Store::Close(); }
    const testing_game::ScratchDir scratch_{"readonly"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(ReadOnlyData, TheStoreShowsSavedProgressAndKeepsChangesInMemory) {
    ReadOnlyDir ro(dir_);
    if (!ro.ok()) GTEST_SKIP() << "cannot make a read-only directory here";
    ink::LogCapture log;
    // False here does not mean that nothing was loaded: the reads below still return the saved
    // values.
    EXPECT_FALSE(ink::Store::Open(dir_.string()));
    EXPECT_FALSE(ink::Store::CanSave());
    EXPECT_EQ(ink::Store::GetInt("StarLevel1"), 3);
    EXPECT_EQ(ink::Store::GetInt("CURRENT_GOLD"), 150);
    ink::Store::SetInt("CURRENT_GOLD", 200);  // the game plays on
    EXPECT_EQ(ink::Store::GetInt("CURRENT_GOLD"), 200);
    // One error covers both the failed open and the later SetInt, so a change that cannot be kept
    // must not log again.
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("saved progress is shown"));
}

TEST_F(ReadOnlyData, TheGameSaysSoOnceOnStandardErrorAndPlaysWithTheSavedProgress) {
    ReadOnlyDir ro(dir_);
    if (!ro.ok()) GTEST_SKIP() << "cannot make a read-only directory here";
    const testing_game::ScratchDir errDir("readonly-stderr");
    const fs::path errFile = errDir / "stderr.txt";
    std::string cmd = std::string(INK_GAME_BINARY) + " --headless --data-dir " + dir_.string() +
                      " --seed 1 --level 1 --tap --seconds 2 --dump-store 2>" + errFile.string();
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::ifstream errIn(errFile);
    std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    const std::string line =
        "inkshield: progress cannot be saved: the data directory '" + dir_.string() + "' cannot be written\n";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "said more than once: " << err;
    auto j = nlohmann::json::parse(out.substr(out.find('{')), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out;
    EXPECT_EQ(j["store"]["StarLevel1"], 3);
    EXPECT_EQ(j["gold"], 150);
    EXPECT_EQ(j["level"], 1);
}

// A second copy of the game started on a directory another copy owns: it
// says so, shows the saved progress and plays on, and writes nothing over
// what the first copy saves.
TEST_F(ReadOnlyData, ASecondCopyOfTheGameSaysSoAndWritesNothing) {
    ASSERT_TRUE(ink::Store::Open(dir_.string()));  // the first copy
    auto run = testing_game::RunGame("--data-dir " + dir_.string() +
                                     " --seed 1 --level 2 --draw hint --seconds 14 --dump-store");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string line =
        "inkshield: progress is not saved: another copy of the game is using the data directory '" + dir_.string() +
        "'\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    ASSERT_TRUE(run.json) << run.out;
    EXPECT_EQ((*run.json)["store"]["StarLevel1"], 3) << "the saved progress is shown";
    EXPECT_GE((*run.json)["store"]["StarLevel2"], 1) << "the second copy played and won";
    // The first copy's view and the file are untouched by it.
    ink::Store::SetInt("CURRENT_GOLD", ink::Store::GetInt("CURRENT_GOLD") + 10);
    ink::Store::Close();
    ASSERT_TRUE(ink::Store::Open(dir_.string()));
    EXPECT_FALSE(ink::Store::HasKey("StarLevel2"));
    EXPECT_EQ(ink::Store::GetInt("CURRENT_GOLD"), 160);
    EXPECT_EQ(ink::Store::GetInt("UnlockLevel"), 1);
}

}  // namespace
