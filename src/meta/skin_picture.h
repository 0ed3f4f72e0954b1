// SkinPicture: the picture of a dog skin for the interface (each slot of the
// skin shop shows the dog itself). The skin asset is built apart from the
// world, posed at one moment of one of its own animations and drawn once into
// a texture with a clear background, which is kept for later slots.
#pragma once

#include <memory>

namespace ink {
class RenderTexture;
}

namespace game {

class SkinPicture {
  public:
    // The pose: the tail-wagging idle, tail up and head tilted.
    static constexpr const char* kPoseAnimation = "idle2";
    static constexpr float kPoseSeconds = 0.15f;
    // World units of the skin across the picture's height: a dog is about
    // 1.25 units wide and 1.2 tall with its hat, so every skin fits.
    static constexpr float kUnitsHigh = 1.6f;

    // The picture of skin i, width x height pixels; null when the skin has no
    // asset or nothing can draw.
    static std::shared_ptr<ink::RenderTexture> Get(int skin, int width = 360, int height = 288);
    static void ClearCache();
};

}  // namespace game
