// Named layers (0..31) and layer masks. Layer 0 is "Default".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ink::Layers {

constexpr int kCount = 32;
constexpr std::uint32_t kAll = 0xffffffffu;
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;  // never hit by ray casts that use the default mask
constexpr int UI = 5;

// Index of a named layer, or -1.
int NameToLayer(std::string_view name);
const std::string& LayerToName(int layer);
// Names a layer; the game defines its own layers at start-up.
void Define(int layer, std::string name);
// Mask of the named layers; unknown names are ignored.
std::uint32_t GetMask(std::initializer_list<std::string_view> names);
// All layers except "Ignore Raycast".
constexpr std::uint32_t kDefaultRaycast = ~(1u << IgnoreRaycast);

}  // namespace ink::Layers
