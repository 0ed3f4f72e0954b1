// BalloonController: a balloon. A spike or a bee touching it bursts it: the
// burst effect appears where it was, the objects it holds (`points`: the
// plank it carries, the strings) go with it, and the balloon is gone.
#pragma once

#include <vector>

#include "platform/asset_fields.h"
#include "platform/object.h"

namespace game {

class BalloonController : public ink::Component {
  public:
    const char* TypeName() const override { return "BalloonController"; }

    std::vector<ink::Ref<ink::GameObject>> points;  // removed with the balloon
    ink::Prefab _effectDestroy;                     // the burst effect

    // Bursts the balloon now.
    void Burst();

    void OnTriggerEnter2D(ink::Collider2D* other) override;

  private:
    bool _burst = false;
};

}  // namespace game
