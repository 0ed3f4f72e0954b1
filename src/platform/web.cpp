#include "platform/web.h"
#include "platform/json_text.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/fetch.h>
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace ink::Web {
namespace {

constexpr long kMaxRedirects = 5;
// The shortest timeout libcurl is given, so that a zero or negative request
// still ends instead of meaning "no timeout".
constexpr long kMinTimeoutMs = 1;

struct Transfer {
    RequestId id = 0;
    WebGetRequest request;
    Callback onDone;
    std::string body;
    bool tooLarge = false;
    bool started = false;  // handed to the transport (first poll)
    bool failedEarly = false;
    std::string earlyError;
    std::chrono::steady_clock::time_point startTime{};
#ifdef __EMSCRIPTEN__
    emscripten_fetch_t* fetch = nullptr;
    bool fetchEnded = false;  // the browser called back
    long fetchStatus = 0;
    std::string fetchError;
#else
    CURL* easy = nullptr;
    char curlError[CURL_ERROR_SIZE] = {};
#endif
};

struct Client {
#ifndef __EMSCRIPTEN__
    CURLM* multi = nullptr;
#endif
    RequestId nextId = 0;
    // Ordered by id, so transfers start and finish-callbacks run in request order.
    std::map<RequestId, std::unique_ptr<Transfer>> pending;
    std::map<RequestId, WebGetResult> finished;  // results waiting for TakeResult
};

Client& TheClient() {
    static Client client;
    return client;
}

bool IsWebAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        std::size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::string FormatSeconds(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(seconds));
    return buf;
}

// The transport: libcurl's multi interface on the desktop, the browser's own
// fetch in a page (where sockets are not to be had). Each provides
// TransportReady, Begin, Advance (collects transfers that ended), Finish and
// Release; the request table, delivery order and results are shared.
#ifdef __EMSCRIPTEN__

// How a fetch ended.
enum class Ending { Done, TooLarge, TimedOut, Failed };

bool TransportReady() { return true; }

Transfer* PendingTransfer(emscripten_fetch_t* fetch) {
    // The request's id rides in userData: a cancelled request is simply no
    // longer found, so a late callback never touches freed memory.
    auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(fetch->userData));
    auto& pending = TheClient().pending;
    auto it = pending.find(id);
    return it == pending.end() || it->second->fetch != fetch ? nullptr : it->second.get();
}

void FetchEnded(emscripten_fetch_t* fetch, bool success) {
    Transfer* t = PendingTransfer(fetch);
    if (!t || t->fetchEnded) return;
    t->fetchEnded = true;
    t->fetchStatus = static_cast<long>(fetch->status);
    if (!success && fetch->status == 0) t->fetchError = fetch->statusText[0] ? fetch->statusText : "no answer";
    if (fetch->numBytes > static_cast<std::uint64_t>(t->request.maxBodyBytes)) {
        t->tooLarge = true;
    } else if (fetch->data && fetch->numBytes > 0) {
        t->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
}

void FetchSucceeded(emscripten_fetch_t* fetch) { FetchEnded(fetch, true); }
void FetchFailed(emscripten_fetch_t* fetch) { FetchEnded(fetch, false); }

void FetchProgress(emscripten_fetch_t* fetch) {
    // A body past the cap ends the transfer at once (Advance closes it).
    Transfer* t = PendingTransfer(fetch);
    if (!t || t->fetchEnded) return;
    std::uint64_t seen = std::max<std::uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > static_cast<std::uint64_t>(t->request.maxBodyBytes)) {
        t->tooLarge = true;
        t->fetchEnded = true;
        t->fetchStatus = static_cast<long>(fetch->status);
    }
}

bool Begin(Client&, Transfer& t) {
    t.startTime = std::chrono::steady_clock::now();
    t.started = true;
    if (!IsWebAddress(t.request.url)) {
        t.failedEarly = true;
        t.earlyError = "unsupported address";
        return false;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        static_cast<unsigned long>(std::max(kMinTimeoutMs, std::lround(t.request.timeoutSeconds * 1000.0f)));
    attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(t.id));
    attr.onsuccess = FetchSucceeded;
    attr.onerror = FetchFailed;
    attr.onprogress = FetchProgress;
    t.fetch = emscripten_fetch(&attr, t.request.url.c_str());
    if (!t.fetch) {
        t.failedEarly = true;
        t.earlyError = "could not start the transfer";
        return false;
    }
    return true;
}

