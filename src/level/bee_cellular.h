// BeeCellular: a hive. Once play has started it lets its bees out one at a
// time, a short random interval apart, until all of them are out.
#pragma once

#include "platform/asset_fields.h"
#include "platform/object.h"

namespace game {

class BeeCellular : public ink::Component {
  public:
    // Bees out of the hive per attempt and the base interval between two;
    // the hive sets both at its first frame, whatever the level says.
    static constexpr int kBeesPerHive = 12;
    static constexpr float kGenDelay = 0.1f;
    // The interval in force is the base plus an offset drawn from +-this.
    static constexpr float kDelayJitter = 0.15f;
    // Bees appear anywhere inside this circle around the hive.
    static constexpr float kSpawnRadius = 0.5f;

    int beeTotalInCell = kBeesPerHive;
    float genDelay = kGenDelay;
    float currentGenDelay = kGenDelay;
    float genTimer = 0.0f;
    int currentBeeTotal = 0;
    ink::Prefab beePrefabs;

    const char* TypeName() const override { return "BeeCellular"; }
    void Start() override;
    void Update() override;

  private:
    void ReleaseBee();
};

}  // namespace game
