/*
 * Turns JSON documents into live object trees and reports what is wrong with them. Load finds a
 * document by path, first among those the game provided, then in the cache, then on disk. Build
 * walks it recursively, creating objects, attaching components through the registry and filling
 * their fields with the FieldCodec readers. References that need other objects are queued in the
 * LoadContext and run once the tree exists, before it leaves its inactive holder. The document
 * caches, the error list and the state of the build under way are shared globals with no locking,
 * so calls belong on one thread.
 */
#include "platform/assets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/file_read.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/refusal.h"

namespace ink {

namespace fs = std::filesystem;

// The pointer is optional: a file that cannot be read gives "Asset error in 'a.json': ...", a bad
// field "Asset error in 'a.json' at /objects/0/name: ...".
std::string AssetError::Message() const {
    std::string m = "Asset error in '" + file + "'";
    if (!where.empty()) m += " at " + where;
    return m + ": " + problem;
}

namespace {
std::string g_root;
std::unordered_map<std::string, std::unique_ptr<Json>> g_cache;
// Paths that could not be read or parsed. Load returns null for them without reading or reporting
// again, until SetRoot, ClearCache or Forget drops the entry.
std::unordered_map<std::string, bool> g_failed;
// Documents the game made itself, served under a path as if they were files
// (kept across SetRoot and ClearCache: they are no file of the assets folder).
std::unordered_map<std::string, std::unique_ptr<Json>> g_made;
// Grows with each report until ClearErrors; clearing the document cache leaves it alone.
std::vector<AssetError> g_errors;

void Report(const std::string& file, const std::string& where, const std::string& problem) {
    AssetError e{file, where, problem};
    Log::Error(e.Message());
    g_errors.push_back(std::move(e));
}

// Byte offset → "line L, column C".
std::string LineColumn(const std::string& text, std::size_t offset) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
}  // namespace

// --- LoadContext ---

void LoadContext::Error(const std::string& where_, const std::string& problem) {
    // An error is counted and reported but stops nothing; the caller decides whether to skip the
    // field, the component or the object.
    ++errors_;
    Report(file_, where_, problem);
}

GameObject* LoadContext::ResolveId(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

void LoadContext::RunDeferred() {
    // The list is moved out first, so a function that defers another one while running does not
    // change the vector being walked. The new one waits for the next RunDeferred.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : list) fn(*this);
}

// --- codecs ---

std::string FieldCodec<bool>::Read(const Json& j, bool& out, LoadContext&) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return "";
    }
    if (j.is_number_integer()) {
        out = j.get<int>() != 0;
        return "";
    }
    return "expected true or false";
}

std::string FieldCodec<int>::Read(const Json& j, int& out, LoadContext&) {
    // Whole numbers of the int range only: a larger one would wrap round.
    constexpr const char* kWant = "expected an integer from -2147483648 to 2147483647";
    // Unsigned values are tested first because is_number_integer is true for them too, and one
    // above the int64 range would turn negative when read as signed.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return kWant;
        out = static_cast<int>(j.get<std::uint64_t>());
        return "";
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return kWant;
        out = static_cast<int>(v);
        return "";
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        // A whole number written as a float is taken, so 3.0 gives 3 while 3.5 is refused. The
        // range test must come before the cast, since converting a double outside the int range is
        // undefined.
        if (!std::isfinite(v) || v != std::trunc(v) || v < INT_MIN || v > INT_MAX) return kWant;
        out = static_cast<int>(v);
        return "";
    }
    return kWant;
}

namespace json_steps {
bool IsNull(const Json& j) { return j.is_null(); }
bool IsInteger(const Json& j) { return j.is_number_integer(); }
// -1 means "not an array", which keeps it apart from an empty array's 0.
std::ptrdiff_t ArraySize(const Json& j) { return j.is_array() ? static_cast<std::ptrdiff_t>(j.size()) : -1; }
// The index must be below ArraySize; the const access does no bounds check of its own.
const Json& Item(const Json& array, std::size_t i) { return array[i]; }
// An object reference is a string starting with '@': "@door" gives the id "door". On false, *id is
// left as it was.
bool ReferenceId(const Json& j, std::string* id) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.empty() || s[0] != '@') return false;
    *id = s.substr(1);
    return true;
}
}  // namespace json_steps

