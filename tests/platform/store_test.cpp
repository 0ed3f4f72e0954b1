/*
 * Exercises the static Store key-value API against real SQLite files in a scratch directory. The
 * Store is shared by the whole process, so the fixture closes it after each of its tests. Many
 * tests write, close and open again, so that the later reads are answered by the file. Sudden ends
 * are played by a forked child that writes and dies without closing, after which the parent
 * examines the file with SQLite itself before the Store opens it. Corruption tests overwrite the
 * file while the Store is closed, then look for a moved-aside copy, one error line and a working
 * fresh store.
 */
#include "platform/store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_sync.h"
#include "platform/log.h"
#include "scratch_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// A file that is missing or empty gives an empty string with no error, so a comparison with the
// result also covers the case where the file is not there.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The parent directory must exist already: ofstream does not
// create it, and a failed write goes unreported here.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes depend on size and seed alone, so a test can call this again to get the expected
// content without having kept the first result.
std::string Garbage(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after a short
        // period. Seed 1 steps to 1103527590, which shifted is 0x41C6, so the first byte is 0xC6.
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Result of "PRAGMA integrity_check" run on the file by SQLite directly.
std::string IntegrityOf(const fs::path& db) {
    sqlite3* handle = nullptr;
    std::string result = "cannot open";
    // Without the CREATE flag a missing file yields "cannot open"; with it, SQLite would make an
    // empty database that passes the check.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // A sound database gives the single row "ok" and a damaged one gives descriptions of
            // problems, so the first row is enough. The text belongs to the statement and has to
            // be copied before finalize.
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            // Read before finalize and close, while the handle still holds the message of the call
            // that failed.
            result = sqlite3_errmsg(handle);
        }
        sqlite3_finalize(stmt);
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then. The
    // statement must be finalized first, or the close is refused as busy.
    sqlite3_close(handle);
    return result;
}

// Lists the databases that were moved aside, leaving out their -wal and -shm companions so that
// one corruption counts as one entry. The directory must exist or the iterator throws, and the
// order of the result is unspecified.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("inkshield.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// Gives each test its own directory and puts back the global state it touches: the open Store and
// the echo setting of the log.
class StoreTest : public testing::Test {
  protected:
    void SetUp() override {
        wasEchoing_ = Log::IsEchoing();
        Log::SetEcho(false);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the database is no longer open when scratch_
        // goes away.
        Store::Close();
        Log::SetEcho(wasEchoing_);
    }
    // Opens the store in dir_ and expects it to open without any error line.
    void OpenClean() {
        // Declared before the call to Open so that lines logged during opening are caught.
        LogCapture capture;
        // A failed ASSERT leaves this helper alone; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(Store::Open(dir_.string()));
        EXPECT_EQ(capture.CountLevel(LogLevel::Error), 0) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
    }
    // Whatever the Store held in memory is dropped here, so later reads show what reached the
    // disk.
    void Reopen() {
        Store::Close();
        OpenClean();
    }
    fs::path DbPath() const { return dir_ / "inkshield.db"; }

    // Must stay above dir_, whose initializer uses it: members are initialized in the order of
    // declaration.
    const testing_game::ScratchDir scratch_{"store"};
    const fs::path dir_ = scratch_ / "data";  // not there yet: opening the store makes it
    bool wasEchoing_ = true;
};

TEST_F(StoreTest, EveryTypeRoundTripsAndSurvivesReopen) {
    OpenClean();
    const std::pair<std::string, int> ints[] = {
        {"zero", 0}, {"one", 1}, {"neg", -1}, {"min", INT_MIN}, {"max", INT_MAX}};
    // Edge values of float: the smallest denormal, infinity, and a negative zero whose sign could
    // get lost on the way.
    const std::pair<std::string, float> floats[] = {
        {"tenth", 0.1f}, {"negBig", -1e30f}, {"tiny", FLT_TRUE_MIN}, {"inf", INFINITY}, {"negZero", -0.0f}};
    // "nul" needs the explicit length 3, as a plain C string would end after the "a". "quote"
    // would break a statement that pasted the value into its SQL text.
    const std::pair<std::string, std::string> strings[] = {{"empty", ""},
                                                           {"word", "Inkshield"},
                                                           {"utf8", "h\xC3\xA9llo \xE2\x9C\x8F"},
                                                           {"nul", std::string("a\0b", 3)},
                                                           {"quote", "it's \"quoted\"; DROP TABLE kv;"}};
    for (const auto& [k, v] : ints) Store::SetInt(k, v);
    for (const auto& [k, v] : floats) Store::SetFloat(k, v);
    for (const auto& [k, v] : strings) Store::SetString(k, v);

    // The first pass reads back in the session that wrote the values; the Reopen at its end makes
    // the second pass read them from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        // The default 12345 is not among the stored values, so a lost key cannot pass as a match.
        for (const auto& [k, v] : ints) EXPECT_EQ(Store::GetInt(k, 12345), v) << k;
        for (const auto& [k, v] : floats) {
            float got = Store::GetFloat(k, 12345.0f);
            EXPECT_EQ(got, v) << k;
            // -0.0f == 0.0f holds, so the comparison above cannot notice a lost sign.
            EXPECT_EQ(std::signbit(got), std::signbit(v)) << k;
        }
        for (const auto& [k, v] : strings) EXPECT_EQ(Store::GetString(k, "default"), v) << k;
        // 5 + 5 + 5 = 15 entries: the empty string counts as a stored value, not as a missing key.
        EXPECT_EQ(Store::All().size(), std::size(ints) + std::size(floats) + std::size(strings));
        Reopen();
    }
    EXPECT_EQ(Store::Path(), DbPath().string());
}

