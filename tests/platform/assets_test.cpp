// Assets: object trees from JSON, with their components, fields and
// references; clear errors for bad files, and loading goes on where it can.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "case_names.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scratch_dir.h"

namespace ink {
namespace {

// Carries no data. It serves as the target of a typed component reference and as the sound
// component that must still load after a bad one.
struct AssetPart : Component {};

// Holds the kinds of field these tests load from JSON, and notes in Awake what had been filled in
// by then.
struct AssetProbe : Component {
    int count = 0;
    float speed = 0;
    std::string label;
    Color tint;
    Vec2 where;
    Ref<GameObject> other;
    std::vector<Ref<GameObject>> others;
    Ref<AssetPart> part;
    // What Awake saw: fields and references are in place before it runs.
    int countAtAwake = -1;
    bool otherAtAwake = false;
    // Shared by all probes, so it counts wake-ups across a whole tree; SetUp sets it back to zero.
    static inline int awakes = 0;
    // countAtAwake starts at -1, so a probe that never woke can be told from one that woke with a
    // count of 0.
    void Awake() override {
        countAtAwake = count;
        otherAtAwake = static_cast<bool>(other);
        ++awakes;
    }
};

INK_COMPONENT(AssetPart, "AssetPart") {}
// The names given here are the keys an asset may use; any other key, such as "colour" in Test/Bad,
// is reported as an unknown field. The Awake records are not registered, so no asset can set them.
INK_COMPONENT(AssetProbe, "AssetProbe") {
    r.Field("count", &AssetProbe::count);
    r.Field("speed", &AssetProbe::speed);
    r.Field("label", &AssetProbe::label);
    r.Field("tint", &AssetProbe::tint);
    r.Field("where", &AssetProbe::where);
    r.Field("other", &AssetProbe::other);
    r.Field("others", &AssetProbe::others);
    r.Field("part", &AssetProbe::part);
}

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineConfig cfg;
        cfg.assetsDir = std::string(INK_TEST_DATA) + "/assets";
        Engine::Get().Init(cfg);
        // The error list is cleared so that a test expecting it to be empty sees only errors of
        // its own.
        Assets::ClearErrors();
        AssetProbe::awakes = 0;
    }
    void TearDown() override {
        Engine::Get().Shutdown();
        Assets::SetRoot("");
    }
};

TEST_F(AssetsTest, BuildsTheTreeWithFieldsReferencesAndTransform) {
    GameObject* root = Assets::Instantiate("Test/Good");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(Assets::Errors().empty());
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(root->tag(), "Probe");
    EXPECT_EQ(root->position(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(root->rotation(), 90.0f);
    auto* p = root->GetComponent<AssetProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "hi");
    // The alpha was given as 128 out of 255 and is held as a fraction, about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->where, (Vec2{4, 5}));
    GameObject* kid = root->Find("Kid");
    ASSERT_NE(kid, nullptr);
    // The root's field points to its own child, so references can be resolved only when the tree
    // stands, and still before Awake runs.
    EXPECT_EQ(p->other.get(), kid);
    ASSERT_EQ(p->others.size(), 2u);
    // The list also points back to the object that owns it; a reference may lead up the tree as
    // well as down.
    EXPECT_EQ(p->others[1].get(), root);
    EXPECT_EQ(p->part.get(), kid->GetComponent<AssetPart>());
    // Each object keeps the id its asset gave it (tools name objects by it).
    EXPECT_EQ(root->assetId(), "root");
    EXPECT_EQ(kid->assetId(), "kid");
    // An object without an id in its asset still loads and can be found by name, even when
    // inactive.
    EXPECT_EQ(root->Find("Hidden")->assetId(), "");
    // Awake ran once the fields and references were set; the inactive child never woke.
    EXPECT_EQ(p->countAtAwake, 3);
    EXPECT_TRUE(p->otherAtAwake);
    EXPECT_EQ(AssetProbe::awakes, 1);
    // A child's world position goes through the parent's rotation and scale.
    EXPECT_NEAR(kid->position().x, 1.0f, 1e-5f);
    // The root lies at x 1, y 2 and is turned by 90 degrees, so the child's offset comes out as
    // two units in y and none in x.
    EXPECT_NEAR(kid->position().y, 4.0f, 1e-5f);
}

TEST_F(AssetsTest, NestedTemplatesTakeTheirOverrides) {
    GameObject* holder = Assets::Instantiate("Test/Nested");
    ASSERT_NE(holder, nullptr);
    GameObject* copy = holder->Find("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position().x, 10.0f);
    auto* p = copy->GetComponent<AssetProbe>();
    ASSERT_NE(p, nullptr);
    // This 7 and the 9 below are separate overrides on the same component type, one for the copy's
    // root and one for its child; neither may spill over to the other.
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->other.get(), copy->Find("Kid"));  // the template's own ids stay its own
    // A child's component is reached by the child's name; the root's own keeps its value.
    GameObject* hidden = copy->Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(hidden->GetComponent<AssetProbe>(), nullptr);
    EXPECT_EQ(hidden->GetComponent<AssetProbe>()->count, 9);
    EXPECT_TRUE(Assets::Errors().empty());
}

TEST_F(AssetsTest, InstantiateAtAPositionUnderAParent) {
    GameObject* parent = Engine::Get().scene().CreateObject("Parent");
    parent->SetPosition(Vec3{5, 0, 0});
    // The position is meant in the world: with the parent at x 5, the new object's local x has to
    // become 2. Taken as a local position, it would end up at 12. The rotation passed in also
    // replaces the asset's own 90 degrees.
    GameObject* go = Assets::Instantiate("Test/Good", Vec3{7, 1, 0}, 0.0f, parent);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->parent(), parent);
    EXPECT_NEAR(go->position().x, 7.0f, 1e-5f);  // placed in the world, then kept under the parent
    EXPECT_NEAR(go->rotation(), 0.0f, 1e-5f);
}

