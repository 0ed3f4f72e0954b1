/*
 * Moves pictures between PNG files, packed pixel buffers, SDL surfaces and canvas textures. Saving
 * a buffer first copies it into a surface, then shares the surface path that encodes to disk.
 * Loading starts from a decoded surface, which is either converted to packed pixels or handed to
 * the canvas. Surfaces created here are held by SurfacePtr, so early returns free them.
 */
#include "platform/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/render/canvas2d.h"

namespace ink {
namespace {

void EnsureImage() {
    // The static initializer runs once, on first use. It yields true even when PNG support fails,
    // so the warning is not repeated and start-up is not retried.
    static bool started = [] {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            Log::Warning(std::string("images: PNG support did not start: ") + IMG_GetError());
        return true;
    }();
    (void)started;
}

}  // namespace

Rgba8 ToRgba8(Color c) {
    // Clamping first keeps the cast within a byte: 1.2 becomes 255, and 0.5 gives 127.5, which
    // rounds to 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

bool SavePng(const std::string& path, std::span<const std::uint32_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height) {
        Log::Error("images: no picture to save as " + path);
        return false;
    }
    // RGBA8888 names the order within a 32-bit value, so it matches 0xRRGGBBAA on either byte
    // order.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888));
    if (!surface) {
        Log::Error(std::string("images: cannot make a surface: ") + SDL_GetError());
        return false;
    }
    // Copied row by row because the surface's pitch may exceed width * 4.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch,
                    rgba.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    return SavePng(path, surface.get());
}

bool SavePng(const std::string& path, SDL_Surface* surface) {
    if (!surface) {
        Log::Error("images: no picture to save as " + path);
        return false;
    }
    EnsureImage();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) {
        Log::Error("images: cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    // The file is closed here, not by the encoder, so that a write that only
    // fails when the last bytes are flushed (a full disk) is seen too.
    const bool encoded = IMG_SavePNG_RW(surface, file, 0) == 0;
    // Copied before closing, since a failing close can overwrite SDL's error text.
    const std::string encodeError = encoded ? "" : IMG_GetError();
    const bool closed = SDL_RWclose(file) == 0;
    if (!encoded || !closed) {
        Log::Error("images: cannot write " + path + ": " + (encoded ? SDL_GetError() : encodeError));
        return false;
    }
    return true;
}

SurfacePtr LoadSurface(const std::string& path) {
    EnsureImage();
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) Log::Error("images: cannot read " + path + ": " + IMG_GetError());
    return SurfacePtr(s);
}

bool LoadPng(const std::string& path, std::vector<std::uint32_t>& rgba, int& width, int& height) {
    SurfacePtr loaded = LoadSurface(path);
    if (!loaded) return false;
    SurfacePtr packed(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA8888, 0));
    if (!packed) {
        Log::Error("images: cannot convert " + path + ": " + SDL_GetError());
        return false;
    }
    // The outputs are first touched here, so a failed load leaves the caller's values unchanged.
    width = packed->w;
    height = packed->h;
    rgba.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * width,
                    static_cast<Uint8*>(packed->pixels) + y * packed->pitch, static_cast<size_t>(width) * 4);
    return true;
}

std::shared_ptr<Texture> LoadTexture(Canvas2D& canvas, const std::string& path) {
    SurfacePtr surface = LoadSurface(path);
    if (!surface) return nullptr;
    // The canvas only borrows the surface, which is freed on return.
    return canvas.CreateTexture(surface.get());
}

}  // namespace ink
