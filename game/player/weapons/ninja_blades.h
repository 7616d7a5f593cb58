#pragma once
// A thrown blade. It hurts the first enemy or player it flies into and is gone; a blade that
// meets an enemy still unaware of the player strikes for 200, enough to kill most outright.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class NinjaBlades : public bt::Component {
  BT_COMPONENT(NinjaBlades, bt::Component)
 public:
  static constexpr int kUnawareDamage = 200;
  static constexpr int kPlayerDamage = 20;

  int damageAmnt = 0;  // on an enemy that has detected the player

  void on_trigger_enter(bt::Collider& other) override;
};

}  // namespace game
