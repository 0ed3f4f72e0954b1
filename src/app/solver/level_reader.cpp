#include "app/solver/level_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace game::solver {

using ink::Vec2;
using Json = nlohmann::json;

// --- boxes --------------------------------------------------------------------

void Bounds::Add(Vec2 p) {
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
}

void Bounds::Add(const Bounds& b) {
    if (b.empty()) return;
    Add(b.min);
    Add(b.max);
}

bool Bounds::Contains(Vec2 p, float margin) const {
    return p.x >= min.x - margin && p.x <= max.x + margin && p.y >= min.y - margin && p.y <= max.y + margin;
}

bool Playfield::Contains(Vec2 p, float margin) const {
    return p.x >= left + margin && p.x <= right - margin && p.y >= bottom + margin && p.y <= top - margin;
}

namespace {

Vec2 ToLocal(const ColliderBox& b, Vec2 p) { return ink::Rotate(p - b.centre, -b.angle); }

std::vector<Vec2> Corners(const ColliderBox& b) {
    const Vec2 h = b.half;
    std::vector<Vec2> c;
    for (Vec2 l : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        c.push_back(b.centre + ink::Rotate(l, b.angle));
    return c;
}

}  // namespace

bool ColliderBox::Contains(Vec2 p, float margin) const {
    if (circle) return ink::Distance(p, centre) <= half.x + margin;
    const Vec2 l = ToLocal(*this, p);
    return std::abs(l.x) <= half.x + margin && std::abs(l.y) <= half.y + margin;
}

bool ColliderBox::Crosses(Vec2 a, Vec2 b, float margin) const {
    if (circle) {
        const Vec2 ab = b - a;
        const float len2 = ab.LengthSquared();
        const float t = len2 > 1e-12f ? std::clamp(ink::Dot(centre - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return ink::Distance(a + ab * t, centre) <= half.x + margin;
    }
    // Slab test in the box's own frame.
    const Vec2 p = ToLocal(*this, a);
    const Vec2 d = ToLocal(*this, b) - p;
    const float hx = half.x + margin, hy = half.y + margin;
    float t0 = 0.0f, t1 = 1.0f;
    const float starts[2] = {p.x, p.y};
    const float dirs[2] = {d.x, d.y};
    const float halves[2] = {hx, hy};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(dirs[axis]) < 1e-9f) {
            if (std::abs(starts[axis]) > halves[axis]) return false;
            continue;
        }
        float ta = (-halves[axis] - starts[axis]) / dirs[axis];
        float tb = (halves[axis] - starts[axis]) / dirs[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

std::optional<float> ColliderBox::TopAt(float x) const {
    if (circle) {
        const float dx = x - centre.x;
        if (std::abs(dx) > half.x) return std::nullopt;
        return centre.y + std::sqrt(half.x * half.x - dx * dx);
    }
    const std::vector<Vec2> c = Corners(*this);
    std::optional<float> top;
    for (std::size_t i = 0; i < c.size(); ++i) {
        Vec2 a = c[i], b = c[(i + 1) % c.size()];
        if (a.x > b.x) std::swap(a, b);
        if (x < a.x || x > b.x) continue;
        const float y = b.x - a.x < 1e-6f ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        if (!top || y > *top) top = y;
    }
    return top;
}

const DogInfo* LevelInfo::DogById(const std::string& id) const {
    for (const DogInfo& d : dogs)
        if (d.id == id) return &d;
    return nullptr;
}

// --- reading the tree -----------------------------------------------------------

namespace {

// How far beyond the view's edge SetPosition puts its object.
constexpr float kEdgeMargin = 0.5f;

struct Transform {
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    Vec2 Apply(Vec2 local) const { return position + ink::Rotate({local.x * scale.x, local.y * scale.y}, rotation); }
};

Vec2 ReadVec2(const Json& j, Vec2 fallback) {
    if (j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number())
        return {j[0].get<float>(), j[1].get<float>()};
    if (j.is_number()) return {j.get<float>(), j.get<float>()};
    return fallback;
}

std::string ReadString(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

bool HasComponent(const Json& components, const char* type) {
    for (const Json& c : components)
        if (c.is_object() && ReadString(c, "type") == type) return true;
    return false;
}

class TreeReader {
  public:
    TreeReader(LevelInfo& info, const std::function<const Json*(const std::string&)>& loadPrefab,
               const std::set<std::string>& dogIds)
        : info_(info), loadPrefab_(loadPrefab), dogIds_(dogIds) {}

    void Walk(const Json& obj, const Transform& parent, bool parentMoving, bool parentTransient,
              const std::string& dogOwner, int depth) {
        if (!obj.is_object() || depth > 32) return;
        // A template instance: the template's tree with the instance's identity and transform.
        Json merged = obj;
        if (auto pf = obj.find("prefab"); pf != obj.end() && pf->is_string()) {
            const Json* tpl = loadPrefab_ ? loadPrefab_(pf->get<std::string>()) : nullptr;
            if (tpl && tpl->is_object()) {
                merged = *tpl;
                for (const char* key : {"name", "id", "tag", "layer", "position", "rotation", "scale", "active"})
                    if (obj.contains(key)) merged[key] = obj[key];
                for (const char* key : {"components", "children"}) {
                    if (!obj.contains(key) || !obj[key].is_array()) continue;
                    if (!merged.contains(key) || !merged[key].is_array()) merged[key] = Json::array();
                    for (const Json& e : obj[key]) merged[key].push_back(e);
                }
            }
        }
        if (merged.contains("active") && merged["active"].is_boolean() && !merged["active"].get<bool>()) return;
        // Per-component overrides of a template instance: {"set": {"Type": {field: value}}}.
        if (auto set = obj.find("set"); set != obj.end() && set->is_object() && merged.contains("components")) {
            for (Json& c : merged["components"]) {
                if (!c.is_object()) continue;
                auto fields = set->find(ReadString(c, "type"));
                if (fields == set->end() || !fields->is_object()) continue;
                for (auto it = fields->begin(); it != fields->end(); ++it) c[it.key()] = it.value();
            }
        }

        Transform xf;
        const Vec2 local = merged.contains("position") ? ReadVec2(merged["position"], {}) : Vec2{};
        xf.position = parent.Apply(local);
        xf.rotation =
            parent.rotation +
            (merged.contains("rotation") && merged["rotation"].is_number() ? merged["rotation"].get<float>() : 0.0f);
        const Vec2 s = merged.contains("scale") ? ReadVec2(merged["scale"], {1, 1}) : Vec2{1, 1};
        xf.scale = {parent.scale.x * s.x, parent.scale.y * s.y};

        for (const Json& c :
             merged.contains("components") && merged["components"].is_array() ? merged["components"] : Json::array()) {
            // SetPosition puts its object just beyond the left or right edge of the view when play loads.
            if (c.is_object() && ReadString(c, "type") == "SetPosition") {
                const float side = c.contains("side") && c["side"].is_number() ? c["side"].get<float>() : 1.0f;
                xf.position = {side * (Playfield{}.right + kEdgeMargin), 0.0f};
            }
        }

        const std::string name = ReadString(merged, "name");
        const std::string id = ReadString(merged, "id");
        const std::string tag = ReadString(merged, "tag");
        const std::string layer = ReadString(merged, "layer");
        const Json components =
            merged.contains("components") && merged["components"].is_array() ? merged["components"] : Json::array();

        std::string owner = dogOwner;
        if (!id.empty() && dogIds_.count(id)) {
            owner = id;
            DogInfo d;
            d.id = id;
            d.position = xf.position;
            info_.dogs.push_back(d);
        }
        const bool moving = parentMoving || [&] {
            for (const Json& c : components)
                if (c.is_object() && ReadString(c, "type") == "Rigidbody2D" && ReadString(c, "bodyType") != "Static")
                    return true;
            return false;
        }();
        const bool transient = parentTransient || HasComponent(components, "Forbid");
        const bool passable = HasComponent(components, "Target") || name.find("Drawing") != std::string::npos;

        if (HasComponent(components, "BeeCellular")) info_.hives.push_back({name, xf.position});

        for (const Json& c : components) {
            if (!c.is_object()) continue;
            const std::string type = ReadString(c, "type");
            Vec2 offset = c.contains("offset") ? ReadVec2(c["offset"], {}) : Vec2{};
            Vec2 half;
            bool circle = false;
            if (type == "BoxCollider2D") {
                half = (c.contains("size") ? ReadVec2(c["size"], {1, 1}) : Vec2{1, 1}) * 0.5f;
            } else if (type == "CircleCollider2D") {
                float r = c.contains("radius") && c["radius"].is_number() ? c["radius"].get<float>() : 0.5f;
                half = {r, r};
                circle = true;
            } else if (type == "PolygonCollider2D" || type == "EdgeCollider2D") {
                Bounds local;
                if (c.contains("points") && c["points"].is_array())
                    for (const Json& p : c["points"]) local.Add(ReadVec2(p, {}));
                if (local.empty()) continue;
                offset = offset + local.centre();
                half = {local.width() * 0.5f, local.height() * 0.5f};
            } else {
                continue;
            }
            ColliderBox box;
            box.centre = xf.Apply(offset);
            box.half = {half.x * std::abs(xf.scale.x), half.y * std::abs(xf.scale.y)};
            box.circle = circle;
            if (circle) box.half.x = box.half.y = std::max(box.half.x, box.half.y);
            box.angle = xf.rotation;
            box.trigger = c.contains("isTrigger") && c["isTrigger"].is_boolean() && c["isTrigger"].get<bool>();
            box.moving = moving;
            box.passable = passable;
            box.transient = transient;
            box.object = name;
            box.tag = tag;
            box.layer = layer;
            if (circle) {
                box.bounds.Add(box.centre - box.half);
                box.bounds.Add(box.centre + box.half);
            } else {
                for (Vec2 p : Corners(box)) box.bounds.Add(p);
            }
            if (!owner.empty()) {
                for (DogInfo& d : info_.dogs) {
                    if (d.id != owner) continue;
                    d.body.Add(box.bounds);
                    d.parts.push_back(box);
                }
            } else {
                info_.colliders.push_back(box);
            }
        }
        if (merged.contains("children") && merged["children"].is_array())
            for (const Json& child : merged["children"]) Walk(child, xf, moving, transient, owner, depth + 1);
    }

  private:
    LevelInfo& info_;
    const std::function<const Json*(const std::string&)>& loadPrefab_;
    const std::set<std::string>& dogIds_;
};

// The highest solid surface under the dog's feet.
void FindFloor(LevelInfo& info, DogInfo& dog) {
    if (dog.body.empty()) {
        dog.body.Add(dog.position - Vec2{0.6f, 0.55f});
        dog.body.Add(dog.position + Vec2{0.6f, 0.55f});
    }
    const float feet = dog.body.min.y;
    std::optional<float> best;
    for (const ColliderBox& c : info.colliders) {
        if (c.trigger || c.moving || c.transient) continue;
        const float xs[3] = {dog.body.min.x + 0.1f, dog.body.centre().x, dog.body.max.x - 0.1f};
        for (float x : xs) {
            std::optional<float> top = c.TopAt(x);
            if (!top || *top > feet + 0.08f) continue;
            if (!best || *top > *best) {
                best = top;
                dog.standsOn = c.object;
                dog.support = c.bounds;
            }
        }
    }
    dog.floor = best ? *best : feet;
}

}  // namespace

LevelInfo ParseLevel(const Json& root, const std::function<const Json*(const std::string&)>& loadPrefab) {
    LevelInfo info;
    std::set<std::string> dogIds;
    std::vector<std::string> dogOrder;
    if (root.contains("components") && root["components"].is_array()) {
        for (const Json& c : root["components"]) {
            if (!c.is_object() || ReadString(c, "type") != "Level") continue;
            if (c.contains("numberPointStar") && c["numberPointStar"].is_number_integer())
                info.numberPointStar = c["numberPointStar"].get<int>();
            if (c.contains("dogList") && c["dogList"].is_array()) {
                for (const Json& d : c["dogList"]) {
                    if (!d.is_string()) continue;
                    std::string ref = d.get<std::string>();
                    if (!ref.empty() && ref[0] == '@') ref = ref.substr(1);
                    dogIds.insert(ref);
                    dogOrder.push_back(ref);
                }
            }
        }
    }
    TreeReader reader(info, loadPrefab, dogIds);
    reader.Walk(root, Transform{}, false, false, "", 0);
    // The dogs in the order the level lists them.
    std::vector<DogInfo> ordered;
    for (const std::string& id : dogOrder)
        for (const DogInfo& d : info.dogs)
            if (d.id == id) ordered.push_back(d);
    info.dogs = std::move(ordered);
    for (DogInfo& d : info.dogs) FindFloor(info, d);
    return info;
}

void ParseLevelScene(const Json& scene, LevelInfo& info) {
    std::function<void(const Json&, Vec2, bool)> walk = [&](const Json& obj, Vec2 parent, bool ui) {
        if (!obj.is_object()) return;
        const Vec2 pos = parent + (obj.contains("position") ? ReadVec2(obj["position"], {}) : Vec2{});
        const bool onUi = ui || ReadString(obj, "layer") == "UIIgnorge";
        if (obj.contains("components") && obj["components"].is_array()) {
            for (const Json& c : obj["components"]) {
                if (!c.is_object()) continue;
                const std::string type = ReadString(c, "type");
                if (type == "UIManager" && c.contains("timerMax") && c["timerMax"].is_number())
                    info.levelTime = c["timerMax"].get<float>();
                if (onUi && type == "BoxCollider2D") {
                    const Vec2 half = (c.contains("size") ? ReadVec2(c["size"], {1, 1}) : Vec2{1, 1}) * 0.5f;
                    const Vec2 at = pos + (c.contains("offset") ? ReadVec2(c["offset"], {}) : Vec2{});
                    Bounds b;
                    b.Add(at - half);
                    b.Add(at + half);
                    info.interfaceAreas.push_back(b);
                }
            }
        }
        if (obj.contains("children") && obj["children"].is_array())
            for (const Json& child : obj["children"]) walk(child, pos, onUi);
    };
    if (scene.contains("objects") && scene["objects"].is_array())
        for (const Json& o : scene["objects"]) walk(o, {}, false);
}

std::string DefaultAssetsDir() {
#ifdef INK_SOURCE_ASSETS
    return INK_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

namespace {

std::optional<Json> ReadJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace

std::optional<LevelInfo> ReadLevel(const std::string& assetsDir, int level, std::string* error) {
    const std::string path = assetsDir + "/Levels/Level" + std::to_string(level) + ".json";
    std::optional<Json> root = ReadJsonFile(path);
    if (!root) {
        if (error) *error = "cannot read the level asset '" + path + "'";
        return std::nullopt;
    }
    std::map<std::string, std::optional<Json>> cache;
    auto loadPrefab = [&](const std::string& asset) -> const Json* {
        auto it = cache.find(asset);
        if (it == cache.end()) it = cache.emplace(asset, ReadJsonFile(assetsDir + "/" + asset + ".json")).first;
        return it->second ? &*it->second : nullptr;
    };
    LevelInfo info = ParseLevel(*root, loadPrefab);
    info.number = level;
    if (std::optional<Json> scene = ReadJsonFile(assetsDir + "/Scenes/Level.json")) ParseLevelScene(*scene, info);
    if (info.dogs.empty()) {
        if (error) *error = "level " + std::to_string(level) + " lists no dog";
        return std::nullopt;
    }
    return info;
}

}  // namespace game::solver
