#pragma once
// One wheel of a Vehicle, on a child object of the car placed where the suspension is mounted.
// The wheel hangs below the mount by up to `suspension_distance` and touches the ground along
// a ray cast straight down the car's up axis (the ray-cast vehicle model): the spring and
// damper push the car up at the contact, the tyre pushes it along and across the ground.
//
// Units: metres (world units), newtons, newtons per metre, newton-seconds per metre.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {

class VehicleWheel : public Component {
  BT_COMPONENT(VehicleWheel, Component)
 public:
  float radius = 0.35f;
  float suspension_distance = 0.3f;  // travel below the mount
  float spring = 35000;              // N/m
  float damper = 4500;               // N·s/m
  float grip = 1.2f;                 // tyre friction coefficient: the largest force per newton of load
  bool steered = false;              // turns with the steering
  bool driven = false;               // takes the engine force

  // As the last physics step left it.
  bool grounded() const { return grounded_; }
  float compression() const { return compression_; }  // metres the spring is pushed in
  float load() const { return load_; }                // newtons the suspension carries
  Vec3 contact_point() const { return contact_; }
  float steer_angle() const { return steer_angle_; }  // degrees, positive to the right

 private:
  friend class Vehicle;
  bool grounded_ = false;
  float compression_ = 0;
  float load_ = 0;
  Vec3 contact_;
  Vec3 normal_;
  float steer_angle_ = 0;
};

}  // namespace bt
