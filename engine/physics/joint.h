#pragma once
// What every joint shares: it joins this object's Rigidbody to `connected_body` (or the world
// when unset) at `anchor` in this object's local frame, taking the bodies' poses when it is
// first made as its rest pose. Destroying or disabling the component removes the joint. Bodies
// joined do not collide with each other unless enable_collision is set. A joint whose reaction
// exceeds break_force (N) breaks: the component destroys itself. The kinds say what the joint
// holds (HingeJoint, ConfigurableJoint).

#include <limits>
#include <memory>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class btRigidBody;
class btTypedConstraint;

namespace bt {

class Rigidbody;
namespace physics_detail {
struct JointState;
}

class Joint : public Component {
  BT_COMPONENT(Joint, Component)
 public:
  Joint();
  ~Joint() override;

  Ref<Rigidbody> connected_body;
  Vec3 anchor;
  bool enable_collision = false;
  float break_force = std::numeric_limits<float>::infinity();

  bool is_connected() const;  // the joint acts in the physics world now

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  // The Bullet constraint of this kind between `a` and `b` (null: the world), in their poses
  // now; `pivot_a` is the anchor in a's frame, scaled.
  virtual std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody* b, Vec3 pivot_a) const = 0;

  std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace bt
