// A win of level 21 saved while the store meets a fault: another program
// holding the file's write lock, a disk that fills after the store opened, a
// second copy of the game on the same data directory. Whatever happens, the
// file never holds the gold of a win without its stars and unlock, and the
// gold on disk is the starting balance plus what the saved wins paid.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/game_constant.h"
#include "platform/log.h"
#include "platform/store.h"
#include "scratch_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr int kStartGold = 5000;
constexpr int kWinGold = 150;  // three new stars

// What the file holds, read with SQLite itself (not through the store).
struct OnDisk {
    int stars = -1, unlock = -1, gold = -1;
    bool operator==(const OnDisk&) const = default;
};
constexpr OnDisk kBefore{0, 20, kStartGold};
constexpr OnDisk kWon{3, 21, kStartGold + kWinGold};

int ColumnOr(sqlite3* db, const char* key, int def) {
    sqlite3_stmt* stmt = nullptr;
    int value = def;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

OnDisk ReadDisk(const fs::path& dir) {
    OnDisk d;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir / "inkshield.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        d.stars = ColumnOr(db, "StarLevel21", 0);
        d.unlock = ColumnOr(db, "UnlockLevel", 0);
        d.gold = ColumnOr(db, "CURRENT_GOLD", 0);
    }
    sqlite3_close(db);
    return d;
}

std::ostream& operator<<(std::ostream& out, const OnDisk& d) {
    return out << "stars " << d.stars << ", unlock " << d.unlock << ", gold " << d.gold;
}

// The writes of a win as the level's result makes them: the best stars, the
// unlock and the gold credit, in one group.
void WinLevel21() {
    ink::Store::Group together;
    ink::Store::SetInt(GameConstant::StarKey(21), std::max(GameConstant::StarsOf(21), 3));
    if (GameConstant::UnlockedLevel() == 20) ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, 21);
    GameConstant::AddGold(kWinGold);
}

// Another program's connection that holds the file's write lock.
class OtherWriter {
  public:
    explicit OtherWriter(const fs::path& dir) {
        sqlite3_open_v2((dir / "inkshield.db").c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherWriter() {
        Release();
        sqlite3_close(db_);
    }
    bool Hold() { return sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void Release() {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  private:
    sqlite3* db_ = nullptr;
};

// Runs `body` in a child process; its exit status (0 = every check held).
int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class SavedWinFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::LogCapture quiet;
        ASSERT_TRUE(ink::Store::Open(dir_.string()));
        ink::Store::SetInt(GameConstant::CURRENT_GOLD, kStartGold);
        ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, 20);
        ink::Store::Close();
        ASSERT_EQ(ReadDisk(dir_), kBefore);
    }
    void TearDown() override { ink::Store::Close(); }
    const testing_game::ScratchDir scratch_{"winfault"};
    const fs::path dir_ = scratch_.path();
};

// Polls the store as the frame loop does until nothing waits (or 5 s).
void PollUntilSaved() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ink::Store::PendingWrites() > 0 && std::chrono::steady_clock::now() < end) {
        ink::Store::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST_F(SavedWinFaults, AWriteLockHeldByAnotherProgramDelaysTheWholeWinThenSavesItWhole) {
    OtherWriter other(dir_);
    ink::LogCapture log;
    ASSERT_TRUE(ink::Store::Open(dir_.string()));
    ASSERT_TRUE(other.Hold());
    WinLevel21();
    // The game sees its win at once; the file has none of it yet.
    EXPECT_EQ(GameConstant::GOLD(), kStartGold + kWinGold);
    EXPECT_EQ(GameConstant::StarsOf(21), 3);
    EXPECT_EQ(ReadDisk(dir_), kBefore);
    EXPECT_EQ(ink::Store::PendingWrites(), 3);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("in use by another program"));
    // Later writes wait behind the win instead of going first.
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, 21);
    ink::Store::Poll();
    EXPECT_EQ(ReadDisk(dir_), kBefore);
    other.Release();
    PollUntilSaved();
    EXPECT_EQ(ink::Store::PendingWrites(), 0);
    EXPECT_EQ(ReadDisk(dir_), kWon);
}

