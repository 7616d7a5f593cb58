#pragma once
// A whole-number health that enemies, the player's attacks and vehicles read and write; its
// first frame takes the editor's health as the maximum.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class HealthManager : public bt::Component {
  BT_COMPONENT(HealthManager, bt::Component)
 public:
  int maxHealth = 0;
  int health = 0;

  void start() override;
};

}  // namespace game
