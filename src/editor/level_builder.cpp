/*
 * Turns a SharedLevel into the JSON asset the game loads, and a shipped level's asset back into a
 * SharedLevel. BuildLevelAsset writes one object per piece: Ground and Slope spell out plain
 * shapes in full, while other pieces become template references with a few overrides.
 * SharedLevelOfShipped walks an asset with ShippedReader, which recognises pieces by the same
 * tags, materials, colours and override names the builder writes, so a change on one side has to
 * be matched on the other. PlaySharedLevel hands asset, clock and proof stroke to the game;
 * PlayShippedLevels takes them back.
 */
#include "editor/level_builder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/game_constant.h"
#include "hud/hint_drawing.h"
#include "level/game_controller.h"
#include "level/world_theme.h"
#include "platform/assets.h"

namespace game::editor {

using ink::Json;

namespace {

// Numbers as the level files write them: three decimals at most.
double R3(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
// Both numbers are rounded, so 1.23456 is written as 1.235.
Json Pair(float x, float y) { return Json::array({R3(x), R3(y)}); }

Json Sprite(const char* shape, float w, float h, const std::string& color, int order) {
    return {{"type", "SpriteRenderer"},  {"shape", shape},       {"size", Pair(w, h)}, {"color", color},
            {"sortingLayer", "Default"}, {"sortingOrder", order}};
}
// Works on its own copy of the sprite. A corner of 0 leaves the radius out altogether.
Json Outlined(Json sprite, float corner, float outline, const std::string& color) {
    if (corner > 0) sprite["cornerRadius"] = corner;
    sprite["outlineWidth"] = outline;
    sprite["outlineColor"] = color;
    return sprite;
}
// A null material leaves the key out. That absence carries meaning: ShippedReader takes an
// untagged box without a material for a bough.
Json BoxCollider(float w, float h, const char* material) {
    Json c = {{"type", "BoxCollider2D"}, {"size", Pair(w, h)}};
    if (material) c["material"] = material;
    return c;
}
// A rotation of 0 is left out, and the reader takes a missing one as 0.
Json Object(const std::string& name, ink::Vec2 at, float rotation = 0.0f) {
    Json o = {{"name", name}, {"position", Pair(at.x, at.y)}};
    if (rotation != 0.0f) o["rotation"] = R3(rotation);
    return o;
}
// Refers to a template by path instead of listing components. The id is what "@id" references
// elsewhere in the level point at, and the caller adds changes to the template's fields under
// "set".
Json Template(const char* path, const std::string& name, const std::string& id, const Piece& p) {
    Json o = {{"prefab", path}, {"id", id}, {"name", name}, {"position", Pair(p.position.x, p.position.y)}};
    if (p.rotation != 0.0f) o["rotation"] = R3(p.rotation);
    return o;
}

// The colours of a world's pieces, by name, with the meadow's as a fallback
// for a name the world does not give.
class Palette {
  public:
    explicit Palette(const WorldTheme& w) : colours_(w.palette) {}
    // Returns a copy and looks up with find, so asking for a missing name does not add it to the
    // map.
    std::string operator[](const std::string& key) const {
        auto it = colours_.find(key);
        return it != colours_.end() ? it->second : "#8D5A3B";
    }

  private:
    std::map<std::string, std::string> colours_;
};

// Builds the box-shaped pieces. Children are placed relative to the piece's centre, so they move
// and turn with it. The tag and the collider's material written here are what ShippedReader::Own
// later uses to tell the kinds apart.
Json Ground(const Piece& p, const std::string& name, const Palette& pal) {
    const float w = p.size.x, h = p.size.y;
    Json o = Object(name, p.position, p.rotation);
    o["layer"] = "Obstacle";
    Json kids = Json::array();
    switch (p.kind) {
        case PieceKind::Block: {
            o["components"] = {Outlined(Sprite("RoundedBox", w, h, pal["earth"], 0), 0.18f, 0.05f, pal["earth_dark"]),
                               BoxCollider(w, h, "GreenObstacle")};
            // Soil layers under the grass, inside the block.
            for (int i = 0; i < 3; ++i) {
                // The strips lie 0.75, 1.65 and 2.55 below the top, and each needs another 0.3 of
                // block beneath its centre. A block 2 high gets two: 1.65 + 0.3 still fits, 2.55 +
                // 0.3 does not. The width test keeps w - 0.36 positive.
                const float depth = 0.75f + 0.9f * static_cast<float>(i);
                if (depth + 0.3f > h || w < 0.6f) break;
                Json layer = Object("Layer" + std::to_string(i + 1), {0.0f, h / 2 - depth});
                layer["components"] = {Outlined(Sprite("RoundedBox", w - 0.36f, 0.12f + 0.05f * i, pal["strata"], 0),
                                                0.06f, 0.0f, pal["strata"])};
                kids.push_back(layer);
            }
            // The strip is 0.32 tall with its centre 0.12 below the edge, so it reaches 0.04 above
            // the block and 0.28 into it. Its width overhangs by 0.04 on either side.
            Json grass = Object("Grass", {0.0f, h / 2 - 0.12f});
            grass["components"] = {
                Outlined(Sprite("RoundedBox", w + 0.08f, 0.32f, pal["grass"], 1), 0.14f, 0.04f, pal["grass_dark"])};
            kids.push_back(grass);
            break;
        }
        // A post has the same material as a block. Only its stone colour lets the reader tell the
        // two apart.
        case PieceKind::Post:
            o["components"] = {Outlined(Sprite("RoundedBox", w, h, pal["stone"], 2), 0.12f, 0.05f, pal["stone_dark"]),
                               BoxCollider(w, h, "GreenObstacle")};
            break;
        // The yellow material marks a ledge for the reader.
        case PieceKind::Ledge:
            o["components"] = {Outlined(Sprite("RoundedBox", w, h, pal["plank"], 2), 0.1f, 0.05f, pal["plank_dark"]),
                               BoxCollider(w, h, "YellowObstacle")};
            break;
        case PieceKind::Bough:
            o["components"] = {Outlined(Sprite("RoundedBox", w, h, pal["bark"], 2), 0.12f, 0.05f, pal["bark_dark"]),
                               BoxCollider(w, h, nullptr)};
            break;
        case PieceKind::Lava:
        case PieceKind::Water: {
            const bool lava = p.kind == PieceKind::Lava;
            // The tag identifies these pieces when they are read back. They have no material, so
            // without it they would pass for boughs.
            o["tag"] = lava ? "Lava" : "Water";
            o["components"] = {Outlined(Sprite("RoundedBox", w, h, lava ? pal["lava"] : pal["water"] + "E6", 3), 0.1f,
                                        0.0f, pal["water"]),
                               BoxCollider(w, h, nullptr)};
            // Bubbles on lava, waves on water, along the top.
            const int n = std::clamp(static_cast<int>(w / (lava ? 0.7f : 0.6f)), 2, 24);
            for (int i = 0; i < n; ++i) {
                // The width is cut into n equal slots with one bit in the middle of each. Lava 3.2
                // wide gets 4 bubbles, at -1.2, -0.4, 0.4 and 1.2.
                const float x = -w / 2 + (static_cast<float>(i) + 0.5f) * w / static_cast<float>(n);
                Json bit = Object(lava ? "Bubble" : "Wave", {x, lava ? h / 2 - 0.25f - 0.1f * (i % 2) : h / 2 - 0.06f});
                // Cycles through 0.12, 0.18 and 0.24 by index instead of at random, so the same
                // piece builds the same asset every time. Waves do not use it.
                const float r = 0.12f + 0.06f * static_cast<float>((i * 7) % 3);
                bit["components"] = {
                    lava ? Sprite("Circle", 2 * r, 2 * r, pal["lava_glow"], 4)
                         : Sprite("Ellipse", w / static_cast<float>(n) * 0.9f, 0.16f, pal["water_light"], 4)};
                kids.push_back(bit);
            }
            break;
        }
        case PieceKind::Spikes: {
            // A row of steel teeth about 0.4 wide and 0.45 tall on the
            // piece's foot; what hurts is the lower four fifths of them.
            constexpr float kTall = 0.45f;
            // A set flag turns the teeth downwards. The piece's position is the line of their
            // feet, not their middle, and its height is not used.
            const float sign = p.flag ? -1.0f : 1.0f;
            o["tag"] = "Spike";
            Json collider = BoxCollider(w, kTall * 0.8f, nullptr);
            // Half the collider's height of 0.36, so the box starts exactly at the foot line. The
            // reader recovers the flag from the sign of this offset.
            collider["offset"] = Pair(0.0f, sign * kTall * 0.4f);
            o["components"] = {collider};
            // The teeth are stretched or squeezed to fill the width exactly: at 1.5 wide, 3.75
            // rounds to 4 teeth of 0.375.
            const int n = std::clamp(static_cast<int>(std::lround(w / 0.4f)), 1, 50);
            const float tooth = w / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                const float x = -w / 2 + (static_cast<float>(i) + 0.5f) * tooth;
                Json s = Object("Spike", {0.0f, 0.0f});
                Json sprite = Outlined(Sprite("Polygon", 1, 1, pal["spike"], 3), 0.0f, 0.03f, pal["spike_dark"]);
                Json a = Pair(x - tooth / 2, 0.0f), b = Pair(x + tooth / 2, 0.0f), c = Pair(x, sign * kTall);
                // Pointing the tip down would reverse the direction of the corners. Swapping the
                // two feet keeps them counter-clockwise in both cases.
                sprite["points"] = p.flag ? Json::array({b, a, c}) : Json::array({a, b, c});
                s["components"] = {sprite};
                kids.push_back(s);
            }
            break;
        }
        default:
            break;
    }
    if (!kids.empty()) o["children"] = kids;
    return o;
}

// Writes the same corner list to the picture and to the collider, so what is seen is what is hit.
// Corners are relative to the piece's position.
Json Slope(const Piece& p, const Palette& pal) {
    Json o = Object("Slope", p.position, p.rotation);
    o["layer"] = "Obstacle";
    Json points = Json::array();
    for (ink::Vec2 c : p.points) points.push_back(Pair(c.x, c.y));
    Json sprite = Outlined(Sprite("Polygon", 1, 1, pal["earth"], 0), 0.0f, 0.05f, pal["earth_dark"]);
    sprite["points"] = points;
    o["components"] = {sprite, {{"type", "PolygonCollider2D"}, {"points", points}, {"material", "GreenObstacle"}}};
    // Grass along every edge that faces the sky (its outward side up), as on
    // the shipped hills; the outline runs either way round.
    float area = 0.0f;
    // Sums the cross products of neighbouring corners, which gives twice the signed area. Only the
    // sign matters: positive means counter-clockwise. Corners (0,0), (4,0), (4,2) give 8.
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const ink::Vec2 a = p.points[i], b = p.points[(i + 1) % p.points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    Json kids = Json::array();
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const ink::Vec2 a = p.points[i], b = p.points[(i + 1) % p.points.size()];
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        // Skips edges too short to show grass. This also keeps two equal corners from causing a
        // division by zero below.
        if (length < 0.2f) continue;
        // The outward normal: to the right of the edge when the corners run clockwise.
        const float nx = (area > 0 ? dy : -dy) / length, ny = (area > 0 ? -dx : dx) / length;
        // Leaves out edges steeper than 60 degrees, and those facing down. In the triangle (0,0),
        // (4,0), (4,2) only the long edge passes, with ny about 0.89; the bottom has -1 and the
        // side 0.
        if (ny < 0.5f) continue;
        const float angle = std::atan2(dy, dx) * 180.0f / 3.14159265f;
        // The strip is centred on the edge and sunk 0.1 into the hill. An edge running right to
        // left would put the strip upside down, so its angle is turned by half a circle: about
        // -153.4 degrees becomes 26.6.
        Json grass = Object("Grass", {(a.x + b.x) / 2 - nx * 0.1f, (a.y + b.y) / 2 - ny * 0.1f},
                            std::abs(angle) > 90.0f ? angle - std::copysign(180.0f, angle) : angle);
        grass["components"] = {
            Outlined(Sprite("RoundedBox", length + 0.06f, 0.3f, pal["grass"], 1), 0.14f, 0.04f, pal["grass_dark"])};
        kids.push_back(grass);
    }
    if (!kids.empty()) o["children"] = kids;
    return o;
}

// The backdrop of a world: the one its first level shows (sky, sun or moon,
// far and near layers), else its sky alone.
Json Backdrop(const WorldTheme& world) {
    if (const Json* first = ink::Assets::Load(GameConstant::LevelAssetPath(world.firstLevel)))
        if (auto kids = first->find("children"); kids != first->end() && kids->is_array())
            for (const Json& k : *kids)
                if (k.is_object() && k.value("name", "") == "Backdrop") return k;
    Json sky = Object("Backdrop", {0, 0});
    sky["components"] = {Sprite("Box", 14.0f, 18.0f, "#8FD3FF", 0)};
    // Sprite() writes the "Default" layer, where the sky would share a layer with the pieces.
    sky["components"][0]["sortingLayer"] = "Background";
    return sky;
}

}  // namespace

// Fails only when the world index is out of range; `why` may be null. The clock and the proof
// stroke are not part of the asset: PlaySharedLevel passes them on separately.
std::optional<Json> BuildLevelAsset(const SharedLevel& level, std::string* why) {
    const std::vector<WorldTheme> worlds = WorldTheme::All();
    if (level.world < 0 || level.world >= static_cast<int>(worlds.size())) {
        if (why) *why = "the level's world is not one of the game's";
        return std::nullopt;
    }
    const WorldTheme& world = worlds[static_cast<std::size_t>(level.world)];
    const Palette pal(world);
    // The backdrop is the first child and has no piece number, so piece ids do not depend on it.
    Json children = Json::array({Backdrop(world)});
    Json dogs = Json::array(), bombs = Json::array(), balls = Json::array(), boxes = Json::array(),
         fans = Json::array();
    for (std::size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        // Ids count from 1 while piece indices count from 0: the piece at index 2 is "p3". Balloon
        // links below rely on this same rule.
        const std::string id = "p" + std::to_string(i + 1);
        const std::string ref = "@" + id;
        Json o;
        switch (p.kind) {
            case PieceKind::Dog:
                o = Template("Prefabs/Dog", "Dog", id, p);
                dogs.push_back(ref);
                break;
            case PieceKind::Hive:
                o = Template("Prefabs/Hive", "Hive", id, p);
                // A key under "set" names a child and its component, here the branch the hive
                // hangs from, which takes the world's bark colours.
                o["set"] = {{"Branch/SpriteRenderer", {{"color", pal["bark"]}, {"outlineColor", pal["bark_dark"]}}}};
                break;
            case PieceKind::Block:
            case PieceKind::Post:
            case PieceKind::Ledge:
            case PieceKind::Bough:
            case PieceKind::Lava:
            case PieceKind::Water:
            case PieceKind::Spikes: {
                // A kind added to the cases above also needs a name here, because at() throws for
                // a missing key.
                static const std::map<PieceKind, const char*> names = {
                    {PieceKind::Block, "Ground"}, {PieceKind::Post, "Post"}, {PieceKind::Ledge, "Ledge"},
                    {PieceKind::Bough, "Bough"},  {PieceKind::Lava, "Lava"}, {PieceKind::Water, "Water"},
                    {PieceKind::Spikes, "Spikes"}};
                o = Ground(p, names.at(p.kind), pal);
                // Plain shapes need an id too, since a balloon may be linked to them.
                o["id"] = id;
                break;
            }
            case PieceKind::Slope:
                o = Slope(p, pal);
                o["id"] = id;
                break;
            case PieceKind::Bomb:
                o = Template("Prefabs/Bomb", "Bomb", id, p);
                // A duration of 0 leaves the template's own in force.
                if (p.param > 0) o["set"] = {{"BombController", {{"_duration", R3(p.param)}}}};
                bombs.push_back(ref);
                break;
            case PieceKind::Spider:
                o = Template("Prefabs/Spider", "Spider", id, p);
                // Written even when it is 0, because the reader refuses a spider without it.
                o["set"] = {{"Spider", {{"limitY", R3(p.param)}}}};
                // Has to follow the assignment above, which replaces the whole "set" object.
                if (p.param2 > 0) o["set"]["Thread/HangingThread"] = {{"length", R3(p.param2)}};
                break;
            case PieceKind::Balloon:
                o = Template("Prefabs/Balloon", "Balloon", id, p);
                // A negative link means the balloon holds nothing. Because ids follow from the
                // index alone, the linked piece may come later in the list: link 4 is written as
                // "@p5".
                if (p.link >= 0)
                    o["set"] = {{"BalloonController", {{"points", Json::array({"@p" + std::to_string(p.link + 1)})}}}};
                break;
            case PieceKind::Ball:
                o = Template("Prefabs/Ball", "ThroneBall", id, p);
                balls.push_back(ref);
                break;
            case PieceKind::Crate:
                o = Template("Prefabs/Box", "Box", id, p);
                boxes.push_back(ref);
                break;
            case PieceKind::Glass:
                o = Template("Prefabs/Glass", "Glass", id, p);
                // Only the width is scaled. A width of 1, or one that is not positive, keeps the
                // template's size.
                if (p.param > 0 && p.param != 1.0f) o["scale"] = Pair(p.param, 1.0f);
                break;
            case PieceKind::Fan:
                o = Template("Prefabs/Fan", "Fan", id, p);
                fans.push_back(ref);
                break;
            case PieceKind::EdgeWall:
                o = Template("Prefabs/EdgeBlock", p.flag ? "EdgeRight" : "EdgeLeft", id, p);
                // The flag picks the right-hand edge (1) over the left-hand one (-1), and the
                // reader takes the sign back as the flag.
                o["set"] = {{"SetPosition", {{"side", p.flag ? 1.0 : -1.0}}}};
                break;
            case PieceKind::Rope:
                o = Template("Prefabs/Rope", "Rope", id, p);
                o["set"] = {{"Beam/SpriteRenderer", {{"color", pal["bark"]}, {"outlineColor", pal["bark_dark"]}}}};
                if (p.flag) o["set"]["HangingRope"] = {{"counterRotate", true}};
                break;
            case PieceKind::Wheel:
                o = Template("Prefabs/Wheel", "Wheel", id, p);
                break;
        }
        children.push_back(o);
    }
    // The lists hold "@id" references to children of this same object, not copies of them. A list
    // with no pieces is still written, as an empty array.
    Json root = {{"name", "SharedLevel"},
                 {"position", Json::array({0, 0})},
                 {"components",
                  {{{"type", "Level"},
                    {"numberPointStar", level.budget},
                    {"dogList", dogs},
                    {"Bombs", bombs},
                    {"Balls", balls},
                    {"Boxs", boxes},
                    {"WindZones", fans}},
                   {{"type", "LevelWorld"}, {"path", world.path}}}},
                 {"children", children}};
    return root;
}

namespace {

// Falls back as a whole: one bad number discards both. Entries after the second are ignored.
ink::Vec2 ReadPair(const Json& j, ink::Vec2 fallback = {0, 0}) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

// Gives the first component of that type. The pointer leads into `o` and is valid only as long as
// `o` is.
const Json* ComponentOf(const Json& o, const std::string& type) {
    if (auto c = o.find("components"); c != o.end() && c->is_array())
        for (const Json& k : *c)
            if (k.is_object() && k.value("type", "") == type) return &k;
    return nullptr;
}

// The value a template reference sets: set[path][field].
const Json* SetValue(const Json& o, const char* path, const char* field) {
    // The path is looked up as one whole key, slash included; it is not followed step by step.
    auto set = o.find("set");
    if (set == o.end() || !set->is_object()) return nullptr;
    auto comp = set->find(path);
    if (comp == set->end() || !comp->is_object()) return nullptr;
    auto v = comp->find(field);
    return v == comp->end() ? nullptr : &*v;
}

// Gathers the pieces of one shipped level. `stone` must be set before Own() runs, and `problem`
// has to be checked after each object: once it holds text, the level cannot be shared. Balloon
// links stay as text until all pieces have been read, because a balloon may name a later one.
struct ShippedReader {
    SharedLevel level;
    std::string stone;  // the world's stone colour: a green box drawn in it is a post
    std::map<std::string, int> pieceOfId;
    std::vector<std::pair<int, std::string>> balloonLinks;  // piece, "@id" it holds
    std::string problem;

