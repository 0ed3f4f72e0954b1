/*
 * Answers text questions from the web page with JSON text. A question starting with "web:" reports
 * on a download begun by StartWebGet, found by its id in the shared State; others go to the
 * callback given to SetAnswers. An unknown or unfinished request, or a question without an answer,
 * gives "null".
 */
#include "platform/host/page_probe.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/host/window.h"
#include "platform/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ink::PageProbe {

namespace {

struct State {
    Answers answers = nullptr;
    const Window* window = nullptr;
    // Requests the page started, by id: empty until done.
    std::map<Web::RequestId, std::optional<WebGetResult>> requests;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void SetAnswers(Answers answers) { S().answers = answers; }

void SetWindow(const Window* window) { S().window = window; }

nlohmann::json ToPage(Vec2 view) {
    const Vec2 p = S().window ? S().window->ViewToWindow(view) : view;
    return nlohmann::json::array({p.x, p.y});
}

double StartWebGet(const std::string& url) {
    WebGetRequest request;
    request.url = url;
    // The callback needs the id that StartGet returns, so both share this heap cell, which
    // outlives the function.
    auto id = std::make_shared<Web::RequestId>(0);
    *id = Web::StartGet(request, [id](const WebGetResult& r) { S().requests[*id] = r; });
    // Adds an empty entry that marks the request as pending; a result already stored stays
    // untouched.
    S().requests[*id];
    return static_cast<double>(*id);
}

std::string Ask(const std::string& question) {
    if (question.rfind("web:", 0) != 0) {
        std::optional<std::string> mine = S().answers ? S().answers(question) : std::nullopt;
        return mine ? *mine : "null";
    }
    // Skips the four characters of "web:", so "web:7" looks up request 7; text without digits
    // parses as 0.
    auto it = S().requests.find(std::strtoull(question.c_str() + 4, nullptr, 10));
    if (it == S().requests.end() || !it->second) return "null";
    const WebGetResult& r = *it->second;
    return nlohmann::json{{"ok", r.ok}, {"status", r.status}, {"error", r.error}, {"bytes", r.body.size()}}.dump();
}

}  // namespace ink::PageProbe

#ifdef __EMSCRIPTEN__
// What the page calls. The answer stays valid until the next question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ink_probe(const char* question) {
    static std::string answer;
    answer = ink::PageProbe::Ask(question ? question : "");
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE double ink_web_get(const char* url) {
    return ink::PageProbe::StartWebGet(url ? url : "");
}
#endif
