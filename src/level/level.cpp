/*
 * Binds the names given here to the fields of Level, which adds no behaviour, only data for other
 * code.
 */
#include "level/level.h"

#include "level/bomb_controller.h"
#include "level/wind_zone.h"
#include "platform/assets.h"

namespace game {

INK_COMPONENT(Level, "Level") {
    r.Field("numberPointStar", &Level::numberPointStar);
    r.Field("dogList", &Level::dogList);
    r.Field("Bombs", &Level::Bombs);
    r.Field("Balls", &Level::Balls);
    r.Field("Boxs", &Level::Boxs);
    r.Field("WindZones", &Level::WindZones);
}

}  // namespace game
