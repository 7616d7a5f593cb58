#pragma once
// A driven wheel of the player's train: turns the throttle into torque about its own x axis,
// brakes by angular drag, and measures the display speed (rigid-body speed × 20).

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {
class Rigidbody;
}

namespace game {

class Drive_Wheel : public bt::Component {
  BT_COMPONENT(Drive_Wheel, bt::Component)
 public:
  static constexpr float kDisplaySpeedFactor = 20;

  // One per World, for all wheels.
  struct Shared {
    // Display speed: written by every wheel every frame; the last writer wins.
    float TrainVelocity = 0;
    // Velocity saved at the last freeze, given back at release.
    bt::Vec3 TrainSpeedBeforeStoping{};
  };
  static Shared& shared(bt::World& world);

  bool Drive_Flag = true;
  float Max_Torque = 800;
  float Accelerate_Rate = 200;
  float Brake_Drag = 5;
  float Idle_Drag = 0.1f;
  float ZabardastiKaVariable = -1;  // the throttle; -1 brakes
  bt::Ref<bt::Rigidbody> This_RigidBody;
  float Target_Torque = 0;
  float Current_Torque = 0;

  void EngineCurrentSpeed(float val);
  void InstanceStopTheTrain();
  void ChangeInstanceSpeed();

  void start() override;
  void update() override;
  void fixed_update() override;

 private:
  bt::Rigidbody* body();
};

}  // namespace game