bool ReadFiniteFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    // A double may be finite and still not fit: 1e39 is above the largest float, about 3.4e38, and
    // is refused. The output is untouched on failure.
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

std::string FieldCodec<float>::Read(const Json& j, float& out, LoadContext&) {
    if (!j.is_number()) return "expected a number";
    if (!ReadFiniteFloat(j, out)) return "expected a finite number";
    return "";
}

std::string FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext&) {
    if (!j.is_string()) return "expected a string";
    out = j.get<std::string>();
    return "";
}

std::string FieldCodec<Vec2>::Read(const Json& j, Vec2& out, LoadContext&) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return "expected [x, y]";
    // Read into a local first, so a pair whose second number is bad never leaves the target half
    // changed.
    Vec2 v;
    if (!ReadFiniteFloat(j[0], v.x) || !ReadFiniteFloat(j[1], v.y)) return "expected finite numbers in [x, y]";
    out = v;
    return "";
}

std::string FieldCodec<Vec3>::Read(const Json& j, Vec3& out, LoadContext&) {
    // Two numbers are enough for a position; z then keeps the value of a default Vec3.
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return "expected [x, y] or [x, y, z]";
    for (auto& v : j)
        if (!v.is_number()) return "expected numbers in [x, y, z]";
    Vec3 v;
    if (!ReadFiniteFloat(j[0], v.x) || !ReadFiniteFloat(j[1], v.y) || (j.size() > 2 && !ReadFiniteFloat(j[2], v.z)))
        return "expected finite numbers in [x, y, z]";
    out = v;
    return "";
}

std::string FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return "expected \"#RRGGBB\" or \"#RRGGBBAA\"";
        if (s[0] != '#') return "expected \"#RRGGBB\" or \"#RRGGBBAA\"";
        // The digits are checked before std::stoul, which would throw on text with no digits, stop
        // quietly at the first bad one and accept a sign or leading space.
        for (std::size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return "bad hex digit in colour";
        unsigned v = static_cast<unsigned>(std::stoul(s.substr(1, 6), nullptr, 16));
        // Two more digits are the alpha: "#FF800080" gives 0x80 = 128, and 128 / 255 is about 0.5.
        // Without them the colour is opaque.
        float a = s.size() == 9 ? static_cast<float>(std::stoul(s.substr(7, 2), nullptr, 16)) / 255.0f : 1.0f;
        out = Color::Hex(v, a);
        return "";
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& v : j)
            if (!v.is_number()) return "expected numbers in [r, g, b, a]";
        // Alpha starts at 1, so a three-number colour is opaque.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!ReadFiniteFloat(j[i], c[i])) return "expected finite numbers in [r, g, b, a]";
        out = {c[0], c[1], c[2], c[3]};
        return "";
    }
    return "expected a colour \"#RRGGBB\" or [r, g, b, a]";
}

// Null means "no template" and clears the path. Whether the asset exists is not checked here; a
// wrong path is reported when something loads it.
std::string FieldCodec<Prefab>::Read(const Json& j, Prefab& out, LoadContext&) {
    if (j.is_null()) {
        out.path.clear();
        return "";
    }
    if (!j.is_string()) return "expected an asset path";
    out.path = j.get<std::string>();
    return "";
}

// --- registry ---

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

// Registering a name again reuses its entry and the fields already in it, replacing the maker. The
// caller adds the fields to the entry returned.
ComponentRegistry::Entry& ComponentRegistry::Add(const std::string& name, std::type_index type, Factory make) {
    Entry& e = byName_[name];
    e.name = name;
    e.make = std::move(make);
    // insert_or_assign rather than operator[], which would need a default-constructed key or value
    // only for the value but states less plainly that a type registered twice takes the newer
    // name.
    byType_.insert_or_assign(type, name);
    return e;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : Find(it->second);
}

// typeid on the reference gives the object's real class, so a derived component gets its own name
// and not its base's. An unregistered class gives an empty string.
std::string ComponentRegistry::NameOf(const Component& c) const {
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? std::string() : it->second;
}

