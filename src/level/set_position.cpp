/*
 * Measures the main camera's view once, in Start, and moves the object sideways to match it.
 */
#include "level/set_position.h"

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/log.h"

namespace game {

INK_COMPONENT(SetPosition, "SetPosition") { r.Field("side", &SetPosition::side); }

void SetPosition::Start() {
    ink::Camera* cam = ink::Camera::main();
    if (!cam) {
        ink::Log::Warning("SetPosition \"" + gameObject()->name() + "\": no main camera to measure the screen by");
        return;
    }
    // Half the view's width, counted from x = 0: size 5 at aspect 0.6 gives 3 + 0.5 = 3.5.
    float edge = cam->orthographicSize * cam->aspect() + kMargin;
    gameObject()->SetPosition(ink::Vec3{side * edge, 0.0f, position().z});
}

}  // namespace game
