#pragma once
// A hinge between this object's Rigidbody and `connected_body` (or the world when unset):
// the two may only turn about `axis` through `anchor`, both in this object's local frame.
// The joint takes the bodies' poses when it is first made as its rest pose. Destroying or
// disabling the component removes the hinge. Bodies joined by a hinge do not collide with
// each other unless enable_collision is set. A hinge whose reaction exceeds break_force (N)
// breaks: the component destroys itself.

#include <limits>
#include <memory>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace bt {

class Rigidbody;
namespace physics_detail {
struct JointState;
}

class HingeJoint : public Component {
  BT_COMPONENT(HingeJoint, Component)
 public:
  HingeJoint();
  ~HingeJoint() override;

  Ref<Rigidbody> connected_body;
  Vec3 anchor;
  Vec3 axis{1, 0, 0};
  bool enable_collision = false;
  float break_force = std::numeric_limits<float>::infinity();

  bool is_connected() const;  // the hinge acts in the physics world now

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace bt
