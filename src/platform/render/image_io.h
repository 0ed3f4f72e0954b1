// PNG files: saving pixels and surfaces, loading pictures (SDL_image).
//
// Pixel buffers here and on the canvas hold one uint32_t per pixel packed as
// 0xRRGGBBAA (straight alpha), rows from the top, no padding.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

struct SDL_Surface;

namespace ink {

class Canvas2D;
class Texture;

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};
constexpr Rgba8 UnpackRgba(std::uint32_t p) {
    return {static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p)};
}
constexpr std::uint32_t PackRgba(Rgba8 c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}
// Colour components 0..1 → 0..255, rounded and clamped.
Rgba8 ToRgba8(Color c);

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Each returns false (and logs why) on failure; nothing throws.
bool SavePng(const std::string& path, std::span<const std::uint32_t> rgba, int width, int height);
bool SavePng(const std::string& path, SDL_Surface* surface);
// Any picture SDL_image reads (PNG above all); null when it cannot.
SurfacePtr LoadSurface(const std::string& path);
bool LoadPng(const std::string& path, std::vector<std::uint32_t>& rgba, int& width, int& height);
// A picture as a texture the canvas can draw; null when it cannot be read.
std::shared_ptr<Texture> LoadTexture(Canvas2D& canvas, const std::string& path);

}  // namespace ink
