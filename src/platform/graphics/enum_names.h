// Reading enumerations from asset JSON by name ("Circle", "RoundedRect"),
// with the integer value accepted too.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <utility>

#include "platform/assets.h"

namespace ink {

// Returns an empty string on success and an error text otherwise, leaving `out` unchanged. Names
// must match exactly, and an integer must equal a listed value. With "Circle" and "RoundedRect"
// listed, "circle" gives "expected one of Circle, RoundedRect", and so does any other JSON type,
// such as 1.0.
template <class E>
std::string ReadEnumByName(const Json& j, E& out, std::span<const std::pair<const char*, E>> names) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (const auto& [n, v] : names)
            if (s == n) {
                out = v;
                return "";
            }
    } else if (j.is_number_integer()) {
        int i = j.get<int>();
        for (const auto& [n, v] : names)
            if (static_cast<int>(v) == i) {
                out = v;
                return "";
            }
    }
    std::string list;
    for (const auto& [n, v] : names) list += (list.empty() ? "" : ", ") + std::string(n);
    return "expected one of " + list;
}

}  // namespace ink