void ComponentRegistry::ApplyFields(const Entry& e, Component& c, const Json& obj, LoadContext& ctx) const {
    std::string base = ctx.where;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        // These two keys are no fields: AddComponents reads them itself, and looking them up here
        // would report them as unknown.
        if (key == "type" || key == "enabled") continue;
        ctx.where = base + "/" + key;
        auto f = e.fields.find(key);
        if (f == e.fields.end()) {
            ctx.Error(ctx.where, "unknown field \"" + key + "\" of component " + e.name);
            continue;
        }
        // A value the field's reader takes but the component's setter
        // refuses is reported here too, with the file and the pointer.
        RefusalCapture refused;
        std::string problem = f->second(c, it.value(), ctx);
        // Joins the reader's own problem and the setter's refusals, so one bad field gives one
        // error line.
        if (!refused.problems().empty()) problem += (problem.empty() ? "" : "; ") + refused.problems();
        if (!problem.empty()) ctx.Error(ctx.where, "field \"" + key + "\" of " + e.name + ": " + problem);
    }
    ctx.where = base;
}

// --- assets ---

namespace Assets {

bool SetRoot(const std::string& dir) {
    // Cached documents and remembered failures belong to the old root, so both go before the new
    // one is set. This frees the documents, and pointers from Load into them end here.
    g_cache.clear();
    g_failed.clear();
    if (!dir.empty()) {
        g_root = dir;
        return fs::is_directory(dir);
    }
    std::error_code ec;
    // This link exists on Linux. Where it cannot be read, ec is set and the two places beside the
    // program are skipped. A program at /opt/game/bin/app gives /opt/game/bin/assets, then
    // /opt/game/assets.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) {
        candidates.push_back(exe.parent_path() / "assets");
        candidates.push_back(exe.parent_path().parent_path() / "assets");
    }
#ifdef INK_SOURCE_ASSETS
    candidates.push_back(INK_SOURCE_ASSETS);
#endif
    candidates.push_back(fs::current_path(ec) / "assets");
    // The first pass wants a "Scenes" folder inside, so an unrelated "assets" folder early in the
    // list does not win over the real one. The second pass settles for any folder of that name.
    for (auto& c : candidates)
        if (fs::is_directory(c, ec) && fs::exists(c / "Scenes", ec)) {
            g_root = c.string();
            return true;
        }
    for (auto& c : candidates)
        if (fs::is_directory(c, ec)) {
            g_root = c.string();
            return true;
        }
    g_root.clear();
    return false;
}

const std::string& Root() { return g_root; }

std::string FilePath(const std::string& path) { return g_root + "/" + path + ".json"; }

// True says only that there is a document or a file, not that it parses; Load may still return
// null.
bool Exists(const std::string& path) {
    if (g_cache.count(path) || g_made.count(path)) return true;
    std::error_code ec;
    return !g_root.empty() && fs::is_regular_file(FilePath(path), ec);
}

// Load looks here first, so a provided document hides a file of the same path until Withdraw.
// Providing a path again frees the earlier document and ends pointers to it.
void Provide(const std::string& path, Json document) { g_made[path] = std::make_unique<Json>(std::move(document)); }

void Withdraw(const std::string& path) { g_made.erase(path); }

// The pointer stays owned by the cache. It is good until the document is dropped by SetRoot,
// ClearCache or Forget, or replaced or withdrawn if the game provided it, so callers should not
// keep it across those calls.
const Json* Load(const std::string& path) {
    if (auto made = g_made.find(path); made != g_made.end()) return made->second.get();
    auto it = g_cache.find(path);
    if (it != g_cache.end()) return it->second.get();
    if (g_failed.count(path)) return nullptr;
    const std::string file = path + ".json";
    std::string text, why;
    if (!ReadRegularFile(FilePath(path), kMaxFileBytes, text, &why)) {
        Report(file, "",
               why == "no such file" ? "file not found (looked in " + g_root + ")" : "cannot read it (" + why + ")");
        g_failed[path] = true;
        return nullptr;
    }
    JsonParseError error;
    std::optional<Json> parsed = ParseJsonText(text, &error);
    if (!parsed) {
        if (error.malformed)
            Report(file, LineColumn(text, error.offset > 0 ? error.offset - 1 : 0), "malformed JSON");
        else
            Report(file, "", error.problem);
        g_failed[path] = true;
        return nullptr;
    }
    // Each document has its own allocation, so its address holds while the map grows, even when
    // building one file loads further templates.
    auto j = std::make_unique<Json>(std::move(*parsed));
    const Json* raw = j.get();
    g_cache[path] = std::move(j);
    return raw;
}

