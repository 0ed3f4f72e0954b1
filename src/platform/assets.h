// Assets: JSON files under assets/ that describe trees of objects with their
// components and fields, loaded by path ("Levels/Level12" reads
// assets/Levels/Level12.json). Levels, templates, skins, hints and scenes are
// data, not code.
//
// Object format:
//   {
//     "name": "Dog", "id": "dog1", "tag": "Dog", "layer": "Default",
//     "active": true, "position": [x, y, z], "rotation": degrees,
//     "scale": [sx, sy] | s,
//     "components": [ { "type": "Rigidbody2D", "bodyType": "Kinematic", ... } ],
//     "children": [ ... ]
//   }
// A nested template: { "prefab": "Prefabs/Hive", "position": [1, 2],
//   "set": { "BeeCellular": { ... } } } instantiates the named asset with the
// given overrides (name, id, tag, layer, active, position, rotation, scale,
// extra "components" and per-component "set" fields). A "set" key may name a
// component of one of the template's children by its path of names:
// "Thread/HangingThread": { "length": 2.1 }.
// References to other objects of the same file are strings "@id"; a field
// of a component type takes that object's component of the field's type.
// A scene asset is { "objects": [ ...root objects... ] }.
//
// Errors (missing file, malformed JSON, unknown component or field, wrong
// field type) are logged as one line naming the file, the place in it (a
// JSON pointer) and the problem; loading goes on where it can.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/asset_fields.h"
#include "platform/layers.h"
#include "platform/object.h"

namespace ink {

struct AssetError {
    std::string file;
    std::string where;
    std::string problem;
    std::string Message() const;
};

// State of one instantiation: collects "@id" references and resolves them
// once the whole tree exists.
class LoadContext {
  public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }
    void Error(const std::string& where, const std::string& problem);
    int errorCount() const { return errors_; }
    // Field readers that need other objects queue their work here.
    void Defer(std::function<void(LoadContext&)> fn) { deferred_.push_back(std::move(fn)); }
    void RegisterId(const std::string& id, GameObject* go) { ids_[id] = go; }
    GameObject* ResolveId(const std::string& id) const;
    void RunDeferred();
    std::string where;  // JSON pointer of the value being read

  private:
    std::string file_;
    int errors_ = 0;
    std::map<std::string, GameObject*> ids_;
    std::vector<std::function<void(LoadContext&)>> deferred_;
};

// The JSON-touching steps of the template readers below, out of line: this
// header needs only the JSON library's declarations, and only the sources
// that look into JSON values themselves include the library.
namespace json_steps {
bool IsNull(const Json& j);
bool IsInteger(const Json& j);
// The number of items of an array, or -1 when `j` is not an array.
std::ptrdiff_t ArraySize(const Json& j);
const Json& Item(const Json& array, std::size_t i);
// A reference "@id": true with the id, or false when `j` is not one.
bool ReferenceId(const Json& j, std::string* id);
}  // namespace json_steps