struct ErrorCase {
    const char* path;
    const char* where;    // expected in the message
    const char* problem;  // expected in the message
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.path << " " << c.where; }

class AssetErrors : public AssetsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(AssetErrors, OneClearLineNamingFilePlaceAndProblem) {
    LogCapture cap;
    Assets::Instantiate(GetParam().path);
    // File, place and problem must all stand in one and the same error line; spread over several
    // lines they do not count. Further errors from the same asset are allowed.
    bool found = false;
    for (const LogLine& l : cap.Lines()) {
        if (l.level != LogLevel::Error) continue;
        if (l.text.find(std::string(GetParam().path) + ".json") != std::string::npos &&
            l.text.find(GetParam().where) != std::string::npos && l.text.find(GetParam().problem) != std::string::npos)
            found = true;
    }
    // The lambda runs only if the check fails, and then prints the captured lines to show what was
    // logged instead.
    EXPECT_TRUE(found) << [&] {
        std::string all;
        for (auto& l : cap.Lines()) all += l.text + "\n";
        return all;
    }();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetErrors,
    ::testing::Values(ErrorCase{"Test/Missing", "", "file not found"},
                      ErrorCase{"Test/Malformed", "line 3", "malformed JSON"},
                      ErrorCase{"Test/Bad", "/components/0/type", "unknown component \"NoSuchThing\""},
                      ErrorCase{"Test/Bad", "/components/1/count", "expected an integer"},
                      ErrorCase{"Test/Bad", "/components/1/colour", "unknown field \"colour\""},
                      ErrorCase{"Test/Bad", "/components/1/other", "no object with id \"nobody\""},
                      // Numbers beyond what the field can hold: never wrapped, never infinite.
                      ErrorCase{"Test/OutOfRange", "/components/0/count", "expected an integer from -2147483648"},
                      ErrorCase{"Test/OutOfRange", "/children/0/components/0/count", "expected an integer from"},
                      ErrorCase{"Test/OutOfRange", "/components/0/speed", "expected a finite number"},
                      ErrorCase{"Test/OutOfRange", "/components/0/where", "expected finite numbers in [x, y]"},
                      ErrorCase{"Test/OutOfRange", "/components/0/tint", "expected finite numbers"},
                      ErrorCase{"Test/OutOfRange", "/children/1/rotation", "expected degrees"},
                      ErrorCase{"Test/OutOfRange", "/children/2/layer", "layer number from 0 to 31"},
                      ErrorCase{"Test/OutOfRange", "/children/3/position", "expected finite numbers"},
                      // Templates that reach themselves are refused, not followed.
                      ErrorCase{"Test/Loop", "/children/0/prefab", "includes itself"},
                      ErrorCase{"Test/LoopA", "/children/0/prefab",
                                "'Test/LoopA.json' -> 'Test/LoopB.json' -> 'Test/LoopA.json'"},
                      ErrorCase{"Test/Wide", "", "more than 20000 objects from one instantiation"},
                      ErrorCase{"Test/NestedBad", "/set/Nobody/AssetProbe", "the template has no child \"Nobody\""},
                      ErrorCase{"Test/NestedBad", "/set/Kid/AssetProbe", "the template has no Kid/AssetProbe"}),
    testing_names::CaseName());