    void Add(Piece p, const Json& o) {
        // The size before the push is the index the new piece is about to get.
        if (auto id = o.find("id"); id != o.end() && id->is_string())
            pieceOfId[id->get<std::string>()] = static_cast<int>(level.pieces.size());
        level.pieces.push_back(std::move(p));
    }

    void Template(const Json& o) {
        static const std::map<std::string, PieceKind> kinds = {
            {"Prefabs/Dog", PieceKind::Dog},         {"Prefabs/Hive", PieceKind::Hive},
            {"Prefabs/Bomb", PieceKind::Bomb},       {"Prefabs/Spider", PieceKind::Spider},
            {"Prefabs/Balloon", PieceKind::Balloon}, {"Prefabs/Ball", PieceKind::Ball},
            {"Prefabs/Box", PieceKind::Crate},       {"Prefabs/Glass", PieceKind::Glass},
            {"Prefabs/Fan", PieceKind::Fan},         {"Prefabs/EdgeBlock", PieceKind::EdgeWall},
            {"Prefabs/Rope", PieceKind::Rope},       {"Prefabs/Wheel", PieceKind::Wheel}};
        const std::string path = o.value("prefab", "");
        if (path == "Prefabs/Guide") return;  // the first levels' drawing lesson: no piece of the level
        auto kind = kinds.find(path);
        if (kind == kinds.end()) {
            // An unknown template stops the whole level, since leaving it out would silently
            // change how the level plays.
            problem = "it holds a template no piece stands for (" + path + ")";
            return;
        }
        Piece p;
        p.kind = kind->second;
        p.position = ReadPair(o.value("position", Json()));
        p.rotation = o.value("rotation", 0.0f);
        // The overrides are read without asking for the kind: each is stored under a component
        // name of its own, so the lookups for other kinds find nothing.
        if (const Json* v = SetValue(o, "BombController", "_duration"); v && v->is_number()) p.param = v->get<float>();
        if (const Json* v = SetValue(o, "Spider", "limitY"); v && v->is_number()) p.param = v->get<float>();
        if (const Json* v = SetValue(o, "Thread/HangingThread", "length"); v && v->is_number())
            p.param2 = v->get<float>();
        if (const Json* v = SetValue(o, "SetPosition", "side"); v && v->is_number()) p.flag = v->get<float>() > 0;
        if (const Json* v = SetValue(o, "HangingRope", "counterRotate"); v && v->is_boolean()) p.flag = v->get<bool>();
        // An unscaled glass reads as 1, which the builder then leaves out again.
        if (p.kind == PieceKind::Glass) p.param = ReadPair(o.value("scale", Json()), {1, 1}).x;
        if (p.kind == PieceKind::Spider && !SetValue(o, "Spider", "limitY")) {
            problem = "its spider has no lowest point";
            return;
        }
        if (const Json* v = SetValue(o, "BalloonController", "points"); v && v->is_array() && !v->empty()) {
            // A piece has room for a single link, so a balloon tied to several cannot be
            // expressed. An empty list is fine and means no link.
            if (v->size() != 1 || !(*v)[0].is_string()) {
                problem = "a balloon holds more than one piece";
                return;
            }
            // Add() has not run yet, so the current size is this balloon's own index.
            balloonLinks.push_back({static_cast<int>(level.pieces.size()), (*v)[0].get<std::string>()});
        }
        Add(p, o);
    }

