#pragma once
// ThirdPersonCharacter: the locomotion of a walking character that something else steers (for
// non-player characters, the AICharacterControl). Each move() gives it the velocity it should
// walk with; it turns the object towards that way and keeps the amounts an animator reads.
// Where the object stands is the navigation agent's business, not this component's.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class ThirdPersonCharacter : public Component {
  BT_COMPONENT(ThirdPersonCharacter, Component)
 public:
  float moving_turn_speed = 360;      // degrees per second per radian off course, at full walk
  float stationary_turn_speed = 180;  // the same, standing

  // velocity: world units per second, world axes; zero stands. Called once per physics step.
  void move(Vec3 velocity);

  // What an animator reads: forward amount (0 standing to 1 at full walk), turn amount
  // (radians off course, + to the right), and the speed asked for in units per second.
  float forward_amount() const { return forward_; }
  float turn_amount() const { return turn_; }
  float speed() const { return speed_; }

 private:
  float forward_ = 0;
  float turn_ = 0;
  float speed_ = 0;
};

}  // namespace bt
