#pragma once
// A crash of the player's train into an obstacle or an oncoming train. The class-wide flag
// (kept by the World) makes a crash count once per level; leaving a level clears it.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class TrainCollision : public bt::Component {
  BT_COMPONENT(TrainCollision, bt::Component)
 public:
  // One per World.
  struct Shared {
    bool oneTime = false;  // a crash has been handled
  };
  static Shared& shared(bt::World& world);
};

}  // namespace game
