#pragma once
// A cash pickup: walking into it adds its amount to the level's cash; it vanishes and is gone
// 2 s later.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class GameManager;

class MoneyScript : public bt::Component {
  BT_COMPONENT(MoneyScript, bt::Component)
 public:
  static constexpr float kGoneAfter = 2;

  float amount = 0;
  bt::Ref<GameManager> gm;

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
};

}  // namespace game
