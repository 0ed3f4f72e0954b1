#include "platform/json_text.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace ink {
namespace {

// The library's own tree builder behind a gate that counts the depth of the
// arrays and objects being opened. One too many stops the read at once: the
// tree is never built past the limit, and the parser itself keeps its state
// on the heap, so nothing on the way recurses.
class DepthGate {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DepthGate(Json& root, std::size_t maxDepth) : builder_(root, false), maxDepth_(maxDepth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool v) { return builder_.boolean(v); }
    bool number_integer(number_integer_t v) { return builder_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return builder_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return builder_.number_float(v, s); }
    bool string(string_t& v) { return builder_.string(v); }
    bool binary(binary_t& v) { return builder_.binary(v); }
    bool key(string_t& v) { return builder_.key(v); }
    bool start_object(std::size_t n) { return Open() && builder_.start_object(n); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t n) { return Open() && builder_.start_array(n); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
        malformedAt_ = position;
        message_ = e.what();
        return builder_.parse_error(position, lastToken, e);
    }

    bool tooDeep() const { return tooDeep_; }
    const std::optional<std::size_t>& malformedAt() const { return malformedAt_; }
    const std::string& message() const { return message_; }

  private:
    bool Open() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    std::optional<std::size_t> malformedAt_;
    std::string message_;
};

// The library's message without its "[json.exception.parse_error.101] "
// prefix: "parse error at line 1, column 9: syntax error ...".
std::string LibraryMessage(const std::string& what) {
    const std::size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

std::optional<Json> ParseJsonText(std::string_view text, JsonParseError* error, const JsonLimits& limits) {
    auto fail = [&](std::string problem, std::size_t offset, bool malformed) -> std::optional<Json> {
        if (error) *error = JsonParseError{std::move(problem), offset, malformed};
        return std::nullopt;
    };
    if (limits.maxBytes > 0 && text.size() > limits.maxBytes)
        return fail("longer than " + std::to_string(limits.maxBytes) + " bytes", 0, false);
    Json root;
    DepthGate gate(root, limits.maxDepth);
    const bool done = Json::sax_parse(text.begin(), text.end(), &gate, nlohmann::detail::input_format_t::json, true);
    if (gate.tooDeep())
        return fail("nested deeper than " + std::to_string(limits.maxDepth) + " levels of arrays and objects", 0,
                    false);
    if (!done || gate.malformedAt()) {
        const std::size_t at = gate.malformedAt().value_or(0);
        return fail("malformed JSON (" + LibraryMessage(gate.message()) + ")", at, true);
    }
    return root;
}

}  // namespace ink
