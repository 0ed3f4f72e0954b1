// JSON from outside the game: nesting and length limits checked while the
// text is read, so that no document can run the stack out, and every reader
// of outside documents refusing what is too deep.
#include "platform/json_text.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/input_script.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/remote_config.h"
#include "platform/web.h"
#include "scratch_dir.h"

namespace ink {
namespace {

std::string Nested(std::size_t depth, const std::string& inside = "0") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// Runs `fn` on a thread with a 1 MB stack, the main thread's stack on a
// phone (a desktop gives 8 MB): a reader that recurses once per level of a
// deep document overflows it.
void OnPhoneSizedStack(const std::function<void()>& fn) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1u << 20), 0);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(JsonText, ReadsDocumentsUpToTheDepthLimitAndRefusesDeeperOnes) {
    struct Case {
        std::string text;
        JsonLimits limits;
        bool read;
        const char* says;  // part of the refusal
    };
    const Case cases[] = {
        {Nested(kMaxJsonDepth), {}, true, ""},
        {Nested(kMaxJsonDepth + 1), {}, false, "nested deeper than 128 levels"},
        {"{\"a\": " + Nested(kMaxJsonDepth - 1, "{}") + "}", {}, false, "nested deeper than 128 levels"},
        {"{\"a\": " + Nested(kMaxJsonDepth - 2, "{}") + "}", {}, true, ""},
        {Nested(4), {3, 0}, false, "nested deeper than 3 levels"},
        {Nested(3), {3, 0}, true, ""},
        {"[1, 2, 3]", {kMaxJsonDepth, 8}, false, "longer than 8 bytes"},
        {"[1,2,3]", {kMaxJsonDepth, 8}, true, ""},
        {"\"just text\"", {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonParseError error;
        std::optional<Json> j = ParseJsonText(c.text, &error, c.limits);
        EXPECT_EQ(j.has_value(), c.read) << error.problem;
        if (c.read) {
            EXPECT_EQ(*j, Json::parse(c.text));
        } else {
            EXPECT_NE(error.problem.find(c.says), std::string::npos) << error.problem;
            EXPECT_FALSE(error.malformed);
        }
    }
}

TEST(JsonText, MalformedTextIsRefusedWithTheOffsetOfTheFault) {
    JsonParseError error;
    EXPECT_FALSE(ParseJsonText("{\"a\": [1, 2,, 3]}", &error));
    EXPECT_TRUE(error.malformed);
    EXPECT_EQ(error.offset, 13u);  // the second comma, counted from 1
    EXPECT_NE(error.problem.find("malformed JSON"), std::string::npos) << error.problem;
    EXPECT_FALSE(ParseJsonText("", &error));
    EXPECT_TRUE(error.malformed);
    EXPECT_FALSE(ParseJsonText("[1] 2", &error));
    EXPECT_TRUE(error.malformed);
}

// A document 16,000 deep is 32 KB: under the remote configuration's 64 KB cap.
const std::string kDeepDocument = "{\"AdsConfig\": " + Nested(16000) + "}";

TEST(JsonText, ADeepRemoteDocumentIsRefusedOnAPhoneSizedStack) {
    ASSERT_LT(kDeepDocument.size(), RemoteConfig::kMaxDocumentBytes);
    std::optional<std::map<std::string, std::string>> values;
    std::string why;
    OnPhoneSizedStack([&] { values = RemoteConfig::ReadDocument(kDeepDocument, &why); });
    EXPECT_FALSE(values);
    EXPECT_NE(why.find("nested deeper than 128 levels"), std::string::npos) << why;
    // A document of ordinary depth still reads.
    values = RemoteConfig::ReadDocument(R"({"AdsConfig": {"time": 30}, "new_inter": true})", &why);
    ASSERT_TRUE(values) << why;
    EXPECT_EQ(values->at("new_inter"), "true");
}

TEST(JsonText, EveryReaderOfOutsideDocumentsRefusesADeepOne) {
    namespace fs = std::filesystem;
    const testing_game::ScratchDir scratch("deep-json");
    const fs::path dir = scratch.path();
    fs::create_directories(dir / "Levels");
    std::ofstream(dir / "Levels" / "Level1.json") << "{\"name\": \"L\", \"children\": " + Nested(16000, "{}") + "}";
    ASSERT_TRUE(Assets::SetRoot(dir.string()));
    struct Reader {
        const char* name;
        std::function<std::string()> read;  // the refusal, "" when it read the document
    };
    const Reader readers[] = {
        {"level asset",
         [] {
             LogCapture log;
             if (Assets::Load("Levels/Level1")) return std::string();
             return log.Lines().empty() ? std::string("refused without a word") : log.Lines().back().text;
         }},
        {"input timeline",
         [] {
             std::string error;
             return game::InputScript::Parse("[{\"t\": 1, \"tap\": \"x\", \"more\": " + Nested(16000) + "}]", &error)
                        ? std::string()
                        : error;
         }},
        {"web answer",
         [] {
             WebGetResult r;
             r.ok = true;
             r.body = kDeepDocument;
             std::string why;
             return Web::ParseJson(r, &why) ? std::string() : why;
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        std::string refusal;
        OnPhoneSizedStack([&] { refusal = r.read(); });
        EXPECT_NE(refusal.find("nested deeper than 128 levels"), std::string::npos) << refusal;
    }
    Assets::SetRoot("");
}

}  // namespace
}  // namespace ink