// The readers of the basic field types (FieldCodec: see platform/asset_fields.h).
template <>
struct FieldCodec<bool> {
    static std::string Read(const Json& j, bool& out, LoadContext&);
};
template <>
struct FieldCodec<int> {
    static std::string Read(const Json& j, int& out, LoadContext&);
};
template <>
struct FieldCodec<float> {
    static std::string Read(const Json& j, float& out, LoadContext&);
};
template <>
struct FieldCodec<std::string> {
    static std::string Read(const Json& j, std::string& out, LoadContext&);
};
template <>
struct FieldCodec<Vec2> {
    static std::string Read(const Json& j, Vec2& out, LoadContext&);
};
template <>
struct FieldCodec<Vec3> {
    static std::string Read(const Json& j, Vec3& out, LoadContext&);
};
template <>
struct FieldCodec<Color> {
    static std::string Read(const Json& j, Color& out, LoadContext&);
};
template <>
struct FieldCodec<Prefab> {
    static std::string Read(const Json& j, Prefab& out, LoadContext&);
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Read(const Json& j, E& out, LoadContext& ctx) {
        int v = 0;
        if (!json_steps::IsInteger(j) || !FieldCodec<int>::Read(j, v, ctx).empty())
            return "expected an integer (enumeration value)";
        out = static_cast<E>(v);
        return "";
    }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        const std::ptrdiff_t n = json_steps::ArraySize(j);
        if (n < 0) return "expected an array";
        out.clear();
        out.resize(static_cast<std::size_t>(n));
        std::string base = ctx.where;
        for (std::size_t i = 0; i < out.size(); ++i) {
            ctx.where = base + "/" + std::to_string(i);
            std::string e = FieldCodec<T>::Read(json_steps::Item(j, i), out[i], ctx);
            // The error's place is the item (ctx.where stays on it).
            if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
        }
        ctx.where = base;
        return "";
    }
};
template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static std::string Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
        if (json_steps::ArraySize(j) != static_cast<std::ptrdiff_t>(N))
            return "expected an array of " + std::to_string(N);
        for (std::size_t i = 0; i < N; ++i) {
            std::string e = FieldCodec<T>::Read(json_steps::Item(j, i), out[i], ctx);
            if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
        }
        return "";
    }
};
// "@id" → object; for a component type, that object's component of the type.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (json_steps::IsNull(j)) {
            out.Reset();
            return "";
        }
        std::string id;
        if (!json_steps::ReferenceId(j, &id)) return "expected a reference \"@id\" or null";
        Ref<T>* slot = &out;
        std::string where = ctx.where;
        ctx.Defer([slot, id, where](LoadContext& c) {
            GameObject* go = c.ResolveId(id);
            if (!go) {
                c.Error(where, "no object with id \"" + id + "\"");
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                slot->Reset(go);
            } else {
                T* comp = go->GetComponent<T>();
                if (!comp) c.Error(where, "object \"" + id + "\" has no component of the field's type");
                slot->Reset(comp);
            }
        });
        return "";
    }
};

// A JSON number as a finite float (NaN, infinities and numbers beyond the
// float range are refused).
bool ReadFiniteFloat(const Json& j, float& out);

// The registry of component types that assets may name.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using FieldReader = std::function<std::string(Component&, const Json&, LoadContext&)>;
    struct Entry {
        std::string name;
        Factory make;
        std::map<std::string, FieldReader> fields;
        // Tap handlers that buttons in assets may name.
        std::map<std::string, std::function<void(Component&)>> methods;
    };

    static ComponentRegistry& Get();
    Entry& Add(const std::string& name, std::type_index type, Factory make);
    const Entry* Find(const std::string& name) const;
    const Entry* Find(std::type_index type) const;
    // Name of a component's registered type, or "" when unregistered.
    std::string NameOf(const Component& c) const;
    // Reads every field of `obj` (except "type" and "enabled") into `c`.
    void ApplyFields(const Entry& e, Component& c, const Json& obj, LoadContext& ctx) const;

  private:
    std::map<std::string, Entry> byName_;
    std::map<std::type_index, std::string> byType_;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(ComponentRegistry::Entry& e) : e_(e) {}
    template <class F, class Owner>
    TypeBuilder& Field(const char* name, F Owner::*member) {
        e_.fields[name] = [member](Component& c, const Json& j, LoadContext& ctx) {
            return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        return *this;
    }
    // A handler without arguments that a button in an asset may call.
    TypeBuilder& Method(const char* name, void (T::*fn)()) {
        e_.methods[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    // A field read by custom code.
    TypeBuilder& Custom(const char* name, std::function<std::string(T&, const Json&, LoadContext&)> fn) {
        e_.fields[name] = [fn](Component& c, const Json& j, LoadContext& ctx) {
            return fn(static_cast<T&>(c), j, ctx);
        };
        return *this;
    }

  private:
    ComponentRegistry::Entry& e_;
};

template <class T>
TypeBuilder<T> RegisterComponent(const char* name) {
    auto& e = ComponentRegistry::Get().Add(name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); });
    return TypeBuilder<T>(e);
}

