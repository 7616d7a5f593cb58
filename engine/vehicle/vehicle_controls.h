#pragma once
// The car's own controls: the "Horizontal" axis steers and the "Vertical" axis drives (the
// on-screen joystick feeds both, as do the arrow and WASD keys). Pushing against the way the
// car rolls brakes it first, and drives the other way once it has all but stopped. The brake
// key, or a bound control's BrakeOn / BrakeOff, brakes fully. Each frame, while enabled.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class Vehicle;

class VehicleControls : public Component {
  BT_COMPONENT(VehicleControls, Component)
 public:
  static constexpr float kReverseBelow = 0.5f;  // m/s: slower than this, pushing back reverses

  Ref<Vehicle> vehicle;  // none: the Vehicle on this object
  std::string brake_key = "Space";

  void BrakeOn() { held_brake_ = true; }
  void BrakeOff() { held_brake_ = false; }

  void update() override;
  void on_disable() override;

 private:
  Vehicle* target() const;
  bool held_brake_ = false;
};

}  // namespace bt
