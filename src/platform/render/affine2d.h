// Affine2D: a 2D affine transform, the canvas's "current space → target
// pixels" mapping. A point (x, y) maps to
//     (a * x + c * y + tx,  b * x + d * y + ty)
// so (a, b) is the image of the x axis, (c, d) the image of the y axis and
// (tx, ty) the image of the origin. `A * B` applies B first, then A.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace ink {

struct Affine2D {
    float a = 1.0f, b = 0.0f;  // image of the x axis
    float c = 0.0f, d = 1.0f;  // image of the y axis
    float tx = 0.0f, ty = 0.0f;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (for directions and extents).
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    constexpr Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr bool operator==(const Affine2D&) const = default;

    constexpr float Determinant() const { return a * d - b * c; }
    // The inverse; identity when the transform is singular.
    Affine2D Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {};
        float inv = 1.0f / det;
        Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // How long a unit length becomes: the geometric mean of the axis scales
    // (what a stroke width or a font size scales by).
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
    // The larger of the two axis scales (what a circle's segment count needs).
    float MaxScale() const { return std::sqrt(std::max(a * a + b * b, c * c + d * d)); }
    // Angle of the image of the x axis, degrees, measured from +x towards +y.
    float RotationDeg() const { return std::atan2(b, a) * kRadToDeg; }
    // True when the transform mirrors (for example world y-up → pixels y-down).
    constexpr bool Mirrors() const { return Determinant() < 0.0f; }

    static constexpr Affine2D Identity() { return {}; }
    static constexpr Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2D Scale(float s) { return {s, 0, 0, s, 0, 0}; }
    static constexpr Affine2D Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Rotation from +x towards +y (counter-clockwise when y points up).
    static Affine2D Rotate(float deg) {
        float r = deg * kDegToRad;
        float co = std::cos(r), si = std::sin(r);
        return {co, si, -si, co, 0, 0};
    }
    // Translate(position) * Rotate(deg) * Scale(scale): an object's local space.
    static Affine2D TRS(Vec2 position, float deg, Vec2 scale) {
        return Translate(position) * Rotate(deg) * Scale(scale);
    }
    // World (units, y up) → pixels (y down) for a camera looking at `center`
    // with `pixelsPerUnit`, on a target `width` x `height` pixels.
    static constexpr Affine2D WorldToPixels(Vec2 center, float pixelsPerUnit, float width, float height) {
        return {pixelsPerUnit,
                0.0f,
                0.0f,
                -pixelsPerUnit,
                width * 0.5f - center.x * pixelsPerUnit,
                height * 0.5f + center.y * pixelsPerUnit};
    }
};

}  // namespace ink
