// Share codes: every shipped level goes out as a code and comes back as a
// level its own hint wins; codes that are broken, foreign, oversized or that
// describe a level breaking the rules are refused with one clear line; the
// command line prints and plays codes without touching the player's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/attempt.h"
#include "app/game_process.h"
#include "editor/level_builder.h"
#include "editor/share_code.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "shipped_levels.h"

namespace {

using game::editor::Piece;
using game::editor::PieceKind;
using game::editor::SharedLevel;

// Takes levels from pieces to bytes to code text and back, then plays what came out. Shipped
// levels make the round trip and must be won by the stroke they carry, while one small hand-made
// level is the base from which most refusal cases are made by a single change. The last test runs
// the game as separate processes that share a data directory and compares the saved store between
// runs. The fixture sets the asset root before each test and goes back to the shipped levels after
// it, so a level put in place by PlaySharedLevel does not stay for the next test.
class ShareCode : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::Log::SetEcho(false);
        ink::Assets::SetRoot("");
    }
    void TearDown() override {
        game::editor::PlayShippedLevels();
        ink::Log::SetEcho(true);
    }
};

// The seed the level tests play first, as the solver's report lists it.
std::uint64_t ReportSeed() {
    const ink::Json* report = ink::Assets::Load("Levels/solver_report");
    // Without a report the levels are still played, on seed 1. A report that lacks the options or
    // the seed list makes at() throw instead.
    if (!report) return 1;
    return report->at("options").at("testSeeds").at(0).get<std::uint64_t>();
}

// Only the parameter interface is added here, because ShareCode already derives from Test and
// TestWithParam would bring in a second Test base.
class ShippedLevelCode : public ShareCode, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLevelCode, RoundTripsAndItsProofWins) {
    const int n = GetParam();
    std::string why;
    const std::optional<SharedLevel> exported = game::editor::SharedLevelOfShipped(n, &why);
    ASSERT_TRUE(exported) << why;
    const std::string code = game::editor::EncodeShareCode(*exported, &why);
    ASSERT_FALSE(code.empty()) << why;
    // The decoder refuses codes over 2048 characters, so this bound keeps every shipped level at
    // least 48 below that.
    EXPECT_LE(code.size(), 2000u) << "level " << n;

    std::string refusal;
    const std::optional<SharedLevel> opened = game::editor::DecodeShareCode(code, &refusal);
    ASSERT_TRUE(opened) << refusal;
    // What was read writes the same code again: nothing is lost on the way.
    EXPECT_EQ(game::editor::EncodeShareCode(*opened), code);
    EXPECT_EQ(opened->pieces.size(), exported->pieces.size());