// Closing a fetch frees its struct but leaves the browser's request running,
// and the request's handlers go on writing into the freed struct as bytes
// arrive (which later corrupts the heap). So a transfer the game gives up on
// (body over its cap, out of time, cancelled) has its handlers detached and
// its request aborted first. The id is the fetch's own (1 based).
EM_JS(void, ink_fetch_abort, (unsigned int id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});

// Ends the browser's side of a transfer. After this nothing of the browser
// touches the fetch again, and no callback of ours runs for it.
void CloseFetch(Transfer& t) {
    emscripten_fetch_t* fetch = t.fetch;
    if (!fetch) return;
    t.fetch = nullptr;  // a callback during the close finds no transfer
    if (fetch->readyState != 4 /* done */) {
        ink_fetch_abort(fetch->id);
        fetch->readyState = 4;  // the request is over: close calls no handler
    }
    emscripten_fetch_close(fetch);
}

WebGetResult Finish(Transfer& t, Ending ending);

// Transfers that ended (the browser called back, the body outgrew its cap,
// or the request's time ran out) leave `pending` for `done`.
void Advance(Client& c, std::vector<std::pair<std::unique_ptr<Transfer>, WebGetResult>>& done) {
    auto now = std::chrono::steady_clock::now();
    for (auto it = c.pending.begin(); it != c.pending.end();) {
        Transfer& t = *it->second;
        Ending ending = Ending::Done;
        if (!t.fetch || t.failedEarly) {
            ++it;
            continue;
        }
        if (t.tooLarge) {
            ending = Ending::TooLarge;
        } else if (!t.fetchEnded && std::chrono::duration<double>(now - t.startTime).count() >=
                                        std::max(0.001, static_cast<double>(t.request.timeoutSeconds))) {
            ending = Ending::TimedOut;
        } else if (!t.fetchEnded) {
            ++it;
            continue;
        } else if (!t.fetchError.empty()) {
            ending = std::chrono::duration<double>(now - t.startTime).count() >= t.request.timeoutSeconds
                         ? Ending::TimedOut
                         : Ending::Failed;
        }
        WebGetResult r = Finish(t, ending);
        CloseFetch(t);
        done.emplace_back(std::move(it->second), std::move(r));
        it = c.pending.erase(it);
    }
}

WebGetResult Finish(Transfer& t, Ending ending) {
    WebGetResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.startTime).count();
    r.status = ending == Ending::TimedOut ? 0 : t.fetchStatus;
    r.body = std::move(t.body);
    if (ending == Ending::TooLarge) {
        r.error = "body larger than " + std::to_string(t.request.maxBodyBytes) + " bytes";
    } else if (ending == Ending::TimedOut) {
        r.error = "timed out after " + FormatSeconds(t.request.timeoutSeconds) + " s";
    } else if (ending == Ending::Failed) {
        r.error = t.fetchError;
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    return r;
}

void Release(Client&, Transfer& t) { CloseFetch(t); }

#else

bool TransportReady() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    if (!ok) return false;
    Client& c = TheClient();
    if (!c.multi) c.multi = curl_multi_init();
    return c.multi != nullptr;
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->body.size() + n > t->request.maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

bool Begin(Client& c, Transfer& t) {
    t.startTime = std::chrono::steady_clock::now();
    t.started = true;
    if (!IsWebAddress(t.request.url)) {
        t.failedEarly = true;
        t.earlyError = "unsupported address";
        return false;
    }
    t.easy = curl_easy_init();
    if (!t.easy) {
        t.failedEarly = true;
        t.earlyError = "could not create a transfer";
        return false;
    }
    long timeoutMs = std::max(kMinTimeoutMs, std::lround(t.request.timeoutSeconds * 1000.0f));
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // gzip etc.; the cap applies to the decoded body
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Inkshield/" INK_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.curlError);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (curl_multi_add_handle(c.multi, e) != CURLM_OK) {
        t.failedEarly = true;
        t.earlyError = "could not start the transfer";
        return false;
    }
    return true;
}