TEST_F(StoreTest, MissingKeysGiveTheCallersDefault) {
    OpenClean();
    EXPECT_EQ(Store::GetInt("StarLevel1"), 0);
    EXPECT_EQ(Store::GetInt("StarLevel1", 7), 7);
    EXPECT_EQ(Store::GetFloat("f"), 0.0f);
    EXPECT_EQ(Store::GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(Store::GetString("s"), "");
    EXPECT_EQ(Store::GetString("s", "fallback"), "fallback");
    // Asking for a key with a default must not create it, so the store is still empty after all
    // the reads above.
    EXPECT_FALSE(Store::HasKey("StarLevel1"));
    EXPECT_TRUE(Store::All().empty());
}

// A number is read as the number it is, whatever type it was stored as; a
// value that is no number of the kind asked gives the default, with one
// warning, and stays on disk as it was even when the game writes the key.
TEST_F(StoreTest, NumbersAreReadAsTheNumbersTheyAreAndUnreadableValuesAreKept) {
    OpenClean();
    Store::SetInt("int", 3);
    Store::SetFloat("whole float", 20.0f);
    Store::SetFloat("fraction", 2.5f);
    Store::SetString("digits", "5000");
    Store::SetString("spaced digits", " 12 ");
    Store::SetString("decimal text", "3.0");
    Store::SetString("word", "lots");
    struct Case {
        const char* key;
        std::optional<int> asInt;  // nullopt: the default, with a warning
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    // Text counts as a number if the whole of it reads as one, so "3.0" gives the int 3. A
    // fraction is not rounded: 2.5 as an int gives the default. Stored numbers are not turned into
    // strings.
    const Case cases[] = {
        {"int", 3, 3.0f, std::nullopt},
        {"whole float", 20, 20.0f, std::nullopt},
        {"fraction", std::nullopt, 2.5f, std::nullopt},
        {"digits", 5000, 5000.0f, "5000"},
        {"spaced digits", 12, 12.0f, " 12 "},
        {"decimal text", 3, 3.0f, "3.0"},
        {"word", std::nullopt, std::nullopt, "lots"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            LogCapture log;
            // An expected nullopt becomes the same value that is passed as the default, so one
            // comparison serves both outcomes.
            EXPECT_EQ(Store::GetInt(c.key, -1), c.asInt.value_or(-1));
            EXPECT_EQ(Store::GetFloat(c.key, -1.0f), c.asFloat.value_or(-1.0f));
            EXPECT_EQ(Store::GetString(c.key, "d"), c.asString.value_or("d"));
            // Counts the getters that had to refuse. "word" fails as int and as float, which makes
            // 2, yet the key may warn just once, hence the min with 1.
            const int unreadable = !c.asInt + !c.asFloat + !c.asString;
            EXPECT_EQ(log.CountLevel(LogLevel::Warning), std::min(unreadable, 1)) << "one warning per key";
            // Read again: no second warning.
            LogCapture again;
            (void)Store::GetInt(c.key, -1), (void)Store::GetFloat(c.key, -1.0f), (void)Store::GetString(c.key, "d");
            EXPECT_EQ(again.CountLevel(LogLevel::Warning), 0);
        }
        // Opening again also resets the once-per-key warning: the second pass expects the same
        // number of warnings as the first.
        Reopen();
    }
}

// A key the game could not read is never overwritten on disk with what the
// game derived from its default; a readable one is written as usual.
TEST_F(StoreTest, AKeyThatCouldNotBeReadKeepsItsSavedValue) {
    OpenClean();
    Store::SetString("CURRENT_GOLD", "lots");
    Store::SetFloat("StarLevel1", 2.5f);
    Store::SetString("UnlockLevel", "20.0");
    // Starts a new session, so the reads below meet the saved values as a freshly started game
    // would.
    Reopen();
    LogCapture log;
    // The failed read comes before the write on purpose, since the rule concerns keys the game has
    // tried to read and could not.
    EXPECT_EQ(Store::GetInt("CURRENT_GOLD"), 0);
    // The sum starts from the default and not from the text: 0 + 30 = 30. The session sees 30
    // while the file keeps "lots".
    EXPECT_EQ(Store::AddInt("CURRENT_GOLD", 30, 0, INT_MAX), 30);  // the session plays on
    EXPECT_EQ(Store::GetInt("StarLevel1"), 0);
    Store::SetInt("StarLevel1", 1);
    EXPECT_EQ(Store::GetInt("StarLevel1"), 1);
    EXPECT_EQ(Store::GetInt("UnlockLevel"), 20);  // readable: written as usual
    Store::SetInt("UnlockLevel", 21);
    // Keeping a write off the disk is expected behaviour and must not be reported as an error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    Reopen();
    EXPECT_EQ(Store::GetString("CURRENT_GOLD"), "lots");
    EXPECT_EQ(Store::GetFloat("StarLevel1"), 2.5f);
    EXPECT_EQ(Store::GetInt("UnlockLevel"), 21);
    // Deleting is the player's own choice: it reaches the file.
    (void)Store::GetInt("CURRENT_GOLD");
    // The read just above marked the key as unreadable again in this session. Deleting has to lift
    // that as well, or the 5 written next would not reach the file.
    Store::DeleteKey("CURRENT_GOLD");
    Store::SetInt("CURRENT_GOLD", 5);
    Reopen();
    EXPECT_EQ(Store::GetInt("CURRENT_GOLD"), 5);
}

TEST_F(StoreTest, OverwriteReplacesValueAndType) {
    OpenClean();
    Store::SetInt("CURRENT_GOLD", 100);
    Store::SetInt("CURRENT_GOLD", 250);
    EXPECT_EQ(Store::GetInt("CURRENT_GOLD"), 250);
    Store::SetString("CURRENT_GOLD", "lots");
    Reopen();
    // The default is -1 because 0 is what the getter gives when no default is passed. Text in
    // place of the number must yield the caller's value.
    EXPECT_EQ(Store::GetInt("CURRENT_GOLD", -1), -1);
    EXPECT_EQ(Store::GetString("CURRENT_GOLD"), "lots");
    auto all = Store::All();
    // A change of type must replace the entry, not add a second one under the same key.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].second.type, Store::Value::Type::String);
}

TEST_F(StoreTest, DeleteKeyAndDeleteAllAreDurable) {
    OpenClean();
    Store::SetInt("a", 1);
    Store::SetFloat("b", 2.0f);
    Store::SetString("c", "3");
    Store::DeleteKey("b");
    // Deleting a key that does not exist must leave the other entries as they are.
    Store::DeleteKey("never-existed");
    EXPECT_FALSE(Store::HasKey("b"));
    Reopen();
    EXPECT_TRUE(Store::HasKey("a"));
    EXPECT_FALSE(Store::HasKey("b"));
    EXPECT_TRUE(Store::HasKey("c"));
    Store::DeleteAll();
    EXPECT_TRUE(Store::All().empty());
    Reopen();
    EXPECT_TRUE(Store::All().empty());
    Store::SetInt("a", 5);  // the store still takes writes after DeleteAll
    Reopen();
    EXPECT_EQ(Store::GetInt("a"), 5);
}

TEST_F(StoreTest, AllListsEveryKeySortedByKeyWithTaggedValues) {
    OpenClean();
    Store::SetInt("StarLevel2", 2);
    Store::SetString("a", "x");
    Store::SetInt("StarLevel10", 3);
    Store::SetFloat("B", 1.5f);
    Store::SetInt("StarLevel1", 1);
    Reopen();
    auto all = Store::All();
    // The order is by bytes: "B" (0x42) comes before "S" (0x53) and "a" (0x61). "StarLevel10"
    // precedes "StarLevel2" because "1" sorts below "2", with no regard to the numbers. The keys
    // were written in another order.
    const char* order[] = {"B", "StarLevel1", "StarLevel10", "StarLevel2", "a"};
    ASSERT_EQ(all.size(), std::size(order));
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].first, order[i]) << i;
    EXPECT_EQ(all[0].second.type, Store::Value::Type::Float);
    EXPECT_EQ(all[0].second.f, 1.5f);
    EXPECT_EQ(all[2].second.type, Store::Value::Type::Int);
    EXPECT_EQ(all[2].second.i, 3);
    EXPECT_EQ(all[4].second.type, Store::Value::Type::String);
    EXPECT_EQ(all[4].second.s, "x");
}

