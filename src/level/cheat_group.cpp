/*
 * Stores a typed level number and loads the level scene, unless Start has already removed the
 * panel.
 */
#include "level/cheat_group.h"

#include <charconv>

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace game {

INK_COMPONENT(CheatGroup, "CheatGroup") {
    r.Field("_cheatInput", &CheatGroup::_cheatInput);
    r.Method("OnGoToLevel", &CheatGroup::OnGoToLevel);
}

void CheatGroup::Start() { gameObject()->scene()->Destroy(gameObject()); }

// Trims whitespace at both ends, then requires the rest to be one whole int: " +12 " gives 12,
// while "12a", an empty text or a number too large for int gives 0.
int CheatGroup::ParseLevel(const std::string& text) {
    std::size_t b = 0, e = text.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    // from_chars accepts a minus but no plus, so a single leading plus is dropped here. "+-5"
    // keeps its plus and ends as 0.
    if (b < e && text[b] == '+' && e - b > 1 && text[b + 1] != '-' && text[b + 1] != '+') ++b;
    if (b == e) return 0;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    if (ec != std::errc() || ptr != text.data() + e) return 0;
    return value;
}

void CheatGroup::OnGoToLevel() {
    int level = ParseLevel(_cheatInput ? _cheatInput->text : std::string());
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, level);
    ink::Engine::Get().LoadScene("Level");
}

}  // namespace game