TEST_F(AssetsTest, OutOfRangeValuesKeepTheFieldsDefaults) {
    LogCapture cap;
    GameObject* go = Assets::Instantiate("Test/OutOfRange");
    ASSERT_NE(go, nullptr);
    auto* p = go->GetComponent<AssetProbe>();
    ASSERT_NE(p, nullptr);
    // These zeros are the initial values in AssetProbe: a number that does not fit is refused and
    // the field is left untouched, not clamped to the nearest limit.
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->speed, 0.0f);
    EXPECT_EQ(p->where.x, 0.0f);
}

TEST_F(AssetsTest, ATemplateCycleIsOneErrorAndARunawayTreeStopsAtTheCap) {
    struct Case {
        const char* path;
        int maxObjects;  // made by the instantiation, at most
        int errors;      // error lines it gives
    };
    // A refused template adds no objects, so Test/Loop leaves just its root and Test/LoopA one
    // object for each of its two files. The cap of 20000 may be passed by one object.
    for (const Case& c : {Case{"Test/Loop", 1, 2}, Case{"Test/LoopA", 2, 1}, Case{"Test/Wide", 20001, 1}}) {
        SCOPED_TRACE(c.path);
        LogCapture cap;
        // Taken anew for each case, so that only objects made by this instantiation are counted.
        const std::size_t before = Engine::Get().scene().objects().size();
        GameObject* go = Assets::Instantiate(c.path);
        // Even a refused cycle or a tree cut off at the cap returns its root, which is the
        // caller's to destroy.
        ASSERT_NE(go, nullptr);
        EXPECT_LE(static_cast<int>(Engine::Get().scene().objects().size() - before), c.maxObjects);
        EXPECT_EQ(cap.CountLevel(LogLevel::Error), c.errors);
        // Destroyed at once, so that the next case does not start its count with this tree still
        // in the scene.
        Engine::Get().scene().DestroyImmediate(go);
    }
}

TEST_F(AssetsTest, ABadAssetStillBuildsWhatItCan) {
    LogCapture cap;
    GameObject* go = Assets::Instantiate("Test/Bad");
    ASSERT_NE(go, nullptr);
    auto* p = go->GetComponent<AssetProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);                    // the good field of a component with a bad one
    EXPECT_NE(go->GetComponent<AssetPart>(), nullptr);  // the component after an unknown one
    // A file that cannot be read or parsed gives null, unlike one with bad entries, which still
    // gives an object. Callers have to check for null.
    EXPECT_EQ(Assets::Instantiate("Test/Malformed"), nullptr);
    EXPECT_EQ(Assets::Instantiate("Test/Missing"), nullptr);
    // The lines of all three assets add up here; the table above expects four different ones from
    // Test/Bad alone.
    EXPECT_GE(cap.CountLevel(LogLevel::Error), 5);
}

// An instantiation within caps is refused whole past any cap, with the file
// and the pointer of the object that brought in the one too many; up to the
// caps it builds as usual.
TEST_F(AssetsTest, AnInstantiationWithinCapsIsRefusedWholePastACap) {
    namespace fs = std::filesystem;
    const testing_game::ScratchDir scratch("asset-caps");
    const fs::path dir = scratch.path();
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / (name + ".json")) << text;
    };
    write("Pair", R"({"name": "Pair", "children": [{"components": [{"type": "AssetPart"}]},
                                                  {"components": [{"type": "AssetPart"}]}]})");
    write("TwoParts", R"({"name": "T", "children": [{"prefab": "Pair"}]})");
    write("ThreeParts", R"({"name": "T", "children": [{"prefab": "Pair"}, {"name": "X"},
                                                     {"components": [{"type": "AssetPart"}]}]})");
    write("PairTwice", R"({"name": "T", "children": [{"name": "A"}, {"prefab": "Pair"}, {"prefab": "Pair"}]})");
    write("ManyObjects", R"({"name": "T", "children": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})");
    ASSERT_TRUE(Assets::SetRoot(dir.string()));
    const Assets::InstantiationCaps caps{"test tree", 10, {{{"AssetPart", "AssetProbe"}, 2, "parts"}}};
    struct Case {
        const char* asset;
        const char* says;  // "" = built
    };
    for (const Case& c :
         {Case{"TwoParts", ""}, Case{"ThreeParts", "'ThreeParts.json' at /children/2/components/0: more than 2 parts"},
          Case{"PairTwice",
               "'PairTwice.json' at /children/2: more than 2 parts in one test tree (through 'Pair.json')"},
          Case{"ManyObjects", "'ManyObjects.json' at /children/9: more than 10 objects in one test tree"}}) {
        SCOPED_TRACE(c.asset);
        Assets::ClearErrors();
        const std::size_t before = Engine::Get().scene().FindObjectsOfType<AssetPart>(true).size();
        GameObject* go = Assets::InstantiateWithin(c.asset, caps);
        if (std::string(c.says).empty()) {
            ASSERT_NE(go, nullptr);
            EXPECT_TRUE(Assets::Errors().empty());
            continue;
        }
        EXPECT_EQ(go, nullptr);
        ASSERT_EQ(Assets::Errors().size(), 1u);
        EXPECT_NE(Assets::Errors()[0].Message().find(c.says), std::string::npos) << Assets::Errors()[0].Message();
        EXPECT_NE(Assets::Errors()[0].Message().find("; the test tree is refused"), std::string::npos);
        EXPECT_EQ(Engine::Get().scene().FindObjectsOfType<AssetPart>(true).size(), before) << "a part was left behind";
    }
    // The same files without caps build in full.
    EXPECT_NE(Assets::Instantiate("ThreeParts"), nullptr);
    Assets::ClearErrors();
}

