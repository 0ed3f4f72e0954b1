// GoldDisplay: a label that shows the player's gold balance with digit
// grouping ("1,234"). It reads the balance whenever it is shown and whenever
// ReloadGold() is called (the home screen calls it after a panel that may have
// changed the balance closes).
#pragma once

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui/text.h"

namespace game {

class GoldDisplay : public ink::Component {
  public:
    const char* TypeName() const override { return "GoldDisplay"; }

    ink::Ref<ink::Text> _goldText;

    void ReloadGold();

    void OnEnable() override;
    void OnDisable() override;

  private:
    ink::Event<>::Token _languageToken = 0;
};

}  // namespace game
