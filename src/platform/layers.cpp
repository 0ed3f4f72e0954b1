/*
 * Keeps a table of layer names, filled with the built-in ones on first use, and turns names into
 * indices and bit masks. Unnamed slots hold empty strings.
 */
#include "platform/layers.h"

#include <array>

namespace ink::Layers {

namespace {
std::array<std::string, kCount>& Names() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
    auto& n = Names();
    // The lowest index wins when two layers share a name.
    for (int i = 0; i < kCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

const std::string& LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Names()[layer];
}

void Define(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    Names()[layer] = std::move(name);
}

std::uint32_t GetMask(std::initializer_list<std::string_view> names) {
    // Bit i stands for layer i: "Water" and "UI" give (1 << 4) | (1 << 5) = 0x30.
    std::uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace ink::Layers