// An asset path may lead anywhere: only regular files up to the cap are read.
// A link to /dev/zero would grow without end and a named pipe would block the
// game for ever; a link to a regular file is an ordinary asset.
TEST(AssetFiles, OnlyRegularFilesUpToTheCapAreRead) {
    namespace fs = std::filesystem;
    const testing_game::ScratchDir scratch("asset-files");
    const fs::path dir = scratch.path();
    fs::create_directories(dir / "Levels");
    ASSERT_EQ(::mkfifo((dir / "Levels" / "Pipe.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "Levels" / "Zero.json");
    fs::create_directory(dir / "Levels" / "Folder.json");
    { std::ofstream(dir / "Levels" / "Huge.json") << "{}"; }
    fs::resize_file(dir / "Levels" / "Huge.json", Assets::kMaxFileBytes + 1);  // sparse: no disk used
    { std::ofstream(dir / "Fine.json") << R"({"name": "Fine"})"; }
    fs::create_symlink(dir / "Fine.json", dir / "Levels" / "Linked.json");
    ASSERT_TRUE(Assets::SetRoot(dir.string()));
    struct Case {
        const char* path;
        const char* says;
    };
    for (const Case& c : {Case{"Levels/Pipe", "not a regular file"}, Case{"Levels/Zero", "not a regular file"},
                          Case{"Levels/Folder", "not a regular file"}, Case{"Levels/Huge", "larger than 8 MB"},
                          Case{"Levels/Missing", "file not found"}}) {
        SCOPED_TRACE(c.path);
        Assets::ClearErrors();
        EXPECT_EQ(Assets::Load(c.path), nullptr);
        ASSERT_EQ(Assets::Errors().size(), 1u);
        EXPECT_EQ(Assets::Errors()[0].file, std::string(c.path) + ".json");
        EXPECT_NE(Assets::Errors()[0].problem.find(c.says), std::string::npos) << Assets::Errors()[0].problem;
    }
    const Json* linked = Assets::Load("Levels/Linked");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ((*linked)["name"], "Fine");
    Assets::ClearErrors();
    Assets::SetRoot("");
}

// A rewritten file is read again once forgotten, and only that one: the
// others stay as first parsed, and a file that failed is tried again.
TEST(AssetFiles, AForgottenAssetIsReadAgainAndTheOthersStayParsed) {
    namespace fs = std::filesystem;
    const testing_game::ScratchDir dir("asset-forget");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / (name + ".json"), std::ios::trunc) << text;
    };
    write("Rewritten", R"({"name": "Before"})");
    write("Kept", R"({"name": "Kept"})");
    write("Broken", "{");
    ASSERT_TRUE(Assets::SetRoot(dir.str()));
    LogCapture quiet;
    ASSERT_NE(Assets::Load("Rewritten"), nullptr);
    ASSERT_NE(Assets::Load("Kept"), nullptr);
    EXPECT_EQ(Assets::Load("Broken"), nullptr);
    write("Rewritten", R"({"name": "After"})");
    write("Kept", R"({"name": "Changed on disk"})");
    write("Broken", R"({"name": "Mended"})");
    EXPECT_EQ((*Assets::Load("Rewritten"))["name"], "Before") << "cached until forgotten";
    Assets::Forget("Rewritten");
    Assets::Forget("Broken");
    EXPECT_EQ((*Assets::Load("Rewritten"))["name"], "After");
    EXPECT_EQ((*Assets::Load("Kept"))["name"], "Kept");
    ASSERT_NE(Assets::Load("Broken"), nullptr);
    EXPECT_EQ((*Assets::Load("Broken"))["name"], "Mended");
    Assets::ClearErrors();
    Assets::SetRoot("");
}

}  // namespace
}  // namespace ink
