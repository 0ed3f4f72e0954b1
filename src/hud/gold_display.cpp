/*
 * Shows the player's gold, formatted, on a label. The text is a snapshot taken on each enabling,
 * so a later change of the balance needs another ReloadGold.
 */
#include "hud/gold_display.h"

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "services/kiro_mobile_utils.h"

namespace game {

INK_COMPONENT(GoldDisplay, "GoldDisplay") {
    r.Field("_goldText", &GoldDisplay::_goldText);
    r.Method("ReloadGold", &GoldDisplay::ReloadGold);
}

void GoldDisplay::ReloadGold() {
    // A missing label costs a warning, not a crash.
    if (!_goldText) {
        ink::Log::Warning("GoldDisplay on \"" + gameObject()->name() + "\" has no label to show the gold on");
        return;
    }
    _goldText->text = KiroMobileUtils::FormatNumber(GameConstant::GOLD());
}

void GoldDisplay::OnEnable() { ReloadGold(); }

}  // namespace game
