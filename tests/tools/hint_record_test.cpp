// Which report entries still describe the hint that ships: a "sturdier" mark
// and the budget it keeps must not carry over to a hint written since.
#include "app/solver/hint_record.h"

#include <gtest/gtest.h>

namespace {

using game::solver::EntryDescribesHint;
using game::solver::HintKey;
using game::solver::Stroke;
using Json = nlohmann::ordered_json;

const Stroke kHint{{-1.0f, -3.0f}, {0.0f, -1.9f}, {1.0f, -3.0f}};
const Stroke kOther{{-1.2f, -3.0f}, {0.0f, -1.7f}, {1.2f, -3.0f}};

TEST(HintRecord, KeysNameTheLineDrawn) {
    EXPECT_EQ(HintKey(kHint), HintKey(Stroke(kHint)));
    EXPECT_NE(HintKey(kHint), HintKey(kOther));
    // Below the thousandth a point is the same point.
    EXPECT_EQ(HintKey(kHint), HintKey(Stroke{{-1.0001f, -3.0f}, {0.0f, -1.9f}, {1.0f, -3.0f}}));
    // The same points the other way round draw another line.
    EXPECT_NE(HintKey(kHint), HintKey(Stroke(kHint.rbegin(), kHint.rend())));
    EXPECT_EQ(HintKey(kHint).size(), 16u);
}

TEST(HintRecord, AnEntryDescribesOnlyTheHintItWasMeasuredOn) {
    struct Case {
        const char* name;
        Json entry;
        int points;
        bool describes;
    };
    const Case cases[] = {
        {"its own key", Json{{"hintKey", HintKey(kHint)}, {"points", 30}, {"sturdier", true}}, 30, true},
        {"its own key, counted otherwise now", Json{{"hintKey", HintKey(kHint)}, {"points", 30}}, 31, true},
        {"another hint's key", Json{{"hintKey", HintKey(kOther)}, {"points", 30}, {"sturdier", true}}, 30, false},
        {"a key that is no text", Json{{"hintKey", 7}, {"points", 30}}, 30, false},
        {"an old entry of the same points", Json{{"points", 30}, {"sturdier", true}}, 30, true},
        {"an old entry of other points", Json{{"points", 56}, {"sturdier", true}}, 73, false},
        {"an old entry without points", Json{{"sturdier", true}}, 30, false},
        {"no entry", Json::object(), 30, false},
        {"not an object", Json::array(), 30, false},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryDescribesHint(c.entry, kHint, c.points), c.describes) << c.name;
}

}  // namespace