void ClearCache() {
    g_cache.clear();
    g_failed.clear();
}

// Drops the remembered failure as well as the document, so the next Load reads the file again.
void Forget(const std::string& path) {
    g_cache.erase(path);
    g_failed.erase(path);
}

const std::vector<AssetError>& Errors() { return g_errors; }
void ClearErrors() { g_errors.clear(); }

namespace {

// The templates being built, outermost first (their file names), and the
// objects made so far by the instantiation under way.
struct BuildState {
    std::vector<std::string> templates;
    // Counts the objects of the instantiation's own file and of its templates together.
    int objects = 0;
    bool capReported = false;
    // Caps that refuse the whole tree (InstantiateWithin), with the count of
    // each component cap so far; null for an ordinary instantiation.
    const InstantiationCaps* caps = nullptr;
    // Runs in step with caps->components: counts[i] belongs to components[i].
    std::vector<int> counts;
    bool refused = false;
    // The context of the instantiation's own file, and the JSON pointer in it
    // of the template reference being built ("" while reading the file itself).
    LoadContext* own = nullptr;
    std::string entry;
};
BuildState g_build;

// One instantiation from its first object to its last; instantiations that
// start inside it (from an Awake) count on their own.
class InstantiationScope {
  public:
    // The state of an outer instantiation is set aside here and put back by the destructor, so the
    // scopes must nest. The fresh BuildState is needed because moving from the old one leaves its
    // plain numbers as they were.
    InstantiationScope(LoadContext& own, const InstantiationCaps* caps) : saved_(std::move(g_build)) {
        g_build = BuildState{};
        // The instantiation's own file is the first entry, so a chain of length 1 means that file
        // itself is being read, and a template naming it is caught as including itself.
        g_build.templates.push_back(own.file());
        g_build.own = &own;
        g_build.caps = caps;
        if (caps) g_build.counts.assign(caps->components.size(), 0);
    }
    ~InstantiationScope() { g_build = std::move(saved_); }
    InstantiationScope(const InstantiationScope&) = delete;
    InstantiationScope& operator=(const InstantiationScope&) = delete;

