// Gold formatting and parsing, and the list shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/random.h"
#include "services/kiro_mobile_utils.h"

namespace game {
namespace {

// Checks gold text in both directions and the list shuffle. FormatNumber puts a group mark between
// every three digits and ParseCoin takes the marks out again, so round trips tie the two together.
// The shuffle tests seed the shared ink::Random first, which makes their results repeatable and
// lets a test replay the same draws by seeding again.
TEST(KiroMobileUtilsTest, FormatNumberGroupsDigitsInThreesWithCommas) {
    const std::pair<int, const char*> cases[] = {{0, "0"},
                                                 {7, "7"},
                                                 {999, "999"},
                                                 {1000, "1,000"},
                                                 {1234567, "1,234,567"},
                                                 {100000, "100,000"},
                                                 {-1234, "-1,234"},
                                                 {-999, "-999"},
                                                 {INT_MAX, "2,147,483,647"},
                                                 {INT_MIN, "-2,147,483,648"}};
    for (auto [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(KiroMobileUtils::FormatNumber(value), text);
    }
}

TEST(KiroMobileUtilsTest, ParseCoinDropsGroupSeparatorsAndAnswersZeroForAnythingElse) {
    // Marks are dropped wherever they stand and outer blanks are ignored, but the rest must be one
    // whole number with at most one sign: "12a" gives 0, not 12. A number past the int range also
    // gives 0 and is not clamped, so a caller cannot tell a failure from a real zero.
    const std::pair<const char*, int> cases[] = {{"1,234", 1234},
                                                 {"", 0},
                                                 {"1.234.567", 1234567},
                                                 {"1,234,567", 1234567},
                                                 {"42", 42},
                                                 {" 42 ", 42},
                                                 {"-5", -5},
                                                 {"+8", 8},
                                                 {"abc", 0},
                                                 {"12a", 0},
                                                 {"1 234", 0},
                                                 {"1'234", 0},
                                                 {"2147483647", INT_MAX},
                                                 {"2147483648", 0},
                                                 {"-2147483648", INT_MIN},
                                                 {"+", 0},
                                                 {"+-3", 0},
                                                 {",.", 0}};
    for (auto [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KiroMobileUtils::ParseCoin(text), value);
    }
}

TEST(KiroMobileUtilsTest, ParseCoinReadsBackWhatFormatNumberWrote) {
    // 999999 and 1000000 lie on either side of the step from two groups to three.
    for (int v : {0, 5, 1234567, 999999, 1000000, INT_MAX, -4321}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(KiroMobileUtils::ParseCoin(KiroMobileUtils::FormatNumber(v)), v);
    }
}

TEST(KiroMobileUtilsTest, EachLanguagesGroupMarkIsWrittenAndReadBack) {
    struct Case {
        const char* separator;
        const char* text;
    };
    // In UTF-8 U+00A0 takes two bytes and U+202F three, so a mark has to be written and removed as
    // a string, not as one char.
    const Case cases[] = {
        {",", "1,234,567"}, {".", "1.234.567"}, {"\u00a0", "1\u00a0234\u00a0567"}, {"\u202f", "1\u202f234\u202f567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KiroMobileUtils::FormatNumber(1234567, c.separator), c.text);
        EXPECT_EQ(KiroMobileUtils::ParseCoin(c.text), 1234567);
        EXPECT_EQ(KiroMobileUtils::ParseCoin(KiroMobileUtils::FormatNumber(-4321, c.separator)), -4321);
    }
    // A half of a no-break space is no group mark.
    EXPECT_EQ(KiroMobileUtils::ParseCoin("1\xC2"
                                         "234"),
              0);
}

TEST(KiroMobileUtilsTest, ShuffleKeepsTheEntriesAndReachesEveryOrder) {
    ink::Random::Seed(3);
    std::vector<int> one{9};
    KiroMobileUtils::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
    std::vector<int> none;
    KiroMobileUtils::Shuffle(none);
    EXPECT_TRUE(none.empty());

    std::set<std::vector<int>> seen;
    // Six orders over 300 rounds come to about 50 each, so a missing order points to the shuffle
    // and not to chance.
    for (int i = 0; i < 300; ++i) {
        std::vector<int> v{1, 2, 3};
        KiroMobileUtils::Shuffle(v);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
        seen.insert(v);
    }
    // Three distinct entries have 3! = 6 orders.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(KiroMobileUtilsTest, ShuffleFollowsTheDrawsFromTheTopDown) {
    // n = 3: swap(k0, 2) with k0 in 0..2, then n = 2: swap(k1, 1) with k1 in 0..1.
    ink::Random::Seed(11);
    // The draws are separate statements because their order matters. With k0 = 0 and k1 = 1, for
    // example, abc becomes cba and the second swap changes nothing.
    int k0 = ink::Random::Range(0, 2);
    int k1 = ink::Random::Range(0, 1);
    std::vector<char> expected{'a', 'b', 'c'};
    std::swap(expected[static_cast<std::size_t>(k0)], expected[2]);
    std::swap(expected[static_cast<std::size_t>(k1)], expected[1]);
    // Seeding again rewinds the generator, so Shuffle gets the same two draws; an extra draw or
    // another range would give a different order.
    ink::Random::Seed(11);
    std::vector<char> v{'a', 'b', 'c'};
    KiroMobileUtils::Shuffle(v);
    EXPECT_EQ(v, expected);
}

}  // namespace
}  // namespace game
