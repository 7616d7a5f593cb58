#pragma once
// Decorative movers: one drives straight along world z and switches itself off after a while,
// the other jumps to its target when enabled.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class moveforward : public bt::Component {
  BT_COMPONENT(moveforward, bt::Component)
 public:
  float movementSpeed = 0;
  float deleteAfter = 0;  // seconds until it switches itself off
  void start() override;
  void update() override;
  void DisableMeThe();
};

class movetowards : public bt::Component {
  BT_COMPONENT(movetowards, bt::Component)
 public:
  bt::Ref<bt::SceneObject> target;
  void on_enable() override;
};

}  // namespace game