WebGetResult Finish(Transfer& t, CURLcode code) {
    WebGetResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.startTime).count();
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    r.body = std::move(t.body);
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "body larger than " + std::to_string(t.request.maxBodyBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = "timed out after " + FormatSeconds(t.request.timeoutSeconds) + " s";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        r.error = "unsupported address";
    } else if (code != CURLE_OK) {
        r.error = t.curlError[0] ? std::string(t.curlError) : std::string(curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
        r.error = "HTTP " + std::to_string(status);
    } else {
        r.ok = true;
    }
    return r;
}

void Release(Client& c, Transfer& t) {
    if (!t.easy) return;
    if (c.multi) curl_multi_remove_handle(c.multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

// Moves libcurl's transfers on; those that ended leave `pending` for `done`.
void Advance(Client& c, std::vector<std::pair<std::unique_ptr<Transfer>, WebGetResult>>& done) {
    int running = 0;
    curl_multi_perform(c.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(c.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        WebGetResult r = Finish(*t, msg->data.result);
        auto it = c.pending.find(t->id);
        if (it == c.pending.end()) continue;
        Release(c, *t);
        done.emplace_back(std::move(it->second), std::move(r));
        c.pending.erase(it);
    }
}

#endif

// A request that never reached the transport (a bad address, no transport).
WebGetResult EarlyFailure(const Transfer& t) {
    WebGetResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.startTime).count();
    r.error = t.earlyError;
    return r;
}

}  // namespace

RequestId StartGet(const WebGetRequest& request, Callback onDone) {
    Client& c = TheClient();
    auto t = std::make_unique<Transfer>();
    t->id = ++c.nextId;
    t->request = request;
    t->onDone = std::move(onDone);
    RequestId id = t->id;
    c.pending.emplace(id, std::move(t));
    return id;
}

void Poll() {
    Client& c = TheClient();
    if (c.pending.empty()) return;
    std::vector<std::pair<std::unique_ptr<Transfer>, WebGetResult>> done;
    bool ready = TransportReady();
    for (auto& [id, t] : c.pending) {
        if (t->started) continue;
        if (!ready) {
            t->started = true;
            t->failedEarly = true;
            t->earlyError = "web requests are unavailable";
        } else {
            Begin(c, *t);
        }
    }
    if (ready) Advance(c, done);
    for (auto it = c.pending.begin(); it != c.pending.end();) {
        if (it->second->failedEarly) {
            WebGetResult r = EarlyFailure(*it->second);
            Release(c, *it->second);
            done.emplace_back(std::move(it->second), std::move(r));
            it = c.pending.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run last: they may start or cancel requests.
    for (auto& [t, r] : done) {
        if (t->onDone) {
            t->onDone(r);
        } else {
            c.finished.emplace(t->id, std::move(r));
        }
    }
}

bool IsPending(RequestId id) { return TheClient().pending.count(id) != 0; }

std::optional<WebGetResult> TakeResult(RequestId id) {
    Client& c = TheClient();
    auto it = c.finished.find(id);
    if (it == c.finished.end()) return std::nullopt;
    WebGetResult r = std::move(it->second);
    c.finished.erase(it);
    return r;
}

void Cancel(RequestId id) {
    Client& c = TheClient();
    c.finished.erase(id);
    auto it = c.pending.find(id);
    if (it == c.pending.end()) return;
    Release(c, *it->second);
    c.pending.erase(it);
}

void CancelAll() {
    Client& c = TheClient();
    for (auto& [id, t] : c.pending) Release(c, *t);
    c.pending.clear();
    c.finished.clear();
}

int PendingCount() { return static_cast<int>(TheClient().pending.size()); }

std::optional<nlohmann::json> ParseJson(const WebGetResult& result, std::string* why) {
    if (!result.ok) {
        if (why) *why = result.error.empty() ? "request failed" : result.error;
        return std::nullopt;
    }
    JsonParseError error;
    std::optional<nlohmann::json> j = ParseJsonText(result.body, &error);
    if (!j && why) *why = error.malformed ? "body is not JSON" : "body " + error.problem;
    return j;
}

}  // namespace ink::Web