  private:
    BuildState saved_;
};

// Refuses the capped instantiation under way: one error line in its own
// file, at the object of that file that went past the cap.
void RefuseWhole(LoadContext& ctx, const std::string& problem) {
    // From here on MayCreateObject and MayAddComponent answer false at once, which winds up the
    // build without further cap errors.
    g_build.refused = true;
    std::string through;  // the templates from the file's reference down to the one too many
    // Starts at 1 because the error already names the own file. With a.json, b.json and c.json in
    // the chain the text is " (through 'b.json' -> 'c.json')".
    for (std::size_t i = 1; i < g_build.templates.size(); ++i)
        through += (i == 1 ? " (through '" : " -> '") + g_build.templates[i] + "'";
    if (!through.empty()) through += ")";
    g_build.own->Error(g_build.entry.empty() ? ctx.where : g_build.entry,
                       problem + through + "; the " + g_build.caps->whole + " is refused");
}

// Counts one more object; false (with one error line per instantiation)
// once the instantiation has made all it may.
bool MayCreateObject(LoadContext& ctx) {
    if (g_build.refused) return false;
    const int cap = g_build.caps ? g_build.caps->maxObjects : kMaxObjectsPerInstantiation;
    // Tested before counting: with a cap of 100 the hundredth object is made and the next one is
    // turned away.
    if (g_build.objects < cap) {
        ++g_build.objects;
        return true;
    }
    if (g_build.caps) {
        RefuseWhole(ctx, "more than " + std::to_string(cap) + " objects in one " + g_build.caps->whole);
    } else if (!g_build.capReported) {
        // An ordinary instantiation keeps what it has made. Its remaining objects each fail here,
        // and the flag keeps that to a single error.
        g_build.capReported = true;
        ctx.Error(ctx.where,
                  "more than " + std::to_string(cap) + " objects from one instantiation; the rest is left out");
    }
    return false;
}

// Counts a component of this type against the caps; false once one is past.
bool MayAddComponent(const std::string& type, LoadContext& ctx) {
    if (!g_build.caps) return true;
    if (g_build.refused) return false;
    const auto& caps = g_build.caps->components;
    // A type may be listed in several caps and counts towards each of them.
    for (std::size_t i = 0; i < caps.size(); ++i) {
        if (std::find(caps[i].types.begin(), caps[i].types.end(), type) == caps[i].types.end()) continue;
        // Counts first, then compares: with a max of 3, the fourth component makes the count 4 and
        // refuses the tree before that component is made.
        if (++g_build.counts[i] > caps[i].max) {
            RefuseWhole(ctx, "more than " + std::to_string(caps[i].max) + " " + caps[i].what + " in one " +
                                 g_build.caps->whole);
            return false;
        }
    }
    return true;
}

GameObject* Build(const Json& obj, Scene& scene, GameObject* parent, LoadContext& ctx, int depth);

// Only keys that are present change anything. Build uses this both for new objects and for
// template references, where the reference's values go over those the template has already set.
void ApplyTransformAndIdentity(const Json& obj, GameObject* go, LoadContext& ctx) {
    std::string base = ctx.where;
    auto field = [&](const char* k) { ctx.where = base + "/" + k; };
    if (auto it = obj.find("name"); it != obj.end()) {
        field("name");
        if (it->is_string())
            go->SetName(it->get<std::string>());
        else
            ctx.Error(ctx.where, "expected a string");
    }
    if (auto it = obj.find("tag"); it != obj.end()) {
        field("tag");
        if (it->is_string())
            go->SetTag(it->get<std::string>());
        else
            ctx.Error(ctx.where, "expected a string");
    }
    if (auto it = obj.find("layer"); it != obj.end()) {
        field("layer");
        if (it->is_string()) {
            int l = Layers::NameToLayer(it->get<std::string>());
            if (l < 0)
                ctx.Error(ctx.where, "unknown layer \"" + it->get<std::string>() + "\"");
            else
                go->SetLayer(l);
        } else if (it->is_number_integer()) {
            // The number goes through the int reader so that one too large for an int is an error
            // instead of wrapping into the range 0 to 31.
            int l = -1;
            if (FieldCodec<int>::Read(*it, l, ctx).empty() && l >= 0 && l < 32)
                go->SetLayer(l);
            else
                ctx.Error(ctx.where, "expected a layer name or a layer number from 0 to 31");
        } else {
            ctx.Error(ctx.where, "expected a layer name");
        }
    }
    if (auto it = obj.find("position"); it != obj.end()) {
        field("position");
        Vec3 p;
        std::string e = FieldCodec<Vec3>::Read(*it, p, ctx);
        if (e.empty())
            go->SetLocalPosition(p);
        else
            ctx.Error(ctx.where, e);
    }
    if (auto it = obj.find("rotation"); it != obj.end()) {
        field("rotation");
        float degrees = 0.0f;
        if (ReadFiniteFloat(*it, degrees))
            go->SetLocalRotation(degrees);
        else
            ctx.Error(ctx.where, "expected degrees (a finite number)");
    }
    if (auto it = obj.find("scale"); it != obj.end()) {
        field("scale");
        float uniform = 1.0f;
        if (it->is_number()) {
            if (ReadFiniteFloat(*it, uniform))
                go->SetLocalScale(uniform);
            else
                ctx.Error(ctx.where, "expected a finite scale");
        } else {
            // A pair is a flat scale: [2, 3] becomes (2, 3, 1). It is read as a Vec2 because the
            // Vec3 reader would take the missing z from a default Vec3 rather than 1.
            Vec3 s{1, 1, 1};
            Vec2 flat;
            if (it->is_array() && it->size() == 2 && FieldCodec<Vec2>::Read(*it, flat, ctx).empty())
                s = {flat.x, flat.y, 1.0f};
            else if (std::string e = FieldCodec<Vec3>::Read(*it, s, ctx); !e.empty())
                ctx.Error(ctx.where, e);
            go->SetLocalScale(s);
        }
    }
    if (auto it = obj.find("id"); it != obj.end()) {
        field("id");
        if (it->is_string()) {
            // The id goes into the context of the file being read. For a template reference that
            // is the outer file, so its references reach the template's root by this id but not
            // the ids inside the template.
            ctx.RegisterId(it->get<std::string>(), go);
            go->SetAssetId(it->get<std::string>());
        } else
            ctx.Error(ctx.where, "expected a string");
    }
    ctx.where = base;
}

// An entry that is malformed or of an unknown type is reported and skipped, and the others are
// still added. On a template reference these come on top of the template's own components.
void AddComponents(const Json& list, GameObject* go, LoadContext& ctx) {
    std::string base = ctx.where;
    if (!list.is_array()) {
        ctx.Error(base, "expected an array of components");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        ctx.where = base + "/" + std::to_string(i);
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Error(ctx.where, "a component needs a \"type\" name");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        const auto* entry = ComponentRegistry::Get().Find(type);
        if (!entry) {
            ctx.Error(ctx.where + "/type", "unknown component \"" + type + "\"");
            continue;
        }
        // Stops the whole list, not just this entry: false means the capped tree has been refused.
        if (!MayAddComponent(type, ctx)) return;
        auto comp = entry->make();
        // The object takes ownership; the raw pointer is kept to fill in the component once it is
        // attached.
        Component* raw = go->AddComponentPtr(std::move(comp));
        if (auto en = c.find("enabled"); en != c.end() && en->is_boolean() && !en->get<bool>()) raw->SetEnabled(false);
        ComponentRegistry::Get().ApplyFields(*entry, *raw, c, ctx);
    }
    ctx.where = base;
}

// Changes components that the object already has, mostly those a template brought; it never adds
// one. This is why Build calls it after AddComponents.
void ApplySets(const Json& sets, GameObject* go, LoadContext& ctx) {
    std::string base = ctx.where;
    if (!sets.is_object()) {
        ctx.Error(base, "expected {\"Component\": {fields}}");
        return;
    }
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        ctx.where = base + "/" + it.key();
        // "Child/Grandchild/Component": a component of a child, found by its path of names.
        const std::string& key = it.key();
        const std::size_t slash = key.rfind('/');
        // The last slash splits the path from the type: "Panel/Title/Text" looks for the child
        // "Panel/Title" and sets its Text component. A key with no slash means the object itself.
        const std::string type = slash == std::string::npos ? key : key.substr(slash + 1);
        GameObject* owner = go;
        if (slash != std::string::npos) {
            owner = go->Find(std::string_view(key).substr(0, slash));
            if (!owner) {
                ctx.Error(ctx.where, "the template has no child \"" + key.substr(0, slash) + "\"");
                continue;
            }
        }
        const auto* entry = ComponentRegistry::Get().Find(type);
        if (!entry) {
            ctx.Error(ctx.where, "unknown component \"" + type + "\"");
            continue;
        }
        Component* target = nullptr;
        // The first component of exactly this registered type gets the fields; later ones of the
        // same type cannot be reached by a set.
        for (auto& c : owner->components())
            if (ComponentRegistry::Get().NameOf(*c) == type) {
                target = c.get();
                break;
            }
        if (!target) {
            ctx.Error(ctx.where, "the template has no " + key);
            continue;
        }
        if (!it.value().is_object()) {
            ctx.Error(ctx.where, "expected an object of fields");
            continue;
        }
        ComponentRegistry::Get().ApplyFields(*entry, *target, it.value(), ctx);
    }
    ctx.where = base;
}

