#include "engine/physics/configurable_joint.h"

#include "engine/core/reflection.h"
#include "engine/physics/bullet_state.h"

namespace bt {

using namespace physics_detail;

BT_REGISTER_COMPONENT(ConfigurableJoint)
void ConfigurableJoint::reflect(ClassBuilder<ConfigurableJoint>& c) {
  c.field("lock_x", &ConfigurableJoint::lock_x)
      .field("lock_y", &ConfigurableJoint::lock_y)
      .field("lock_z", &ConfigurableJoint::lock_z);
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::make_constraint(btRigidBody& a, btRigidBody* b,
                                                                      Vec3 pivot) const {
  // Both frames sit at the anchor with this object's axes, so the limits read in its frame.
  const btTransform frame_a(btQuaternion::getIdentity(), to_bt(pivot));
  std::unique_ptr<btGeneric6DofConstraint> joint;
  if (b) {
    const btTransform frame_b = b->getWorldTransform().inverse() * a.getWorldTransform() * frame_a;
    joint = std::make_unique<btGeneric6DofConstraint>(a, *b, frame_a, frame_b, true);
  } else {
    joint = std::make_unique<btGeneric6DofConstraint>(a, frame_a, true);
  }
  // A lower limit above the upper one leaves an axis free; equal limits lock it.
  const auto limit = [](bool locked) { return locked ? btScalar(0) : btScalar(1); };
  joint->setLinearLowerLimit({limit(lock_x), limit(lock_y), limit(lock_z)});
  joint->setLinearUpperLimit({0, 0, 0});
  joint->setAngularLowerLimit({1, 1, 1});
  joint->setAngularUpperLimit({0, 0, 0});
  return joint;
}

}  // namespace bt