TEST_F(StoreTest, NaNIsRefusedAndThePreviousValueKept) {
    OpenClean();
    Store::SetFloat("speed", 1.5f);
    LogCapture capture;
    // SQLite stores a bound NaN as NULL, so the value could not be read back as it was written.
    Store::SetFloat("speed", std::nanf(""));
    EXPECT_EQ(Store::GetFloat("speed"), 1.5f);
    EXPECT_EQ(capture.CountLevel(LogLevel::Warning), 1);
    Reopen();
    // The refusal must hold for the file as well as for the session.
    EXPECT_EQ(Store::GetFloat("speed"), 1.5f);
}

// A browser copies the database back to IndexedDB when asked: every write
// that reached the file asks once, after it is committed; a refused value or
// a store without a file asks nothing.
TEST_F(StoreTest, EachCommittedWriteAsksForTheFileToBeKept) {
    OpenClean();
    struct Case {
        const char* what;
        std::function<void()> write;
        int requests;
    };
    // The rows share one store and run in this order: "gold" exists when DeleteKey runs, and the
    // in-memory row comes last because it leaves the Store without a file.
    const Case cases[] = {
        {"SetInt", [] { Store::SetInt("gold", 5); }, 1},
        {"SetFloat", [] { Store::SetFloat("volume", 0.5f); }, 1},
        {"SetString", [] { Store::SetString("name", "Rex"); }, 1},
        {"DeleteKey", [] { Store::DeleteKey("gold"); }, 1},
        {"DeleteAll", [] { Store::DeleteAll(); }, 1},
        {"a refused NaN", [] { Store::SetFloat("volume", NAN); }, 0},
        {"reads", [] { (void)Store::GetInt("gold"), (void)Store::All(); }, 0},
        {"in memory",
         [] {
             Store::OpenInMemory();
             Store::SetInt("gold", 7);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter keeps running across cases and tests, so the difference is what counts.
        int before = FileSync::RequestCount();
        {
            // Catches the warning that the refused NaN produces.
            LogCapture quiet;
            c.write();
        }
        EXPECT_EQ(FileSync::RequestCount() - before, c.requests);
    }
}

TEST_F(StoreTest, OpenCreatesNestedDirectoriesAndTheFile) {
    // Neither dir_ nor the three levels below it exist yet, so opening has to create the whole
    // chain.
    fs::path nested = dir_ / "a" / "b" / "c";
    ASSERT_TRUE(Store::Open(nested.string()));
    EXPECT_TRUE(Store::IsOpen());
    EXPECT_EQ(Store::Path(), (nested / "inkshield.db").string());
    Store::SetInt("k", 1);
    EXPECT_TRUE(fs::exists(nested / "inkshield.db"));
    Store::Close();
    EXPECT_FALSE(Store::IsOpen());
    EXPECT_EQ(Store::Path(), "");
}

TEST_F(StoreTest, OpeningAnotherDirectoryClosesTheFirst) {
    OpenClean();
    Store::SetInt("first", 1);
    // Lies inside the first store's directory but has its own database file, so the two must not
    // see each other's keys.
    fs::path other = dir_ / "other";
    ASSERT_TRUE(Store::Open(other.string()));
    EXPECT_FALSE(Store::HasKey("first"));
    Store::SetInt("second", 2);
    // No Close comes first: opening has to let go of the store in "other" by itself.
    OpenClean();
    EXPECT_EQ(Store::GetInt("first"), 1);
    EXPECT_FALSE(Store::HasKey("second"));
}

TEST_F(StoreTest, InMemoryStoreHasNoFileAndForgetsOnClose) {
    Store::OpenInMemory();
    EXPECT_TRUE(Store::IsOpen());
    EXPECT_EQ(Store::Path(), "");
    Store::SetInt("k", 4);
    Store::SetString("s", "v");
    EXPECT_EQ(Store::GetInt("k"), 4);
    EXPECT_EQ(Store::All().size(), 2u);
    Store::Close();
    Store::OpenInMemory();
    // A second in-memory store must begin empty and not continue the closed one.
    EXPECT_FALSE(Store::HasKey("k"));
}

TEST_F(StoreTest, UseBeforeOpenWorksInMemoryWithAWarning) {
    // Makes sure that no store is open, so that the write below has to start one itself.
    Store::Close();
    LogCapture capture;
    Store::SetInt("early", 9);
    EXPECT_EQ(Store::GetInt("early"), 9);
    EXPECT_TRUE(Store::IsOpen());
    EXPECT_EQ(Store::Path(), "");
    // The first use warns; the calls after it find a store already open and stay quiet.
    EXPECT_EQ(capture.CountLevel(LogLevel::Warning), 1);
}

TEST_F(StoreTest, UnusableDirectoryFallsBackToMemoryWithAnError) {
    fs::create_directories(dir_);
    // A regular file in the middle of the path makes creating the directory fail whatever the
    // user's permissions are.
    WriteFile(dir_ / "blocker", "a file where the data directory should be");
    LogCapture capture;
    // False means that nothing will be saved, not that the store is unusable: the write and read
    // below still work in memory.
    EXPECT_FALSE(Store::Open((dir_ / "blocker" / "data").string()));
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(capture.ContainsSubstring("keeping progress in memory only"));
    EXPECT_TRUE(Store::IsOpen());
    EXPECT_EQ(Store::Path(), "");
    Store::SetInt("k", 3);
    EXPECT_EQ(Store::GetInt("k"), 3);
}

// Reads one confirmation index from the pipe; nullopt at end of file or after
// `timeoutMs` without data.
std::optional<int> ReadConfirmation(int fd, int timeoutMs) {
    int value = 0;
    size_t got = 0;
    // A pipe may deliver fewer bytes than asked, so the int is assembled piece by piece. The
    // timeout applies to each wait, not to the total.
    while (got < sizeof value) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        ssize_t n = ::read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
        // 0 means that the write end is closed and the pipe is drained. An int that arrived only
        // in part is dropped.
        if (n <= 0) return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return value;
}

// Differs for each index within a round and is never the default -1. Round 2, index 5 gives 15 +
// 200000 + 1 = 200016, stored under "r2k5".
int ValueFor(int round, int i) { return i * 3 + round * 100000 + 1; }
std::string KeyFor(int round, int i) { return "r" + std::to_string(round) + "k" + std::to_string(i); }

TEST_F(StoreTest, EveryConfirmedWriteSurvivesAKilledWriter) {
    // Each round a child process writes keys as fast as it can and confirms
    // each SetInt that has returned; it is killed with SIGKILL mid-loop.
    const int killAfter[] = {1, 37, 250};
    std::vector<int> lastConfirmed;
    for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
        // SQLite connections must not be carried across a fork, so the parent closes its store
        // before making the child.
        Store::Close();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Empties the stdio buffers, so the child does not inherit pending output that could be
        // printed twice.
        std::fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // The child leaves through _exit, which skips the test framework and static
            // destructors. Codes 2 and 3 are normal exits, so the check for death by signal below
            // reports them.
            if (!Store::Open(dir_.string())) ::_exit(2);
            // The bound is far above the confirmations waited for, so the kill lands while the
            // loop is still running.
            for (int i = 0; i < 10'000'000; ++i) {
                Store::SetInt(KeyFor(round, i), ValueFor(round, i));
                // Sent after SetInt has returned, so an index in the pipe stands for a finished
                // write. A full pipe blocks the child, which limits how far it can run ahead of
                // the parent.
                if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // -1 stands for no confirmation yet, so last + 1 is the number of confirmed writes. The
        // parent has just closed its own write end; otherwise the draining loop below would wait
        // for its timeout and never see end of file.
        int last = -1;
        bool timedOut = false;
        // For a limit of 37 the loop ends once index 36 has arrived.
        while (last + 1 < killAfter[round]) {
            std::optional<int> i = ReadConfirmation(fds[0], 30000);
            if (!i) {
                timedOut = true;
                break;
            }
            last = *i;
        }
        ::kill(pid, SIGKILL);
        // Confirmations already in the pipe count too.
        while (std::optional<int> i = ReadConfirmation(fds[0], 30000)) last = *i;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The assertions wait until the child is killed and reaped and the pipe is closed, so a
        // failure leaves no process behind.
        ASSERT_FALSE(timedOut) << "writer stopped confirming";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer was not killed mid-loop";
        ASSERT_GE(last + 1, killAfter[round]);
        lastConfirmed.push_back(last);

        // Checked before the Store opens the file, because opening could replace a damaged
        // database and hide the damage.
        ASSERT_EQ(IntegrityOf(DbPath()), "ok") << "round " << round;
        OpenClean();
        EXPECT_TRUE(CorruptCopies(dir_).empty());
        // Rounds add to the same file, so the keys of earlier rounds are checked again after each
        // later kill.
        for (int r = 0; r <= round; ++r) {
            for (int i = 0; i <= lastConfirmed[r]; ++i) {
                ASSERT_EQ(Store::GetInt(KeyFor(r, i), -1), ValueFor(r, i)) << KeyFor(r, i);
            }
        }
        // At most one write may have committed without its confirmation.
        size_t confirmed = 0;
        for (int l : lastConfirmed) confirmed += static_cast<size_t>(l + 1);
        EXPECT_GE(Store::All().size(), confirmed);
        // The allowance is one extra key per round so far: up to three after the third round.
        EXPECT_LE(Store::All().size(), confirmed + lastConfirmed.size());
    }
}

// A child process opens the store, makes `writes` writes inside one group and
// leaves without closing anything: `finishGroup` says whether the group ended
// before the process did.
void WriteGroupInChild(const fs::path& dir, int writes, bool finishGroup) {
    // The caller must have closed the Store, for the child would otherwise inherit an open
    // connection.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!Store::Open(dir.string())) ::_exit(2);
        // Allocated with new so that no scope ends it: unless it is deleted below, the group is
        // still open when the process ends.
        auto* group = new Store::Group;
        {
            // Ends while the outer group is open. Were it to commit by itself, g0 to g2 would
            // survive in the unfinished case and the test would fail.
            Store::Group inner;  // nested groups only join the outer one
            for (int i = 0; i < writes; ++i) Store::SetInt("g" + std::to_string(i), i + 1);
        }
        // A deletion in the outer group alone, to show that removals are undone or kept together
        // with the writes.
        Store::DeleteKey("before");
        if (finishGroup) delete group;
        ::_exit(0);  // no destructors, no close: like a kill
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(StoreTest, AGroupOfWritesIsSavedWhole) {
    struct Case {
        bool finishGroup;
        bool kept;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.finishGroup ? "group finished" : "process ended inside the group");
        Store::Close();
        fs::remove_all(dir_);
        OpenClean();
        Store::SetInt("before", 7);
        // Puts "before" in the file and leaves no open connection for the fork in the helper.
        Store::Close();
        WriteGroupInChild(dir_, 3, c.finishGroup);
        ASSERT_EQ(IntegrityOf(DbPath()), "ok");
        OpenClean();
        // A finished group keeps 1, 2 and 3; an unfinished one must leave none of the three keys.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Store::GetInt("g" + std::to_string(i), -1), c.kept ? i + 1 : -1);
        // The group deletes this key, so it is gone when the group was kept and still there when
        // it was not.
        EXPECT_EQ(Store::HasKey("before"), !c.kept);
    }
}

TEST_F(StoreTest, ReadsInsideAGroupSeeItsWritesAndLaterWritesStandAlone) {
    OpenClean();
    {
        Store::Group group;
        Store::SetInt("a", 1);
        // The group has not ended yet, so a read has to see writes that are still uncommitted.
        EXPECT_EQ(Store::GetInt("a"), 1);
    }
    Store::SetInt("b", 2);  // its own transaction again
    Reopen();
    EXPECT_EQ(Store::GetInt("a"), 1);
    EXPECT_EQ(Store::GetInt("b"), 2);
}

// Damages a store file in one of several ways; returns the bytes left on disk.
struct Corruption {
    const char* name;
    std::string (*damage)(StoreTest& test, const fs::path& db);
};

// Shorter than the 100-byte header of an SQLite file, so not even the header can be read in full.
std::string WriteGarbage16(StoreTest&, const fs::path& db) {
    std::string bytes = Garbage(16, 1);
    WriteFile(db, bytes);
    return bytes;
}

// A function, so that the code planting the journal and the checks looking for it get the same
// bytes.
std::string GarbageJournal() { return Garbage(1000, 3); }

std::string WriteGarbagePages(StoreTest&, const fs::path& db) {
    std::string bytes = Garbage(3 * 4096, 2);
    WriteFile(db, bytes);
    WriteFile(db.string() + "-wal", GarbageJournal());  // must not stay beside the fresh file
    return bytes;
}

std::string WriteTextFile(StoreTest&, const fs::path& db) {
    std::string bytes = "{\"CurrentLevel\": 3}\n";
    WriteFile(db, bytes);
    return bytes;
}

std::string DamageInnerPages(StoreTest&, const fs::path& db) {
    // A real store with many pages, then its inner pages overwritten: the
    // header still says SQLite, but the tree is broken.
    EXPECT_TRUE(Store::Open(db.parent_path().string()));
    // About 80,000 bytes of values, some 20 pages. The letter follows from the key number, as
    // key27 holds "b", so the test can verify any row that is rescued.
    for (int i = 0; i < 400; ++i) Store::SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    Store::Close();
    // With the journal gone the main file holds all the data, so the bytes read next are the
    // complete store.
    EXPECT_FALSE(fs::exists(db.string() + "-wal")) << "closing should have checkpointed the journal";
    std::string bytes = ReadFile(db);
    EXPECT_GT(bytes.size(), 8u * 4096);
    // Starts at 1 because page 0 carries the file header, which has to stay intact.
    for (size_t p = 1; p < bytes.size() / 4096; ++p) {
        // Overwrites 512 bytes in odd pages; for page 1 these are offsets 4160 to 4671. Even pages
        // and the file size stay as they were, so part of the rows may still be readable.
        if (p % 2) bytes.replace(p * 4096 + 64, 512, Garbage(512, static_cast<unsigned>(p)));
    }
    WriteFile(db, bytes);
    return bytes;
}

TEST_F(StoreTest, CorruptDatabaseIsMovedAsideAndTheStoreStartsFresh) {
    const Corruption corruptions[] = {{"16 garbage bytes", WriteGarbage16},
                                      {"garbage pages and journal", WriteGarbagePages},
                                      {"a text file", WriteTextFile},
                                      {"damaged inner pages", DamageInnerPages}};
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.name);
        Store::Close();
        // Each case needs an empty directory, or copies from the case before would be counted too.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Derived from the case name, so renaming the row that contains "journal" would switch off
        // the checks of the -wal file.
        const bool hadWal = std::string(c.name).find("journal") != std::string::npos;
        const std::string damaged = c.damage(*this, DbPath());

        // Created after the damage is done, so that lines logged while DamageInnerPages builds its
        // store are not counted.
        LogCapture capture;
        EXPECT_TRUE(Store::Open(dir_.string()));
        // What could still be read came over unchanged; nothing else did.
        const size_t salvaged = Store::All().size();
        for (const auto& [key, value] : Store::All()) {
            ASSERT_EQ(key.rfind("key", 0), 0u) << key;
            // The number after "key" tells which letter the value must consist of: 27 % 26 = 1, so
            // "b".
            const int i = std::stoi(key.substr(3));
            EXPECT_EQ(value.s, std::string(200, static_cast<char>('a' + i % 26))) << key;
        }
        // The other three files never held any rows, so nothing can be rescued from them.
        if (std::string(c.name) != "damaged inner pages") EXPECT_EQ(salvaged, 0u);

        std::vector<fs::path> copies = CorruptCopies(dir_);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), damaged);
        if (hadWal) {
            // The fresh database may have a journal of its own, or none, which reads as an empty
            // string. Either way it must not be the planted one.
            EXPECT_NE(ReadFile(DbPath().string() + "-wal"), GarbageJournal());
            if (fs::exists(copies[0].string() + "-wal")) {
                EXPECT_EQ(ReadFile(copies[0].string() + "-wal"), GarbageJournal());
            }
        }

        ASSERT_EQ(capture.CountLevel(LogLevel::Error), 1);
        const std::string& line = capture.Lines().back().text;
        const std::string head = "Store: database '" + DbPath().string() + "' is unreadable (";
        // The part about rescued values appears only when there are some; with 0 the line ends at
        // "starting fresh".
        const std::string tail =
            "); moved aside to '" + copies[0].string() + "', starting fresh" +
            (salvaged ? " with the " + std::to_string(salvaged) + " saved values that could still be read" : "");
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
        // Demands at least one character of reason between head and tail, and keeps the
        // subtraction in the next check from wrapping around.
        ASSERT_GE(line.size(), head.size() + tail.size() + 1) << line;
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;

        // The fresh database works and keeps what is written to it.
        Store::SetInt("StarLevel1", 3);
        Reopen();
        EXPECT_EQ(Store::GetInt("StarLevel1"), 3);
        EXPECT_EQ(IntegrityOf(DbPath()), "ok");
    }
}