// Returns null only before an object has been made, so a failed call leaves nothing behind in the
// scene. Problems after that point are reported and the object is kept. For a template reference
// the order is the template in full, then the reference's transform, components, sets and
// children.
GameObject* Build(const Json& obj, Scene& scene, GameObject* parent, LoadContext& ctx, int depth) {
    // The root is at depth 0, and both a child and a step into a template add one, so 64 is the
    // deepest level built. This bounds the recursion for files that nest without repeating a
    // template.
    if (depth > 64) {
        ctx.Error(ctx.where, "objects nested too deep (a template that includes itself?)");
        return nullptr;
    }
    if (!obj.is_object()) {
        ctx.Error(ctx.where, "expected an object");
        return nullptr;
    }
    std::string base = ctx.where;
    GameObject* go = nullptr;
    if (auto pf = obj.find("prefab"); pf != obj.end()) {
        if (!pf->is_string()) {
            ctx.Error(base + "/prefab", "expected an asset path");
            return nullptr;
        }
        const std::string tplFile = pf->get<std::string>() + ".json";
        auto& chain = g_build.templates;
        // The chain holds only the templates now open, so using one template many times side by
        // side is fine. Only a template met again inside itself is refused: a -> b -> a.
        if (std::find(chain.begin(), chain.end(), tplFile) != chain.end()) {
            std::string path;
            for (const std::string& f : chain) path += "'" + f + "' -> ";
            ctx.Error(base + "/prefab", "template \"" + pf->get<std::string>() + "\" includes itself (" + path + "'" +
                                            tplFile + "'); left out");
            return nullptr;
        }
        const Json* tpl = Load(pf->get<std::string>());
        if (!tpl) {
            ctx.Error(base + "/prefab", "template \"" + pf->get<std::string>() + "\" could not be loaded");
            return nullptr;
        }
        // The template's own ids live in their own context.
        LoadContext inner(tplFile);
        const bool fromOwnFile = chain.size() == 1;
        // Set only at the outermost reference, so a cap passed deep inside nested templates is
        // still reported at the place in the own file that led there.
        if (fromOwnFile) g_build.entry = base;
        chain.push_back(tplFile);
        go = Build(*tpl, scene, parent, inner, depth + 1);
        // Popped even when the build failed; otherwise the next use of this template would look
        // like a template including itself.
        g_build.templates.pop_back();
        if (fromOwnFile) g_build.entry.clear();
        if (!go) return nullptr;
        // Must run while inner is alive, since it holds the template's ids and queued functions.
        // Running it here also settles the template's own references before the reference's
        // overrides below.
        inner.RunDeferred();
        ApplyTransformAndIdentity(obj, go, ctx);
    } else {
        // A template reference is not counted itself; its object is counted here when the
        // template's root is built.
        if (!MayCreateObject(ctx)) return nullptr;
        go = scene.CreateObject("GameObject", parent);
        ApplyTransformAndIdentity(obj, go, ctx);
    }
    if (auto it = obj.find("components"); it != obj.end()) {
        ctx.where = base + "/components";
        AddComponents(*it, go, ctx);
    }
    if (auto it = obj.find("set"); it != obj.end()) {
        ctx.where = base + "/set";
        ApplySets(*it, go, ctx);
    }
    if (auto it = obj.find("children"); it != obj.end()) {
        if (!it->is_array()) {
            ctx.Error(base + "/children", "expected an array");
        } else {
            // A child that cannot be built is left out and the next one is tried. Only a refused
            // tree ends the loop early.
            for (std::size_t i = 0; i < it->size() && !g_build.refused; ++i) {
                ctx.where = base + "/children/" + std::to_string(i);
                Build((*it)[i], scene, go, ctx, depth + 1);
            }
        }
    }
    ctx.where = base;
    // A reference's value wins over its template's, which was applied when the template was built.
    if (auto it = obj.find("active"); it != obj.end()) {
        if (it->is_boolean())
            go->SetActive(it->get<bool>());
        else
            ctx.Error(base + "/active", "expected true or false");
    }
    return go;
}

