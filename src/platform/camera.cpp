/*
 * Converts between view pixels and world units for an orthographic camera and picks the main
 * camera from a static list. Cameras enter the list in OnEnable and leave it in OnDisable, so its
 * order is the order of enabling.
 */
#include "platform/camera.h"

#include <algorithm>
#include <vector>

#include "platform/screen.h"

namespace ink {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

float Camera::aspect() const { return Screen::aspect(); }

Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
    Vec3 p = gameObject()->position();
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    float x = p.x + (s.x / w - 0.5f) * 2.0f * halfWidth();
    // Screen y runs down and world y runs up, hence the flipped sign: with size 8, s.y = 0 gives
    // p.y + 8.
    float y = p.y + (0.5f - s.y / h) * 2.0f * orthographicSize;
    return {x, y, p.z};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 p = gameObject()->position();
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    float sx = ((world.x - p.x) / (2.0f * halfWidth()) + 0.5f) * w;
    float sy = (0.5f - (world.y - p.y) / (2.0f * orthographicSize)) * h;
    return {sx, sy};
}

Rect Camera::WorldBounds() const {
    Vec3 p = gameObject()->position();
    return {p.x - halfWidth(), p.y - orthographicSize, 2.0f * halfWidth(), 2.0f * orthographicSize};
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // Remembers the earliest enabled camera but keeps looking, since a tagged one later in the
        // list wins.
        if (!first) first = c;
    }
    return first;
}

void Camera::OnEnable() { Cameras().push_back(this); }

void Camera::OnDisable() {
    auto& v = Cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace ink