    ASSERT_TRUE(game::editor::PlaySharedLevel(*opened, &why)) << why;
    // Cleared after the level is put in place and before the attempt, so the errors checked below
    // are those of playing it.
    ink::Assets::ClearErrors();
    game::AttemptSetup setup;
    setup.seed = ReportSeed();
    // The stroke comes from the decoded level, so any rounding done by the code is part of what
    // still has to win.
    setup.stroke = opened->proof;
    const game::AttemptOutcome out = game::PlayAttempt(setup);
    EXPECT_TRUE(ink::Assets::Errors().empty()) << ink::Assets::Errors().front().Message();
    EXPECT_TRUE(out.ended && out.won) << "level " << n << " from its code: the proof stroke did not win";
    // It was the code's level that played: its hives let their bees out.
    const auto hives = std::count_if(opened->pieces.begin(), opened->pieces.end(),
                                     [](const Piece& p) { return p.kind == PieceKind::Hive; });
    // Each hive accounts for 12 bees, so a level with two hives must report 24; another hive count
    // would show that a different level was played.
    EXPECT_EQ(out.bees, 12 * hives) << "level " << n;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelCode, ::testing::ValuesIn(testing_game::ShippedLevelNumbers()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// A small level that keeps every rule: a dog on a block, a hive above.
SharedLevel SmallLevel() {
    SharedLevel l;
    l.world = 0;
    l.budget = 40;
    Piece ground;
    ground.kind = PieceKind::Block;
    ground.position = {0.0f, -6.5f};
    // The position is the block's centre: -6.5 with a height of 5 spans y from -9 to -4. The dog's
    // centre at -3.45 is therefore 0.55 above the top.
    ground.size = {10.0f, 5.0f};
    Piece dog;
    dog.kind = PieceKind::Dog;
    dog.position = {0.0f, -3.45f};
    Piece hive;
    hive.kind = PieceKind::Hive;
    hive.position = {2.6f, 3.6f};
    // The cases below rely on this order: index 1 is the dog and index 2 the hive. Refusals count
    // from one, so index 2 is "piece 3".
    l.pieces = {ground, dog, hive};
    l.proof = {{-1.0f, -2.5f}, {0.0f, -2.0f}, {1.0f, -2.5f}};
    return l;
}

// Packs the level as version 1 without the rule checks of EncodeShareCode, which would return an
// empty string for a bad level and leave the decoder nothing to refuse.
std::string CodeOf(const SharedLevel& l) { return game::editor::PackCode(1, game::editor::LevelBytes(l)); }

std::string Base64Url(const std::vector<std::uint8_t>& b) {
    // The code of raw bytes (no zlib stream): written with the game's own
    // packer and then unwrapped would hide what is tested, so by hand here.
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < b.size(); i += 3) {
        // Three bytes make 24 bits, cut into four letters of six bits each; bytes past the end
        // count as 0. The bytes 1, 0x10, 0x20 give the values 0, 17, 0, 32, which are the letters
        // "ARAg".
        std::uint32_t v = b[i] << 16 | (i + 1 < b.size() ? b[i + 1] << 8 : 0) | (i + 2 < b.size() ? b[i + 2] : 0);
        out += a[v >> 18 & 63];
        out += a[v >> 12 & 63];
        // A short last group gets fewer letters and no '=' padding: one byte gives two letters,
        // two bytes give three. The five bytes of the NotZlib case thus become seven letters,
        // "ARAgMEA".
        if (i + 1 < b.size()) out += a[v >> 6 & 63];
        if (i + 2 < b.size()) out += a[v & 63];
    }
    return out;
}

struct RefusedCase {
    const char* name;
    // A function rather than a string, so a code is built only when its case runs.
    std::function<std::string()> code;
    std::string refusal;
};

// Each call starts from a fresh SmallLevel, so a change made for one case cannot reach another.
SharedLevel With(std::function<void(SharedLevel&)> change) {
    SharedLevel l = SmallLevel();
    change(l);
    return l;
}
Piece PieceAt(PieceKind kind, float x, float y) {
    Piece p;
    p.kind = kind;
    p.position = {x, y};
    return p;
}

const std::string kRefused = "the level code is refused: ";

std::vector<RefusedCase> RefusedCases() {
    return {
        {"Empty", [] { return std::string("  \n"); }, kRefused + "it is empty"},
        {"TooLong", [] { return std::string(2049, 'A'); },
         kRefused + "it is too long (2049 characters; a level code has at most 2048)"},
        {"NotBase64", [] { return CodeOf(SmallLevel()).insert(5, "+"); },
         kRefused +
             "it is not a level code (character 6 is none of the letters, digits, '-' and '_' that level codes are "
             "written in)"},
        {"AnotherVersion", [] { return game::editor::PackCode(2, game::editor::LevelBytes(SmallLevel())); },
         kRefused + "it was made by another version of the game (code version 2; this game reads version 1)"},
        {"CutShort",
         [] {
             const std::string c = CodeOf(SmallLevel());
             // Six letters carry 36 bits, so at least four whole bytes are lost from the end,
             // while every letter that remains is still a valid one.
             return c.substr(0, c.size() - 6);
         },
         kRefused + "it is damaged or cut short"},
        {"OneLetterTooMany", [] { return CodeOf(SmallLevel()) + "AAAA" + "A"; },
         kRefused + "it is damaged or cut short"},
        {"Damaged",
         [] {
             std::string c = CodeOf(SmallLevel());
             // The new letter has to differ from the old one: if the middle is already 'Q',
             // writing 'Q' again would leave a good code that decodes.
             c[c.size() / 2] = c[c.size() / 2] == 'Q' ? 'R' : 'Q';
             return c;
         },
         kRefused + "it is damaged or cut short"},
        {"NotZlib",
         [] {
             // The leading 1 is an accepted version, so the refusal has to come from what follows.
             // 0x10 cannot open a zlib stream, whose first byte has 8 in its low four bits for
             // deflate.
             return Base64Url({1, 0x10, 0x20, 0x30, 0x40});
         },
         kRefused + "it is damaged or cut short"},
        {"InflatesPastTheCap", [] { return game::editor::PackCode(1, std::vector<std::uint8_t>(1 << 20, 0)); },
         kRefused + "it holds more than a level can (over 8 KB of pieces)"},
        {"BytesPastTheLevel",
         [] {
             auto b = game::editor::LevelBytes(SmallLevel());
             // Added before packing, so the compressed stream itself is intact and only a check
             // that the level used up all its bytes can notice the extra one.
             b.push_back(7);
             return game::editor::PackCode(1, b);
         },
         kRefused + "it is damaged (it goes on past the level's end)"},
        {"PiecesCutShort",
         [] {
             auto b = game::editor::LevelBytes(SmallLevel());
             // Byte 5 still promises three pieces, but only bytes 6 to 11 are left for them, so
             // reading runs out inside an intact stream.
             b.resize(12);
             return game::editor::PackCode(1, b);
         },
         kRefused + "it is damaged or cut short"},
        {"UnknownPiece",
         [] {
             auto b = game::editor::LevelBytes(SmallLevel());
             b[6] = 99;  // the first piece's kind
             return game::editor::PackCode(1, b);
         },
         kRefused + "it holds a piece this game does not know (kind 99)"},
        {"TooManyPieces",
         [] {
             auto b = game::editor::LevelBytes(SmallLevel());
             // The bytes for 200 pieces are not there, yet the refusal must name the count and not
             // a cut-short code, so the count has to be checked before the pieces are read.
             b[5] = 200;  // the count of pieces
             return game::editor::PackCode(1, b);
         },
         kRefused + "the level has 200 pieces; a level holds at most 48"},
        {"NoProof", [] { return CodeOf(With([](SharedLevel& l) { l.proof.clear(); })); },
         kRefused + "it has no winning stroke to prove the level"},
        {"NoDog", [] { return CodeOf(With([](SharedLevel& l) { l.pieces.erase(l.pieces.begin() + 1); })); },
         kRefused + "the level has no dog to shield"},
        {"ThreeDogs",
         [] {
             return CodeOf(With([](SharedLevel& l) {
                 l.pieces.push_back(PieceAt(PieceKind::Dog, -2.0f, -3.45f));
                 l.pieces.push_back(PieceAt(PieceKind::Dog, 2.0f, -3.45f));
             }));
         },
         kRefused + "the level has 3 dogs; a level has at most 2"},
        {"ThirteenHives",
         [] {
             return CodeOf(With([](SharedLevel& l) {
                 // Twelve more hives, at x from -4.0 to 2.6 in steps of 0.6, join the one in
                 // SmallLevel and make 13, one over the limit.
                 for (int i = 0; i < 12; ++i)
                     l.pieces.push_back(PieceAt(PieceKind::Hive, -4.0f + 0.6f * static_cast<float>(i), 5.0f));
             }));
         },
         kRefused + "the level has 13 hives; a level holds at most 12"},
        {"OutsideThePlayfield",
         [] { return CodeOf(With([](SharedLevel& l) {
                  l.pieces[2].position = {6.0f, 3.6f};
              })); },
         kRefused + "piece 3 (a hive) lies outside the playfield"},
        {"InsideAnother", [] { return CodeOf(With([](SharedLevel& l) {
                                   // At y -6 the dog's centre is within the block's span of -9 to
                                   // -4.
                                   l.pieces[1].position = {0.0f, -6.0f};
                               })); },
         kRefused + "piece 2 (a dog) lies inside piece 1 (a block)"},
        {"NoSuchWorld", [] { return CodeOf(With([](SharedLevel& l) { l.world = 9; })); },
         kRefused + "the level has a world the game does not have (world 10)"},
        {"NoInk", [] { return CodeOf(With([](SharedLevel& l) { l.budget = 0; })); },
         kRefused + "the level has an ink budget of 0 points; a level's budget is 1 to 400 points"},
        {"ClockTooLong", [] { return CodeOf(With([](SharedLevel& l) { l.clockSeconds = 90.0f; })); },
         kRefused + "the level has a clock of 90 s; the clock runs from 5 to 30 s"},
        {"BalloonHoldsNothingThere",
         [] {
             return CodeOf(With([](SharedLevel& l) {
                 Piece b = PieceAt(PieceKind::Balloon, -2.0f, 0.0f);
                 // A link is an index into the level's pieces, and with the balloon this level has
                 // only four.
                 b.link = 40;
                 l.pieces.push_back(b);
             }));
         },
         kRefused + "piece 4 (a balloon) holds a piece the level does not have"},
        {"ProofOffTheScreen", [] { return CodeOf(With([](SharedLevel& l) {
                                       l.proof.push_back({0.0f, 12.0f});
                                   })); },
         kRefused + "the proof stroke leaves the playfield"},
    };
}

TEST_F(ShareCode, RefusesEveryKindOfBadCodeInOneLine) {
    // Checked first and fatal, because if SmallLevel were itself refused, the cases built from it
    // would fail for a reason that is not theirs.
    ASSERT_TRUE(game::editor::DecodeShareCode(CodeOf(SmallLevel()), nullptr)) << "the table's own level is good";
    for (const RefusedCase& c : RefusedCases()) {
        // A new string for each case, so a refusal left from the case before cannot be taken for
        // this one's.
        std::string refusal;
        EXPECT_FALSE(game::editor::DecodeShareCode(c.code(), &refusal)) << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
        EXPECT_EQ(refusal.find('\n'), std::string::npos) << c.name;
    }
}

TEST_F(ShareCode, WritesNoCodeForALevelBreakingTheRules) {
    std::string why;
    EXPECT_EQ(game::editor::EncodeShareCode(With([](SharedLevel& l) { l.pieces.erase(l.pieces.begin() + 1); }), &why),
              "");
    // The reason comes without the "level code is refused" prefix that the decoder puts before the
    // same words, since there is no code yet.
    EXPECT_EQ(why, "the level has no dog to shield");
    // A single point is not a stroke, so one point left is refused just as a missing proof is.
    EXPECT_EQ(game::editor::EncodeShareCode(With([](SharedLevel& l) { l.proof.resize(1); }), &why), "");
    EXPECT_EQ(why, "the level has no winning stroke to prove it");
}

TEST_F(ShareCode, KeepsEveryPieceKindAndItsSettings) {
    SharedLevel l = SmallLevel();
    Piece slope = PieceAt(PieceKind::Slope, 3.0f, -4.0f);
    slope.points = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 0.5f}};
    Piece spikes = PieceAt(PieceKind::Spikes, -3.0f, -4.0f);
    spikes.size = {1.2f, 0.36f};
    spikes.flag = 1;
    Piece bomb = PieceAt(PieceKind::Bomb, -2.0f, -3.5f);
    bomb.param = 7.25f;
    Piece spider = PieceAt(PieceKind::Spider, 1.5f, 2.0f);
    spider.param = -3.7f;
    spider.param2 = 0.87f;
    Piece ledge = PieceAt(PieceKind::Ledge, -1.0f, 0.0f);
    ledge.size = {1.5f, 0.36f};
    ledge.rotation = -32.5f;
    Piece balloon = PieceAt(PieceKind::Balloon, -1.0f, 1.0f);
    // Counted from 0 in the finished list: ground, dog and hive are 0 to 2, slope, spikes, bomb
    // and spider 3 to 6, the ledge 7. A piece put in before the ledge would shift this number.
    balloon.link = 7;  // the ledge
    Piece glass = PieceAt(PieceKind::Glass, 0.5f, -2.0f);
    glass.param = 1.3f;
    Piece wall = PieceAt(PieceKind::EdgeWall, 0.0f, 0.0f);
    wall.flag = 1;
    Piece fan = PieceAt(PieceKind::Fan, -3.5f, 1.0f);
    fan.rotation = 90.0f;
    l.pieces.insert(l.pieces.end(), {slope, spikes, bomb, spider, ledge, balloon, glass, wall, fan});
    std::string why;
    const std::string code = game::editor::EncodeShareCode(l, &why);
    ASSERT_FALSE(code.empty()) << why;
    std::string refusal;
    const auto back = game::editor::DecodeShareCode(code, &refusal);
    ASSERT_TRUE(back) << refusal;
    // Fatal, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(back->pieces.size(), l.pieces.size());
    for (std::size_t i = 0; i < l.pieces.size(); ++i) {
        const Piece &a = l.pieces[i], &b = back->pieces[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        // Positions and settings may come back slightly rounded, so they are compared within a
        // tolerance; kind, flag, link and the number of points must match exactly.
        EXPECT_NEAR(a.position.x, b.position.x, 1e-3) << i;
        EXPECT_NEAR(a.position.y, b.position.y, 1e-3) << i;
        EXPECT_NEAR(a.rotation, b.rotation, 1e-2) << i;
        EXPECT_NEAR(a.param, b.param, 1e-2) << i;
        EXPECT_NEAR(a.param2, b.param2, 1e-3) << i;
        EXPECT_EQ(a.flag, b.flag) << i;
        EXPECT_EQ(a.link, b.link) << i;
        EXPECT_EQ(a.points.size(), b.points.size()) << i;
        // Size is compared only for kinds that have one; for the others it need not come back from
        // the code.
        if (game::editor::PieceHasSize(a.kind)) EXPECT_NEAR(a.size.x, b.size.x, 1e-3) << i;
    }
    // A code pasted from a message keeps working with the spaces around it.
    EXPECT_TRUE(game::editor::DecodeShareCode("  " + code + "\n", &refusal)) << refusal;
    // The built level holds what the pieces say.
    const auto asset = game::editor::BuildLevelAsset(*back);
    ASSERT_TRUE(asset);
    // One bomb and one fan went in, so Bombs and WindZones must hold one entry each. The 40 below
    // is the budget set in SmallLevel.
    EXPECT_EQ(asset->at("components").at(0).at("Bombs").size(), 1u);
    EXPECT_EQ(asset->at("components").at(0).at("WindZones").size(), 1u);
    EXPECT_EQ(asset->at("components").at(0).at("numberPointStar"), 40);
    EXPECT_EQ(asset->dump().find(".json"), std::string::npos);
}

