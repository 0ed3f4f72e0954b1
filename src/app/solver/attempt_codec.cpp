/*
 * Converts attempts and outcomes to flat JSON objects and back, with the same keys on both sides.
 * The id is only written: the reading functions do not return it, so a caller that matches replies
 * to requests reads it from the object itself.
 */
#include "app/solver/attempt_codec.h"

namespace game::solver {

using Json = nlohmann::json;

Json AttemptToJson(const AttemptSetup& s, long id) {
    Json pts = Json::array();
    for (ink::Vec2 p : s.stroke) pts.push_back({p.x, p.y});
    Json j{{"id", id},     {"level", s.level},     {"seed", s.seed},    {"stroke", pts},
           {"tap", s.tap}, {"seconds", s.seconds}, {"drawAt", s.drawAt}};
    if (!s.assetsDir.empty()) j["assetsDir"] = s.assetsDir;  // "" (the game's own) stays off the line
    return j;
}

AttemptSetup AttemptFromJson(const Json& j) {
    AttemptSetup s;
    // A missing key takes the default given here, but a key present with the wrong type makes
    // value() throw.
    s.level = j.value("level", 1);
    s.seed = j.value("seed", std::uint64_t{0});
    s.tap = j.value("tap", false);
    s.seconds = j.value("seconds", 14.0f);
    s.drawAt = j.value("drawAt", 0.5f);
    s.assetsDir = j.value("assetsDir", std::string{});
    // Malformed points are dropped one by one and the others keep their order, so a bad entry
    // shortens the stroke instead of failing the attempt.
    if (j.contains("stroke") && j["stroke"].is_array())
        for (const Json& p : j["stroke"])
            if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
                s.stroke.push_back({p[0].get<float>(), p[1].get<float>()});
    return s;
}

Json OutcomeToJson(const AttemptOutcome& o, long id) {
    return Json{{"id", id},           {"ended", o.ended}, {"won", o.won},         {"stars", o.stars},
                {"points", o.points}, {"bees", o.bees},   {"endTime", o.endTime}, {"frames", o.frames}};
}

AttemptOutcome OutcomeFromJson(const Json& j) {
    AttemptOutcome o;
    o.ended = j.value("ended", false);
    o.won = j.value("won", false);
    o.stars = j.value("stars", 0);
    o.points = j.value("points", 0);
    o.bees = j.value("bees", 0);
    o.endTime = j.value("endTime", 0.0f);
    o.frames = j.value("frames", 0);
    return o;
}

}  // namespace game::solver
