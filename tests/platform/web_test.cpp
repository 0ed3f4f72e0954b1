/*
 * Runs Web's GET requests against a server on this machine and checks what comes back for good,
 * failing, oversized, hung and cancelled ones. StartGet returns an id at once, and the request
 * moves on as Web::Poll is called, so the tests poll in a loop. A result is either taken by id or
 * handed to a callback given at the start. The fixture starts the server before each test and
 * cancels whatever is left after it.
 */
#include "platform/web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/loopback_server.h"
#include "platform/time.h"

namespace ink {
namespace {

using Clock = std::chrono::steady_clock;

// Polls as the engine would (once per "frame", 1 ms apart) until `done` or
// `limitSeconds` of real time; returns the number of polls.
template <typename Done>
int PollUntil(Done done, double limitSeconds = 10.0) {
    auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
    int polls = 0;
    // The condition is tested before the first poll, so one that already holds returns 0. Callers
    // have to check their own condition afterwards, since running out of time is not reported
    // here.
    while (!done() && Clock::now() < end) {
        Web::Poll();
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
}

// Turns the polled interface into a plain call for tests that need just the outcome. A request
// that never finishes is recorded as a test failure and yields an empty result, so the caller has
// no null case to handle.
WebGetResult Fetch(const WebGetRequest& request) {
    Web::RequestId id = Web::StartGet(request);
    std::optional<WebGetResult> r;
    // The condition stores the result as it looks for it, so the one that ends the loop is the one
    // returned.
    PollUntil([&] { return (r = Web::TakeResult(id)).has_value(); });
    EXPECT_TRUE(r.has_value()) << request.url << " never finished";
    return r.value_or(WebGetResult{});
}

class WebTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"new_inter":true})", "application/json");
        });
        s.Get("/garbage",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>not json{", "text/html"); });
        s.Get("/teapot", [](const httplib::Request&, httplib::Response& res) {
            res.status = 418;
            res.set_content("{}", "application/json");
        });
        // Announces its size up front.
        s.Get("/big-declared", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        // 100 MB streamed without a declared length: only the cap stops it.
        s.Get("/big-stream", [](const httplib::Request&, httplib::Response& res) {
            // Called again and again with the number of bytes sent so far, 64 KB per call. Without
            // a declared length the client cannot refuse early and has to count what arrives.
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, ' ');
                if (offset >= 100u * 1024 * 1024) {
                    sink.done();
                    return true;
                }
                // The write fails once the client has hung up, and returning that failure ends the
                // stream long before 100 MB.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/config.json"); });
        s.Get("/to-file",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // Requests to this route get no answer, which the timeout and cancel tests rely on.
        server_.Hang("/hang");
        ASSERT_TRUE(server_.Start());
    }
    // Requests belong to Web and not to the fixture, so one still under way would run on into the
    // next test and hold on to a server that is gone.
    void TearDown() override { Web::CancelAll(); }

    testing_web::LoopbackServer server_;
};

TEST_F(WebTest, ResultsOfEachKindOfAnswer) {
    struct Case {
        std::string path;  // on the loopback server, or a whole address when it has a scheme
        bool ok;
        long status;
        std::string error;  // prefix of the error ("" when ok)
        std::size_t cap = 256 * 1024;
    };
    // A status of 200 can still be a failure: the two large bodies begin with a good status and
    // then break the cap. An address that is refused before any request is sent has status 0.
    const std::vector<Case> cases = {
        {"/config.json", true, 200, ""},
        {"/moved", true, 200, ""},  // redirect followed
        {"/garbage", true, 200, ""},
        {"/teapot", false, 418, "HTTP 418"},
        {"/nowhere", false, 404, "HTTP 404"},
        {"/big-declared", false, 200, "body larger than 1000 bytes", 1000},
        {"/big-stream", false, 200, "body larger than 1048576 bytes", 1024 * 1024},
        {"/to-file", false, 302, ""},  // a redirect off the web is not followed
        {"file:///etc/passwd", false, 0, "unsupported address"},
        {"ftp://127.0.0.1/x", false, 0, "unsupported address"},
        {"", false, 0, "unsupported address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WebGetRequest req;
        // Paths starting with a slash go to the loopback server; everything else, the empty
        // address included, is passed on as written.
        req.url = c.path.empty() || c.path[0] != '/' ? c.path : server_.Url(c.path);
        req.maxBodyBytes = c.cap;
        WebGetResult r = Fetch(req);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        // Searching backwards from position 0 tests for a prefix. An empty expected error matches
        // any text, so for "/to-file" it is the next check that demands some error.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
        EXPECT_EQ(r.ok, r.error.empty());
        // Holds for failed requests too: a body that breaks the cap is not handed over beyond it.
        EXPECT_LE(r.body.size(), c.cap);
    }
}

TEST_F(WebTest, ParseJsonGivesTheValueOrOneReason) {
    WebGetRequest req;
    req.url = server_.Url("/config.json");
    std::string why = "untouched";
    auto j = Web::ParseJson(Fetch(req), &why);
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ((*j)["new_inter"], true);
    // Success leaves the caller's string alone, so the same string can serve several calls, but it
    // has to be read only after a failure.
    EXPECT_EQ(why, "untouched");

    req.url = server_.Url("/garbage");
    EXPECT_FALSE(Web::ParseJson(Fetch(req), &why).has_value());
    EXPECT_EQ(why, "body is not JSON");

    req.url = server_.Url("/nowhere");
    EXPECT_FALSE(Web::ParseJson(Fetch(req), &why).has_value());
    // When the request itself failed, its own error is passed on and the body is not judged as
    // JSON.
    EXPECT_EQ(why, "HTTP 404");
}

TEST_F(WebTest, AHungServerTimesOutWithoutBlockingThePolls) {
    WebGetRequest req;
    req.url = server_.Url("/hang");
    req.timeoutSeconds = 0.4f;
    Web::RequestId id = Web::StartGet(req);
    std::optional<WebGetResult> r;
    int polls = PollUntil([&] { return (r = Web::TakeResult(id)).has_value(); });
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->ok);
    // No answer arrived, so there is no status to report and the error text alone tells what
    // happened.
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->error, "timed out after 0.4 s");
    EXPECT_GE(r->seconds, 0.35);
    EXPECT_LT(r->seconds, 5.0);
    // Each poll returned at once while the server held the request: many
    // frames went by before the timeout ended it.
    EXPECT_GT(polls, 40);
}

TEST_F(WebTest, NoServerOnThePortFailsWithoutAStatus) {
    // Starting and stopping a second server yields an address whose port was free a moment ago and
    // has no listener now.
    testing_web::LoopbackServer closed;
    ASSERT_TRUE(closed.Start());
    std::string url = closed.Url("/config.json");
    closed.Stop();
    WebGetResult r = Fetch({url, 2.0f});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(WebTest, CallbacksRunFromPollInRequestOrderAndMayStartMore) {
    std::vector<std::string> seen;
    Web::RequestId second = 0;
    Web::StartGet({server_.Url("/config.json")}, [&](const WebGetResult& r) {
        seen.push_back("first " + std::to_string(r.status));
        // A request started from a callback runs like any other.
        Web::StartGet({server_.Url("/teapot")},
                      [&](const WebGetResult& r2) { seen.push_back("chained " + std::to_string(r2.status)); });
    });
    // Even an address that is refused at once is reported through the callback from a later poll,
    // so callers meet success and failure in the same way.
    second = Web::StartGet({"not an address"}, [&](const WebGetResult& r) { seen.push_back("second " + r.error); });
    EXPECT_TRUE(seen.empty());  // nothing runs inside StartGet
    EXPECT_TRUE(Web::IsPending(second));
    EXPECT_FALSE(Web::TakeResult(second).has_value());  // delivered to its callback, never kept
    PollUntil([&] { return seen.size() == 3; });
    // The refused address needs no network and is reported first. The chained request starts
    // inside the first one's callback, so it can come only after it.
    EXPECT_EQ(seen, (std::vector<std::string>{"second unsupported address", "first 200", "chained 418"}));
    EXPECT_FALSE(Web::TakeResult(second).has_value());
    EXPECT_EQ(Web::PendingCount(), 0);
}

TEST_F(WebTest, ACancelledRequestNeverCallsBack) {
    bool called = false;
    Web::RequestId hung = Web::StartGet({server_.Url("/hang"), 5.0f}, [&](const WebGetResult&) { called = true; });
    Web::RequestId quick = Web::StartGet({server_.Url("/config.json")}, [&](const WebGetResult&) { called = true; });
    Web::Cancel(quick);  // before its first poll
    // Enough polls to get the hung request going, with its 5 s timeout still far off when it is
    // cancelled.
    for (int i = 0; i < 20; ++i) Web::Poll();
    EXPECT_TRUE(Web::IsPending(hung));
    Web::Cancel(hung);  // in flight
    EXPECT_FALSE(Web::IsPending(hung));
    EXPECT_EQ(Web::PendingCount(), 0);
    // The condition is never true, so this polls for the full 0.1 s and gives a late callback the
    // chance to show itself.
    PollUntil([] { return false; }, 0.1);
    EXPECT_FALSE(called);
}

TEST_F(WebTest, TheEngineFramePollsRequests) {
    ASSERT_TRUE(Engine::Get().Init(EngineConfig{}));
    std::optional<std::uint64_t> deliveredAtFrame;
    Web::StartGet({server_.Url("/config.json")},
                  [&](const WebGetResult& r) { deliveredAtFrame = r.ok ? Time::frameCount() : 0; });
    PollUntil(
        [&] {
            // The condition itself runs an engine frame, so frames advance while the loop waits
            // for the result.
            Engine::Get().Frame();
            return deliveredAtFrame.has_value();
        },
        10.0);
    ASSERT_TRUE(deliveredAtFrame.has_value());
    EXPECT_GT(*deliveredAtFrame, 0u);
    // Shutting the engine down stops whatever is still under way.
    Web::StartGet({server_.Url("/hang"), 5.0f});
    // One frame puts the hung request under way, so the shutdown has something in progress to
    // stop.
    Engine::Get().Frame();
    Engine::Get().Shutdown();
    EXPECT_EQ(Web::PendingCount(), 0);
}

}  // namespace
}  // namespace ink
