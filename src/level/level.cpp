/*
 * Instantiates a level within fixed object limits and refuses one that cannot be played.
 * InstantiatePlayable builds the object tree under Caps, then checks the root's Level, its ink
 * budget and its dogs in that order, stopping at the first failure. PointerOf reads the same asset
 * as JSON so that a report can name the spot in the file.
 */
#include "level/level.h"

#include <nlohmann/json.hpp>

#include "level/bomb_controller.h"
#include "level/dog_controller.h"
#include "level/wind_zone.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace game {

INK_COMPONENT(Level, "Level") {
    r.Field("numberPointStar", &Level::numberPointStar);
    r.Field("dogList", &Level::dogList);
    r.Field("Bombs", &Level::Bombs);
    r.Field("Balls", &Level::Balls);
    r.Field("Boxs", &Level::Boxs);
    r.Field("WindZones", &Level::WindZones);
}

namespace {

// The JSON pointer of the root's Level component in the level's file, with
// `field` when the file sets it ("" when the root is a template reference).
std::string PointerOf(const std::string& path, const char* field) {
    // The index counts every component, not just Level ones. With Level third in the array and the
    // field set, the result is "/components/2/numberPointStar"; with the field absent it is
    // "/components/2".
    const ink::Json* root = ink::Assets::Load(path);
    if (!root || !root->is_object()) return "";
    auto comps = root->find("components");
    if (comps == root->end() || !comps->is_array()) return "";
    for (std::size_t i = 0; i < comps->size(); ++i) {
        const ink::Json& c = (*comps)[i];
        if (!c.is_object() || c.value("type", std::string()) != "Level") continue;
        const std::string at = "/components/" + std::to_string(i);
        return c.contains(field) ? at + "/" + field : at;
    }
    return "";
}

}  // namespace

const ink::Assets::InstantiationCaps& Level::Caps() {
    static const ink::Assets::InstantiationCaps caps{
        "level",
        kMaxObjects,
        {
            {{"BeeCellular"}, kMaxHives, "hives"},
            {{"BeeController"}, kMaxBees, "bees"},
            {{"Rigidbody2D"}, kMaxBodies, "rigid bodies"},
            {{"BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "EdgeCollider2D"}, kMaxColliders, "colliders"},
            {{"TargetJoint2D"}, kMaxJoints, "joints"},
        },
    };
    return caps;
}

Level* Level::InstantiatePlayable(const std::string& path) {
    ink::GameObject* root = ink::Assets::InstantiateWithin(path, Caps());
    if (!root) return nullptr;
    ink::LoadContext report(path + ".json");
    Level* level = root->GetComponent<Level>();
    if (!level) {
        report.Error("", "the level's root object has no Level component to play; the level is refused");
    } else if (level->numberPointStar < 1) {
        report.Error(PointerOf(path, "numberPointStar"), "an ink budget (numberPointStar) of " +
                                                             std::to_string(level->numberPointStar) +
                                                             " points; it needs at least 1; the level is refused");
        level = nullptr;
    } else {
        // Null entries and objects without a DogController are passed over; one valid dog is
        // enough.
        bool anyDog = false;
        for (const auto& dog : level->dogList)
            if (dog && dog->GetComponent<DogController>()) anyDog = true;
        if (!anyDog) {
            report.Error(PointerOf(path, "dogList"),
                         "no dog to shield (dogList names no object with a DogController); the level is refused");
            level = nullptr;
        }
    }
    // Each refusal above leaves level null, so the objects already instantiated are destroyed here
    // and the caller gets null with nothing left to clean up.
    if (!level) ink::Engine::Get().scene().Destroy(root);
    return level;
}

}  // namespace game
