// The tests' scratch folders: each is new, and it goes with everything in it
// when the test is done, also when a failed ASSERT ends the test early.
#include "scratch_dir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Fills a scratch folder with a file and a subfolder, tells where it was,
// and fails fatally halfway through, as a test that stops on an ASSERT.
void FillThenFail(fs::path* where) {
    const testing_game::ScratchDir dir("fails");
    *where = dir.path();
    fs::create_directories(dir / "saves" / "deep");
    std::ofstream(dir / "saves" / "deep" / "inkshield.db") << "progress";
    ASSERT_TRUE(false) << "stops here";
    std::ofstream(dir / "never.txt") << "not reached";
}

TEST(ScratchDir, GoesWithEverythingInItWhenAFailedAssertEndsTheTest) {
    static fs::path where;  // the failure check reaches no local of the test
    EXPECT_FATAL_FAILURE(FillThenFail(&where), "stops here");
    ASSERT_FALSE(where.empty());
    EXPECT_FALSE(fs::exists(where)) << where;
}

TEST(ScratchDir, IsANewEmptyFolderOfItsOwnInTheTemporaryFolder) {
    const testing_game::ScratchDir a("same"), b("same");
    EXPECT_NE(a.path(), b.path());
    for (const auto* d : {&a, &b}) {
        EXPECT_TRUE(fs::is_directory(d->path()));
        EXPECT_TRUE(fs::is_empty(d->path()));
        EXPECT_EQ(d->path().parent_path(), fs::temp_directory_path());
        EXPECT_EQ(d->path().filename().string().rfind("inkshield-test-same-", 0), 0u) << d->path();
    }
}

TEST(ScratchDir, AFolderHandedToACallerGoesOnlyWithTheCallersObject) {
    fs::path where;
    {
        auto make = [] {
            testing_game::ScratchDir dir("handed");
            std::ofstream(dir / "timeline.json") << "[]";
            return dir;
        };
        testing_game::ScratchDir kept = make();
        where = kept.path();
        EXPECT_TRUE(fs::exists(where / "timeline.json"));
        testing_game::ScratchDir moved(std::move(kept));
        EXPECT_TRUE(fs::exists(where / "timeline.json")) << "the moved-from object removed nothing";
    }
    EXPECT_FALSE(fs::exists(where));
}

}  // namespace