// The issue a store can have with every row intact: a wrong count of free
// pages in the header. Everything is copied into the fresh file.
TEST_F(StoreTest, ADamagedStoreWhoseRowsCanBeReadKeepsEveryRow) {
    OpenClean();
    Store::SetInt("CURRENT_GOLD", 5000);
    Store::SetInt("UnlockLevel", 20);
    for (int n = 1; n <= 20; ++n) Store::SetInt("StarLevel" + std::to_string(n), 1 + n % 3);
    Store::SetFloat("volume", 0.5f);
    Store::SetString("lang", "Japanese");
    {
        // One group turns 300 writes into a single transaction. The values add up to 90,000 bytes,
        // enough to spread over many pages.
        Store::Group padding;
        for (int i = 0; i < 300; ++i) Store::SetString("pad" + std::to_string(i), std::string(300, 'p'));
    }
    {
        Store::Group freeing;  // leaves free pages behind
        for (int i = 0; i < 300; ++i) Store::DeleteKey("pad" + std::to_string(i));
    }
    // 24 entries: gold, unlock level, 20 star levels, volume and language. The log line must name
    // this number later.
    const auto before = Store::All();
    Store::Close();
    std::string bytes = ReadFile(DbPath());
    // The header bytes changed below go up to index 39.
    ASSERT_GT(bytes.size(), 40u);
    // Bytes 36-39: the number of free pages, big-endian.
    bytes[36] = bytes[37] = bytes[38] = 0;
    // Makes the count disagree with the file: a stored 20 would become 27. No row is touched.
    bytes[39] = static_cast<char>(static_cast<unsigned char>(bytes[39]) + 7);
    WriteFile(DbPath(), bytes);
    // Confirms that the damage is one SQLite notices; without it the rest of the test would prove
    // nothing.
    ASSERT_NE(IntegrityOf(DbPath()), "ok");

    LogCapture capture;
    EXPECT_TRUE(Store::Open(dir_.string()));
    ASSERT_EQ(capture.CountLevel(LogLevel::Error), 1);
    const std::string& line = capture.Lines().back().text;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("starting fresh with the " + std::to_string(before.size()) + " saved values"),
              std::string::npos)
        << line;
    ASSERT_EQ(CorruptCopies(dir_).size(), 1u);
    // The copy set aside must be the damaged file byte for byte, even though all of its rows were
    // rescued.
    EXPECT_EQ(ReadFile(CorruptCopies(dir_)[0]), bytes);
    Reopen();
    EXPECT_EQ(IntegrityOf(DbPath()), "ok");
    const auto after = Store::All();
    // Has to stop the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        EXPECT_EQ(after[i].second.type, before[i].second.type) << after[i].first;
        // Fields that do not belong to the entry's type are compared as well, so both listings
        // must fill them alike.
        EXPECT_EQ(after[i].second.i, before[i].second.i) << after[i].first;
        EXPECT_EQ(after[i].second.f, before[i].second.f) << after[i].first;
        EXPECT_EQ(after[i].second.s, before[i].second.s) << after[i].first;
    }
}

