/*
 * Exposes the camera's two drawing fields to assets, fixes the order of the sorting layers and
 * picks a frame's background colour.
 */
#include "platform/graphics/draw_context.h"

#include <algorithm>
#include <cstring>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "platform/render/canvas2d.h"
#include "platform/screen.h"

namespace ink {

// The camera is engine code; assets name it like any other component.
INK_COMPONENT(Camera, "Camera") {
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("backgroundColor", &Camera::backgroundColor);
}

namespace SortingLayers {

const std::vector<const char*>& Names() {
    // A layer's rank is its index here, so moving or inserting a name changes what covers what,
    // and IndexOf's fallback of 1 must keep pointing at "Default".
    static const std::vector<const char*> names = {"Background", "Default", "Character", "Foreground", "Effects", "UI"};
    return names;
}

int IndexOf(const std::string& name) {
    const auto& n = Names();
    for (std::size_t i = 0; i < n.size(); ++i)
        if (name == n[i]) return static_cast<int>(i);
    return 1;  // "Default"
}

}  // namespace SortingLayers

Color BackgroundColor(const Camera* camera) {
    // Null stands for the main camera, which may be null too.
    if (!camera) camera = Camera::main();
    return camera ? camera->backgroundColor : Color::Hex(0xBFE8FF);
}

}  // namespace ink