// Builds under an inactive holder so that Awake and OnEnable run only once
// every field and reference is in place, then moves the tree into place.
GameObject* BuildActivated(const Json& obj, Scene& scene, GameObject* parent, LoadContext& ctx, bool placeAt,
                           Vec3 position, float rotation, const InstantiationCaps* caps = nullptr) {
    GameObject* holder = scene.CreateObject("[loading]");
    holder->SetActive(false);
    GameObject* go = nullptr;
    bool refused = false;
    {
        InstantiationScope scope(ctx, caps);
        go = Build(obj, scene, holder, ctx, 0);
        // Read before the scope closes, because its destructor puts the previous state back.
        refused = g_build.refused;
    }
    if (refused) {
        // Never woken: nothing of it ran, and it goes with its holder.
        scene.DestroyImmediate(holder);
        return nullptr;
    }
    // Runs after the whole tree is built, so a reference may name an object that comes later in
    // the file, and before the move below, which can wake the tree.
    ctx.RunDeferred();
    if (go) {
        // The caller's position and rotation replace those of the file; the scale stays the
        // file's.
        if (placeAt) {
            go->SetLocalPosition(position);
            go->SetLocalRotation(rotation);
        }
        // The local values are saved and written back after the move, so the tree stands in its
        // new parent exactly as it was described, not as it stood under the holder.
        Vec3 lp = go->localPosition();
        float lr = go->localRotation();
        Vec3 ls = go->localScale();
        go->SetParent(parent, false);
        go->SetLocalPosition(lp);
        go->SetLocalRotation(lr);
        go->SetLocalScale(ls);
    }
    // Only after the tree has moved out, since the holder's children are destroyed with it.
    scene.DestroyImmediate(holder);
    return go;
}

}  // namespace