    // An object of the level's own (not a template): a piece for each of it
    // and its children that has a collider; pictures alone are scenery.
    void Own(const Json& o, ink::Vec2 origin) {
        // Positions add up down the tree: a child at (0.5, 0) of a parent at (2, 1) stands at
        // (2.5, 1).
        const ink::Vec2 at = origin + ReadPair(o.value("position", Json()));
        const float rotation = o.value("rotation", 0.0f);
        const std::string tag = o.value("tag", "");
        if (const Json* poly = ComponentOf(o, "PolygonCollider2D")) {
            Piece p;
            p.kind = PieceKind::Slope;
            p.position = at;
            p.rotation = rotation;
            // The corners come from the collider, not from the picture.
            for (const Json& c : poly->value("points", Json::array())) p.points.push_back(ReadPair(c));
            Add(p, o);
        } else if (const Json* box = ComponentOf(o, "BoxCollider2D")) {
            Piece p;
            const ink::Vec2 size = ReadPair(box->value("size", Json()), {1, 1});
            const ink::Vec2 offset = ReadPair(box->value("offset", Json()));
            const std::string material = box->value("material", "");
            const Json* sprite = ComponentOf(o, "SpriteRenderer");
            p.rotation = rotation;
            p.size = size;
            if (tag == "Spike") {
                p.kind = PieceKind::Spikes;
                // The position of spikes is already their foot line, so the collider's offset is
                // not added. Only its sign is used, for teeth that point down.
                p.position = at;
                p.flag = offset.y < 0;
            } else {
                // The order of the tests matters. Lava and water go first because they have no
                // material and would otherwise end up as boughs. A box with any other material is
                // a post when drawn in the world's stone colour and a block when not.
                p.kind = tag == "Lava"                                   ? PieceKind::Lava
                         : tag == "Water"                                ? PieceKind::Water
                         : material == "YellowObstacle"                  ? PieceKind::Ledge
                         : material.empty()                              ? PieceKind::Bough
                         : sprite && sprite->value("color", "") == stone ? PieceKind::Post
                                                                         : PieceKind::Block;
                // The collider's centre (offset along the object's turn).
                const float a = rotation * 3.14159265f / 180.0f;
                p.position = at + ink::Vec2{offset.x * std::cos(a) - offset.y * std::sin(a),
                                            offset.x * std::sin(a) + offset.y * std::cos(a)};
            }
            Add(p, o);
        }
        if (auto kids = o.find("children"); kids != o.end() && kids->is_array()) {
            // Child positions are only added, never turned, so the pieces of a turned group would
            // land in the wrong place. An object with a box collider of its own is exempt.
            if (rotation != 0.0f && !kids->empty() && (ComponentOf(o, "BoxCollider2D") == nullptr)) {
                problem = "it holds a turned group of pieces";
                return;
            }
            for (const Json& k : *kids)
                if (k.is_object() && !k.contains("prefab")) Own(k, at);
        }
    }
};

}  // namespace

// Reads the budget, world and clock first, then the pieces, then the balloon links and the hint
// stroke. The first thing that cannot be expressed ends the attempt, with the reason in `why` if
// it is given.
std::optional<SharedLevel> SharedLevelOfShipped(int levelNumber, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<SharedLevel> {
        if (why) *why = "level " + std::to_string(levelNumber) + " cannot be shared: " + reason;
        return std::nullopt;
    };
    const Json* asset = ink::Assets::Load(GameConstant::LevelAssetPath(levelNumber));
    if (!asset || !asset->is_object()) return fail("its asset cannot be read");
    ShippedReader reader;
    const Json* root = ComponentOf(*asset, "Level");
    const Json* world = ComponentOf(*asset, "LevelWorld");
    if (!root || !world) return fail("its asset has no Level or no world");
    reader.level.budget = root->value("numberPointStar", 90);
    const std::string worldPath = world->value("path", "");
    const std::vector<WorldTheme> worlds = WorldTheme::All();
    auto w = std::find_if(worlds.begin(), worlds.end(), [&](const WorldTheme& t) { return t.path == worldPath; });
    if (w == worlds.end()) return fail("its world is not in the list of worlds");
    // A level stores its world as a position in WorldTheme::All(), and BuildLevelAsset looks it up
    // the same way, so reordering that list changes the world of levels already shared.
    reader.level.world = static_cast<int>(w - worlds.begin());
    if (auto s = w->palette.find("stone"); s != w->palette.end()) reader.stone = s->second;
    // The clock belongs to the level scene, not to the level's asset. Without a numeric "timerMax"
    // on a UIManager the SharedLevel keeps its initial clock.
    if (const Json* scene = ink::Assets::Load("Scenes/Level"))
        for (const Json& o : scene->value("objects", Json::array()))
            for (const Json& c : o.is_object() ? o.value("components", Json::array()) : Json::array())
                if (c.is_object() && c.value("type", "") == "UIManager" && c.value("timerMax", Json()).is_number())
                    reader.level.clockSeconds = c["timerMax"].get<float>();
    for (const Json& o : asset->value("children", Json::array())) {
        // The backdrop is not a piece: the builder finds it again from the world.
        if (!o.is_object() || o.value("name", "") == "Backdrop") continue;
        if (o.contains("prefab"))
            reader.Template(o);
        else
            reader.Own(o, {0, 0});
        if (!reader.problem.empty()) return fail(reader.problem);
    }
    for (auto& [balloon, ref] : reader.balloonLinks) {
        // Drops the leading "@", so "@p3" looks for "p3". The length is tested because substr(1)
        // throws on an empty string.
        auto it = reader.pieceOfId.find(ref.size() > 1 ? ref.substr(1) : "");
        if (it == reader.pieceOfId.end()) return fail("a balloon holds " + ref + ", which is no piece");
        reader.level.pieces[static_cast<std::size_t>(balloon)].link = it->second;
    }
    reader.level.proof = HintDrawing::StrokeOfLevel(levelNumber);
    // The hint stroke travels along as the level's proof, and a line needs at least two points.
    if (reader.level.proof.size() < 2) return fail("it has no hint stroke");
    return reader.level;
}

namespace {
// The proof stroke of the shared level being played; empty while shipped levels are. PlayedProof()
// returns a reference to it, so its contents change when another level is set up.
std::vector<ink::Vec2> g_playedProof;
}  // namespace

const std::vector<ink::Vec2>& PlayedProof() { return g_playedProof; }

bool PlaySharedLevel(const SharedLevel& level, std::string* why) {
    // The asset is built before anything is changed, so a level that fails leaves the current
    // setup as it was.
    std::optional<Json> asset = BuildLevelAsset(level, why);
    if (!asset) return false;
    ink::Assets::Provide(kSharedLevelAsset, std::move(*asset));
    GameController::playAsset = kSharedLevelAsset;
    GameController::playClockSeconds = level.clockSeconds;
    g_playedProof = level.proof;
    return true;
}

// Undoes PlaySharedLevel. The controller's asset name is cleared before the asset is withdrawn, so
// it does not name one that is gone.
void PlayShippedLevels() {
    GameController::playAsset.clear();
    GameController::playClockSeconds = 0.0f;
    g_playedProof.clear();
    ink::Assets::Withdraw(kSharedLevelAsset);
}

}  // namespace game::editor