// The command line: one line and exit 1 for a refused code, and a played
// code leaves the player's saved progress exactly as it was.
TEST(ShareCodeRun, PlaysACodeWithoutTouchingProgressAndRefusesABadOne) {
    using testing_game::RunGame;
    using testing_game::ScratchDir;
    const auto exported = RunGame("--export-code 2");
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The code is the first line of the output, and the line break must not end up inside the
    // command lines built from it.
    const std::string code = exported.out.substr(0, exported.out.find('\n'));
    ASSERT_FALSE(code.empty());

    const ScratchDir scratch("play-code");
    const std::string dir = scratch.str();
    // Some progress of the player's own first: level 1 won.
    const auto before = RunGame("--level 1 --draw hint --seconds 13 --dump-store --data-dir " + dir);
    ASSERT_TRUE(before.json);
    const auto stored = before.json->at("store");
    // Without some saved stars the comparisons below could pass on an empty store and prove
    // nothing.
    ASSERT_GT(stored.value("StarLevel1", 0), 0);

    const auto played = RunGame("--play-code " + code + " --draw proof --seconds 13 --data-dir " + dir);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_TRUE(played.json);
    ASSERT_EQ(played.json->at("results").size(), 1u);
    EXPECT_EQ(played.json->at("results")[0].at("result"), "won");

    // A new process that only opens Home, so the store it dumps is what the runs before left in
    // the data directory.
    const auto after = RunGame("--scene Home --seconds 0.1 --dump-store --data-dir " + dir);
    ASSERT_TRUE(after.json);
    EXPECT_EQ(after.json->at("store"), stored) << "playing a code changed the saved progress";

    // Home from the level that was sent: the player's own progress again,
    // as it was, on screen and in the save.
    const std::string timeline = dir + "/home.json";
    {
        // The inner block closes the stream, so the timeline is fully written before the game is
        // started to read it.
        std::ofstream f(timeline);
        // The stroke is drawn at 0.5 s and the way back is taken at 16 s, after the level has been
        // decided; the 20 s run leaves 4 s to reach Home.
        f << R"([{"t": 0.5, "draw": "proof"}, {"t": 16, "back": true}])";
    }
    const auto home =
        RunGame("--play-code " + code + " --input " + timeline + " --seconds 20 --dump-store --data-dir " + dir);
    ASSERT_TRUE(home.json) << home.err;
    EXPECT_EQ(home.json->at("scene"), "Home");
    EXPECT_EQ(home.json->at("results").at(0).at("result"), "won");
    EXPECT_EQ(home.json->at("store"), stored);
    // The dump above came from the process that had played the code; this second one shows that
    // nothing else was saved when it quit.
    const auto later = RunGame("--scene Home --seconds 0.1 --dump-store --data-dir " + dir);
    ASSERT_TRUE(later.json);
    EXPECT_EQ(later.json->at("store"), stored);

    // Half a code still has valid letters and the right version, so it is refused as damaged, and
    // the error output must be exactly this one line.
    const auto refused = RunGame("--play-code " + code.substr(0, code.size() / 2) + " --data-dir " + dir);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "inkshield: the level code is refused: it is damaged or cut short\n");
}

}  // namespace