// Registers a component type under a name, with a body that lists its fields:
//   INK_COMPONENT(Level, "Level") { r.Field("numberPointStar", &Level::numberPointStar); }
#define INK_CONCAT2(a, b) a##b
#define INK_CONCAT(a, b) INK_CONCAT2(a, b)
#define INK_COMPONENT(Type, Name)                                                          \
    static void INK_CONCAT(ink_register_, __LINE__)(::ink::TypeBuilder<Type> r);           \
    static const bool INK_CONCAT(ink_registered_, __LINE__) =                              \
        (INK_CONCAT(ink_register_, __LINE__)(::ink::RegisterComponent<Type>(Name)), true); \
    static void INK_CONCAT(ink_register_, __LINE__)([[maybe_unused]] ::ink::TypeBuilder<Type> r)

namespace Assets {

// "" finds assets/ beside the executable, then in the source tree.
bool SetRoot(const std::string& dir);
const std::string& Root();
std::string FilePath(const std::string& path);  // path without extension → absolute .json path
bool Exists(const std::string& path);
// Parsed and cached; null (after one error line) when missing, malformed,
// nested too deep (see platform/json_text.h), not a regular file or larger
// than kMaxFileBytes.
const Json* Load(const std::string& path);
// Serves `document` under `path` as if it were the file path + ".json" (a
// level the game built from a player's pieces), until withdrawn or provided
// again; SetRoot and ClearCache keep it. Nothing is written to disk.
void Provide(const std::string& path, Json document);
void Withdraw(const std::string& path);
// Far above any asset (the largest the game loads is under 256 KB): a file
// beyond it is a mistake or an attack, refused before it is read.
inline constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
void ClearCache();
// Drops one asset (a path as Load takes it) from the cache, so that the next
// Load reads its file again: a tool that rewrites one file keeps every other
// asset parsed. Nothing instantiated from the dropped asset may still be alive.
void Forget(const std::string& path);

// What one instantiation (a level, a template, a scene) may create: far more
// than any level holds, far less than a runaway template would make.
inline constexpr int kMaxObjectsPerInstantiation = 20000;

// Instantiates the asset's root object at the position and rotation stored in it.
GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
GameObject* Instantiate(const std::string& path, Vec3 position, float rotation, GameObject* parent = nullptr);
inline GameObject* Instantiate(const Prefab& p, GameObject* parent = nullptr) { return Instantiate(p.path, parent); }
inline GameObject* Instantiate(const Prefab& p, Vec3 position, float rotation, GameObject* parent = nullptr) {
    return Instantiate(p.path, position, rotation, parent);
}
// What one instantiation may hold. An ordinary instantiation leaves out the
// objects past kMaxObjectsPerInstantiation; one made within caps is refused
// whole when it goes past any of them (nothing of it is woken), with one
// error line naming the file and the JSON pointer of the object in that file
// that brought in the one too many (a template reference, when the template
// holds it).
struct ComponentCap {
    std::vector<std::string> types;  // registered component names counted together
    int max = 0;
    std::string what;  // the plural the error line uses: "hives"
};
struct InstantiationCaps {
    std::string whole = "instantiation";  // what is refused: "level"
    int maxObjects = kMaxObjectsPerInstantiation;
    std::vector<ComponentCap> components;
};
GameObject* InstantiateWithin(const std::string& path, const InstantiationCaps& caps, GameObject* parent = nullptr);
// Builds one object tree from JSON already in memory.
GameObject* InstantiateJson(const Json& obj, Scene& scene, GameObject* parent, const std::string& fileForErrors);
// Builds a scene asset ({"objects": [...]}) into `scene`.
bool BuildScene(const std::string& path, Scene& scene);
// Errors of the last Load/Instantiate calls (cleared by ClearErrors).
const std::vector<AssetError>& Errors();
void ClearErrors();

}  // namespace Assets
}  // namespace ink
