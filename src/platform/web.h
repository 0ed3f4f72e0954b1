// Web GET requests for the game's services (remote configuration, the world
// clock, the configuration download, ...).
//
// Transfers run in libcurl's multi interface and never block a frame: the
// engine calls Web::Poll() once per frame, which moves every transfer on by
// what the sockets have ready (name lookups run on libcurl's resolver
// threads) and hands finished results back on the main thread. A request
// started during a frame is first polled in the next one, so its callback
// never runs inside StartGet.
//
// Every response is untrusted input: only http:// and https:// addresses are
// fetched (redirects too, at most 5 of them), the whole transfer is bounded
// by the request's timeout in real seconds, and a body longer than the
// request's cap (after decompression) ends the transfer with an error instead
// of growing in memory. ParseJson turns a result into a JSON value or a
// one-line reason, so callers can log it once and fall back to their default.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace ink {

struct WebGetRequest {
    std::string url;                        // http:// or https://
    float timeoutSeconds = 5.0f;            // whole transfer, real time (a hung server fails after this)
    std::size_t maxBodyBytes = 256 * 1024;  // a longer body fails the request
};

struct WebGetResult {
    bool ok = false;     // an HTTP 2xx answer whose whole body arrived within the cap and the timeout
    long status = 0;     // HTTP status code; 0 when no answer came (no connection, timeout, bad address)
    std::string body;    // what arrived (complete when ok)
    std::string error;   // "" when ok, else why, e.g. "timed out after 5 s", "HTTP 404",
                         // "body larger than 262144 bytes", "unsupported address", libcurl's reason
    double seconds = 0;  // real seconds from the first poll to the end
};

namespace Web {

// 0 is never a request.
using RequestId = std::uint64_t;

using Callback = std::function<void(const WebGetResult&)>;

// Starts a GET. With a callback, the result is delivered to it from Poll and
// not kept; without one it waits for TakeResult. An address that is not
// http(s) fails (in the next Poll) with "unsupported address".
RequestId StartGet(const WebGetRequest& request, Callback onDone = {});

// Moves transfers on and delivers finished ones. Called by the engine once per
// frame; tests that run without frames call it themselves.
void Poll();

// True while the request is under way (not finished, not cancelled).
bool IsPending(RequestId id);
// The finished result of a request started without a callback, once; nullopt
// while it is pending or when it is unknown.
std::optional<WebGetResult> TakeResult(RequestId id);
// Stops a request; its callback never runs and no result is kept.
void Cancel(RequestId id);
// Stops every request (engine shutdown).
void CancelAll();
// Requests under way.
int PendingCount();

// The body of a successful result as JSON. On failure returns nullopt and
// sets *why (when given) to one line: the request's own error, or
// "body is not JSON".
std::optional<nlohmann::json> ParseJson(const WebGetResult& result, std::string* why = nullptr);

}  // namespace Web
}  // namespace ink
