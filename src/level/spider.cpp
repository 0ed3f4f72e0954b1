/*
 * Moves a spider through drop, pause and climb, and stretches its thread to fit. The spider's
 * state is the sign of _direction.y plus the countdown _delayUp: OnActive starts the drop, OnUp
 * turns it round on reaching the limit or on a contact, and FixedUpdate does the moving. The
 * thread settles its top height in Start, then measures the gap again in each LateUpdate.
 */
#include "level/spider.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(Spider, "Spider") {
    r.Field("limitY", &Spider::limitY);
    r.Field("oldY", &Spider::oldY);
    r.Field("_direction", &Spider::_direction);
    r.Field("_delayUp", &Spider::_delayUp);
    r.Method("OnActive", &Spider::OnActive);
    r.Method("OnUp", &Spider::OnUp);
}

INK_COMPONENT(HangingThread, "HangingThread") { r.Field("length", &HangingThread::length); }

namespace {
constexpr ink::Vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr ink::Vec3 kUp{0.0f, 1.0f, 0.0f};

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

void Spider::OnActive() {
    oldY = position().y;
    _direction = kDown;
}

void Spider::OnUp() {
    // Without this, further contacts during the climb would restart the pause each time.
    if (goingUp()) return;
    _delayUp = kPauseSeconds;
    _direction = kUp;
}

void Spider::FixedUpdate() {
    if (_delayUp >= 0.0f) {
        _delayUp -= ink::Time::deltaTime();
        return;
    }
    const float y = position().y;
    // The turn counts within this step: the move below already goes up, and the pause starts with
    // the next step.
    if (goingDown() && y <= limitY) OnUp();
    if (goingUp() && y >= oldY) return;  // back home: it hangs there
    gameObject()->Translate(_direction * (ink::Time::deltaTime() * kSpeed));
}

void Spider::OnTriggerEnter2D(ink::Collider2D* other) {
    if (!other || !other->gameObject()) return;
    if (Lower(other->gameObject()->tag()) != "bee") OnUp();
}

float HangingThread::FindTop() const {
    const ink::Vec2 from = position().xy();
    // What the thread hangs from: the nearest collider straight above that
    // is not part of the body this thread belongs to (the spider).
    const ink::GameObject* own = gameObject();
    if (auto* body = gameObject()->GetComponentInParent<ink::Rigidbody2D>())
        own = body->gameObject();
    else if (own->parent())
        own = own->parent();
    // All hits are needed, since triggers and the spider's own colliders may come first. Taking
    // the first one left relies on the hits being ordered by distance.
    for (const ink::RaycastHit2D& hit : ink::Physics2D::RaycastAll(from, {0.0f, 1.0f}, kSearchHeight)) {
        if (!hit.collider || hit.collider->isTrigger()) continue;
        const ink::GameObject* go = hit.collider->gameObject();
        if (go == own || go->IsDescendantOf(own)) continue;
        return hit.point.y;
    }
    if (ink::Camera* cam = ink::Camera::main()) {
        ink::Rect view = cam->WorldBounds();
        return view.y + view.h;
    }
    return from.y + kSearchHeight;
}

void HangingThread::Start() {
    _sprite = GetComponent<ink::SpriteRenderer>();
    _topY = length > 0.0f ? position().y + length : FindTop();
    Fit();
}

void HangingThread::LateUpdate() { Fit(); }

void HangingThread::FitForPicture(float viewTop) {
    _sprite = GetComponent<ink::SpriteRenderer>();
    _topY = length > 0.0f ? position().y + length : viewTop;
    Fit();
}

void HangingThread::Fit() {
    if (!_sprite) return;
    float len = std::max(0.0f, _topY - position().y);
    // The object's own scale stretches the sprite; undo it so the thread
    // ends exactly at the top point.
    float sy = gameObject()->lossyScale().y;
    if (sy == 0.0f) return;
    // A gap of 3 at scale 0.5 gives size 6 and offset 3; scaled back, the sprite is 3 long with
    // its middle 1.5 above the object.
    _sprite->size.y = len / sy;
    _sprite->offset.y = 0.5f * len / sy;
}

}  // namespace game
