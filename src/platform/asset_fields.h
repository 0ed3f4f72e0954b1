// What a component's header needs to name its asset fields, without the JSON
// library: the Json type (declared only), template references (Prefab), the
// loader's context (declared only) and the FieldCodec template that a header
// specialises for its own field types. The readers themselves, LoadContext
// and the registry are in platform/assets.h, which only the sources that read
// assets include.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ink {

using Json = nlohmann::json;

// A reference to an asset by path, used as a template to instantiate.
struct Prefab {
    std::string path;
    bool empty() const { return path.empty(); }
};

class LoadContext;

// How a field of type T is read from JSON: a static
//   std::string Read(const Json& j, T& out, LoadContext& ctx);
// that returns "" or a problem text. Specialise it for your own types; the
// game's basic types are in platform/assets.h.
template <class T, class Enable = void>
struct FieldCodec;

}  // namespace ink