// The file name is used for error texts and as the first link of the template chain. Given with
// its ".json" ending, it lets a template that refers back to this document be recognised.
GameObject* InstantiateJson(const Json& obj, Scene& scene, GameObject* parent, const std::string& file) {
    LoadContext ctx(file);
    return BuildActivated(obj, scene, parent, ctx, false, {}, 0.0f);
}

GameObject* Instantiate(const std::string& path, GameObject* parent) {
    const Json* j = Load(path);
    if (!j) return nullptr;
    LoadContext ctx(path + ".json");
    return BuildActivated(*j, Engine::Get().scene(), parent, ctx, false, {}, 0.0f);
}

// Null means the document could not be loaded, its root could not be built or a cap was passed.
// The caps are used only during the call.
GameObject* InstantiateWithin(const std::string& path, const InstantiationCaps& caps, GameObject* parent) {
    const Json* j = Load(path);
    if (!j) return nullptr;
    LoadContext ctx(path + ".json");
    return BuildActivated(*j, Engine::Get().scene(), parent, ctx, false, {}, 0.0f, &caps);
}

GameObject* Instantiate(const std::string& path, Vec3 position, float rotation, GameObject* parent) {
    const Json* j = Load(path);
    if (!j) return nullptr;
    LoadContext ctx(path + ".json");
    // Built without a parent, so that the position and rotation are taken at the scene's root and
    // not relative to the parent. The parent is attached afterwards, when the tree has already
    // left its holder.
    GameObject* go = BuildActivated(*j, Engine::Get().scene(), nullptr, ctx, true, position, rotation);
    if (go && parent) go->SetParent(parent, true);
    return go;
}

// False means that the document is missing or has no "objects" array. Objects that fail to build
// are reported and left out, and the result is still true.
bool BuildScene(const std::string& path, Scene& scene) {
    const Json* j = Load(path);
    if (!j) return false;
    LoadContext ctx(path + ".json");
    if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
        ctx.Error("", "a scene needs an \"objects\" array");
        return false;
    }
    GameObject* holder = scene.CreateObject("[loading]");
    holder->SetActive(false);
    std::vector<GameObject*> roots;
    const Json& objs = (*j)["objects"];
    {
        // One scope covers the whole list, so the object cap counts all of the scene's objects
        // together and not each root by itself.
        InstantiationScope scope(ctx, nullptr);
        for (std::size_t i = 0; i < objs.size(); ++i) {
            ctx.where = "/objects/" + std::to_string(i);
            if (GameObject* go = Build(objs[i], scene, holder, ctx, 0)) roots.push_back(go);
        }
    }
    ctx.where.clear();
    // Waits until every root is built, so references can cross from one root to another in either
    // direction.
    ctx.RunDeferred();
    // Roots leave the holder in file order. All references are set by now, but while an early root
    // wakes, the later ones still sit under the inactive holder.
    for (GameObject* go : roots) {
        Vec3 lp = go->localPosition();
        float lr = go->localRotation();
        Vec3 ls = go->localScale();
        go->SetParent(nullptr, false);
        go->SetLocalPosition(lp);
        go->SetLocalRotation(lr);
        go->SetLocalScale(ls);
    }
    scene.DestroyImmediate(holder);
    return true;
}

}  // namespace Assets
}  // namespace ink