TEST_F(SavedWinFaults, AWriteLockHeldUntilTheGameQuitsLeavesTheWholeBeforeState) {
    OtherWriter other(dir_);
    ink::LogCapture log;
    ASSERT_TRUE(ink::Store::Open(dir_.string()));
    ASSERT_TRUE(other.Hold());
    WinLevel21();
    ink::Store::Close();
    EXPECT_EQ(ReadDisk(dir_), kBefore);
    EXPECT_TRUE(log.ContainsSubstring("could not be saved before closing"));
}

TEST_F(SavedWinFaults, ADiskThatFillsAfterOpeningKeepsTheWinWaitingWhole) {
    struct Case {
        const char* name;
        bool spaceComesBack;
        OnDisk expected;
    };
    for (const Case& c : {Case{"the disk stays full", false, kBefore}, Case{"space comes back", true, kWon}}) {
        SCOPED_TRACE(c.name);
        const int status = InChild([&] {
            ink::LogCapture quiet;
            if (!ink::Store::Open(dir_.string())) return 2;
            // No file may grow beyond one byte from now on: every write fails.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit was{};
            ::getrlimit(RLIMIT_FSIZE, &was);
            rlimit tiny = was;
            tiny.rlim_cur = 1;
            if (::setrlimit(RLIMIT_FSIZE, &tiny) != 0) return 3;
            WinLevel21();
            if (ink::Store::PendingWrites() != 3) return 4;
            if (GameConstant::GOLD() != kWon.gold) return 5;
            if (c.spaceComesBack) {
                ::setrlimit(RLIMIT_FSIZE, &was);
                PollUntilSaved();
                if (ink::Store::PendingWrites() != 0) return 6;
            }
            ::_exit(0);  // like a kill: no close, no last try
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadDisk(dir_), c.expected);
    }
}

TEST_F(SavedWinFaults, ASecondCopyOnTheSameDirectoryNeverWritesOverTheFirst) {
    // The first copy owns the directory; a second one starts while it runs.
    ASSERT_TRUE(ink::Store::Open(dir_.string()));
    const int second = InChild([&] {
        ink::LogCapture log;
        if (ink::Store::Open(dir_.string())) return 2;
        if (ink::Store::SaveStatus() != ink::Store::Saving::InUse) return 3;
        if (!log.ContainsSubstring("another copy of the game")) return 4;
        // It shows the saved progress, and plays on in memory.
        if (GameConstant::GOLD() != kStartGold) return 5;
        WinLevel21();
        if (GameConstant::GOLD() != kStartGold + kWinGold) return 6;
        ink::Store::Close();
        return 0;
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ReadDisk(dir_), kBefore);
    WinLevel21();
    EXPECT_EQ(ReadDisk(dir_), kWon);
    ink::Store::Close();
    // Once the first copy has quit, the next one saves again.
    ASSERT_TRUE(ink::Store::Open(dir_.string()));
    EXPECT_EQ(ink::Store::SaveStatus(), ink::Store::Saving::Yes);
}

// Gold is an adjustment made inside the transaction that saves it: a change
// another writer made to the file meanwhile is added to, never written over.
TEST_F(SavedWinFaults, GoldIsAddedToWhatTheFileHoldsWhenItCommits) {
    ASSERT_TRUE(ink::Store::Open(dir_.string()));
    EXPECT_EQ(GameConstant::GOLD(), kStartGold);
    OtherWriter other(dir_);
    ASSERT_TRUE(other.Exec("UPDATE kv SET value = 5300 WHERE key = 'CURRENT_GOLD'"));
    // This copy still holds 5000 in memory; the sum is made from the file.
    EXPECT_EQ(GameConstant::AddGold(kWinGold), 5300 + kWinGold);
    EXPECT_EQ(ReadDisk(dir_).gold, 5300 + kWinGold);
    EXPECT_EQ(GameConstant::GOLD(), 5300 + kWinGold);
    // A purchase spends from the file's balance too, never below 0.
    GameConstant::BuySkin(4, 300);
    EXPECT_EQ(ReadDisk(dir_).gold, 5300 + kWinGold - 300);
    ASSERT_TRUE(other.Exec("UPDATE kv SET value = 100 WHERE key = 'CURRENT_GOLD'"));
    GameConstant::BuySkin(5, 300);
    EXPECT_EQ(ReadDisk(dir_).gold, 0);
    EXPECT_TRUE(GameConstant::SkinOwned(5));
}

}  // namespace
}  // namespace game
