#pragma once
// A body moved by physics: gravity, forces, contacts and joints move its object.
//
// Per physics step of dt = 0.02 s, in this order:
//   1. forces added since the last step become velocity changes (see ForceMode);
//   2. drag: velocity *= max(0, 1 - drag * dt), angular velocity likewise with angular_drag;
//   3. frozen axes lose their velocity (constraints, world axes);
//   4. Bullet integrates gravity, solves contacts and joints, and moves the body;
//   5. the angular velocity is limited to max_angular_velocity; the object takes the pose.
// Units: mass in kg, velocities in units/s, angular velocities in rad/s, forces in N,
// torques in N·m. The centre of mass is the object's origin; the inertia comes from the
// colliders (mass shared by volume) unless inertia_tensor is set.
//
// A kinematic body is moved by its object's transform (by code or tweens) and pushes dynamic
// bodies without being pushed. It keeps the velocity it had when it turned kinematic (or one
// set meanwhile) and gets it back when it turns dynamic again. Field changes take effect at
// the next step.

#include <memory>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {

namespace physics_detail {
struct BodyState;
}

// How add_force and add_torque values change the velocity at the next step (m: mass, dt: the
// step; torques use the inverse inertia in place of 1/m).
enum class ForceMode {
  Force,          // dv = F·dt/m
  Acceleration,   // dv = F·dt
  Impulse,        // dv = F/m
  VelocityChange  // dv = F
};

// Axes a body may not move along or turn about, in world axes. Combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool has_constraint(RigidbodyConstraints set, RigidbodyConstraints bit) {
  return (static_cast<int>(set) & static_cast<int>(bit)) == static_cast<int>(bit);
}

class Rigidbody : public Component {
  BT_COMPONENT(Rigidbody, Component)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1;
  float drag = 0;
  float angular_drag = 0.05f;
  bool use_gravity = true;
  bool is_kinematic = false;
  float max_angular_velocity = 7;  // rad/s
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  Vec3 inertia_tensor;  // principal moments in kg·m²; zero: from the colliders

  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;
  void set_angular_velocity(Vec3 w);
  void set_kinematic(bool kinematic) { is_kinematic = kinematic; }
  void set_use_gravity(bool on) { use_gravity = on; }
  void set_constraints(RigidbodyConstraints c) { constraints = c; }

  // Applied at the next physics step; ignored while kinematic.
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
  void add_relative_force(Vec3 force, ForceMode mode = ForceMode::Force);  // in the body's axes
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::Force);  // in the body's axes
  // A force at a world point: the force, and the torque it makes about the centre of mass.
  void add_force_at_position(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  std::unique_ptr<physics_detail::BodyState> state_;
  // Accumulated until the next step: momentum-like terms are divided by mass (or inertia)
  // then, direct terms are velocity changes already.
  Vec3 linear_per_mass_, linear_direct_, angular_per_inertia_, angular_direct_;
  // The velocity while no Bullet body carries it (not yet built, or kinematic).
  Vec3 held_velocity_, held_angular_velocity_;
};

}  // namespace bt
