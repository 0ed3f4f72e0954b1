/*
 * Writes the formatted gold balance into a label on enable, on request and on a language change,
 * holding its language subscription only between OnEnable and OnDisable.
 */
#include "common/gold_display.h"

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "services/kiro_mobile_utils.h"

namespace game {

INK_COMPONENT(GoldDisplay, "GoldDisplay") {
    r.Field("_goldText", &GoldDisplay::_goldText);
    r.Method("ReloadGold", &GoldDisplay::ReloadGold);
}

void GoldDisplay::ReloadGold() {
    if (!_goldText) {
        ink::Log::Warning("GoldDisplay on \"" + gameObject()->name() + "\" has no label to show the gold on");
        return;
    }
    _goldText->text = KiroMobileUtils::FormatNumber(GameConstant::GOLD());
}

void GoldDisplay::OnEnable() {
    // The digit grouping follows the language: shown again when it changes.
    std::weak_ptr<char> life = Life();
    // The handler captures this, so it checks the life token before touching any member. A missing
    // label is skipped here without the warning ReloadGold would log.
    _languageToken = ink::Localization::OnLocalizeEvent().Subscribe([this, life] {
        if (!life.expired() && _goldText) ReloadGold();
    });
    ReloadGold();
}

void GoldDisplay::OnDisable() {
    ink::Localization::OnLocalizeEvent().Unsubscribe(_languageToken);
    _languageToken = 0;
}

}  // namespace game