TEST_F(StoreTest, SecondCorruptionInTheSameSecondGetsItsOwnName) {
    fs::create_directories(dir_);
    LogCapture capture;
    // Different seeds, 4 here and 5 below, tell the two copies apart. Had the second move reused
    // the first name, one content would be missing.
    WriteFile(DbPath(), Garbage(100, 4));
    ASSERT_TRUE(Store::Open(dir_.string()));
    // The file may be overwritten only once the Store has let go of it.
    Store::Close();
    WriteFile(DbPath(), Garbage(100, 5));
    ASSERT_TRUE(Store::Open(dir_.string()));
    std::vector<fs::path> copies = CorruptCopies(dir_);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {ReadFile(copies[0]), ReadFile(copies[1])};
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {Garbage(100, 4), Garbage(100, 5)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
    // The capture spans both openings, one error for each.
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 2);
}

// Sets or unsets an environment variable for the scope, then restores it.
class ScopedEnv {
  public:
    // Keeps the name as a pointer, so the string must outlive the object; the callers pass
    // literals. A null value unsets the variable, while "" sets it to empty.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again, not left behind as empty.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Uses no fixture, since computing the path opens no store.
TEST(StoreDefaultDataDirTest, FollowsXdgThenHomeThenTheWorkingDirectory) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/inkshield"},
        {nullptr, "/home/p", "/home/p/.local/share/inkshield"},
        {"", "/home/p", "/home/p/.local/share/inkshield"},
        {"relative/dir", "/home/p", "/home/p/.local/share/inkshield"},  // relative XDG paths are invalid
        {"/data/xdg", nullptr, "/data/xdg/inkshield"},
        {nullptr, nullptr, "./inkshield-data"},
        {nullptr, "", "./inkshield-data"},
    };
    for (const Case& c : cases) {
        // Both guards end with each iteration, so the next case starts from the real environment.
        // An empty XDG_DATA_HOME or HOME must act like an unset one.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Store::DefaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace ink
