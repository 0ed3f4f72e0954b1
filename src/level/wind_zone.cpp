#include "level/wind_zone.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(WindZone, "WindZone") {
    r.Field("moveSpeed", &WindZone::moveSpeed);
    r.Field("isActive", &WindZone::isActive);
    r.Method("ActiveWind", &WindZone::ActiveWind);
}

}  // namespace game
