#pragma once
// A car driven on its physics: a Rigidbody chassis carried by the VehicleWheel components on
// the objects below it. Every physics step (before Bullet's step) each wheel casts its ray;
// a wheel on the ground carries its share of the car on its spring and damper and pushes the
// car with its tyre: the engine force along the wheel's heading on driven wheels, brakes and
// rolling resistance against the wheel's rolling, and side grip against sliding, all limited
// by the tyre's grip times its load. The forces go through the Rigidbody (engine rule:
// applied at the next step), so drag, constraints and kinematic switching act as on any
// body. A kinematic or disabled car is not driven.
//
// Inputs are set by the car's controls (VehicleControls) or by code: throttle -1 (reverse) to
// 1, steering -1 (left) to 1 (right), brake 0 to 1.
//
// Content: a Vehicle with no VehicleWheel below it, or no Rigidbody on its object, is a fault.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {

class LoadContext;
class Rigidbody;
class VehicleWheel;

class Vehicle : public Component {
  BT_COMPONENT(Vehicle, Component)
 public:
  float motor_force = 6000;      // N at full throttle, shared by the driven wheels
  float brake_force = 12000;     // N at full brake, shared by all wheels
  float max_steer_angle = 30;    // degrees at full steering
  float steer_speed = 120;       // degrees per second the steered wheels turn towards the input
  float rolling_resistance = 0.02f;  // share of each wheel's load that resists rolling
  float roll_influence = 0.2f;   // 0: tyre forces act at the centre of mass's height (no body roll)

  float throttle = 0;
  float steering = 0;
  float brake = 0;

  // Sets the three inputs at once, each clamped to its range.
  void Move(float steer, float accel, float brake_amount);
  // Speed along the car's forward axis, m/s (negative while reversing).
  float forward_speed() const;
  const std::vector<Ref<VehicleWheel>>& wheels() const { return wheels_; }

  void start() override;
  void fixed_update() override;

  void check_content(LoadContext& ctx) const;

 private:
  void find_wheels();
  // The ground below a wheel's mount, skipping the car's own colliders.
  bool cast_wheel(VehicleWheel& wheel, Vec3 up);

  std::vector<Ref<VehicleWheel>> wheels_;
  std::vector<float> last_compression_;
  float steer_now_ = 0;
};

}  // namespace bt
