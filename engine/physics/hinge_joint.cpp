/*
 * Builds the Bullet constraint for a hinge, from a pivot and axis in the first body's frame, to a
 * second body or, without one, to the world.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/core/reflection.h"
#include "engine/physics/bullet_state.h"

namespace bt {

using namespace physics_detail;

BT_REGISTER_COMPONENT(HingeJoint)
void HingeJoint::reflect(ClassBuilder<HingeJoint>& c) { c.field("axis", &HingeJoint::axis); }

std::unique_ptr<btTypedConstraint> HingeJoint::make_constraint(btRigidBody& a, btRigidBody* b, Vec3 pivot) const {
  const btVector3 pivot_a = to_bt(pivot);
  const btVector3 axis_a = to_bt(axis.normalized() == Vec3{} ? Vec3::right() : axis.normalized());
  if (!b) return std::make_unique<btHingeConstraint>(a, pivot_a, axis_a);
  // Both bodies' present poses define the joint: the pivot goes through the full transforms, the
  // axis through the rotations only, being a direction.
  const btTransform ta = a.getWorldTransform(), tb = b->getWorldTransform();
  const btVector3 pivot_b = tb.invXform(ta(pivot_a));
  const btVector3 axis_b = tb.getBasis().transpose() * (ta.getBasis() * axis_a);
  return std::make_unique<btHingeConstraint>(a, *b, pivot_a, pivot_b, axis_a, axis_b);
}

}  // namespace bt
