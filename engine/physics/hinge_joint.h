#pragma once
// A hinge (see Joint): the two bodies may only turn about `axis` through the anchor, in this
// object's local frame.

#include "engine/physics/joint.h"

namespace bt {

class HingeJoint : public Joint {
  BT_COMPONENT(HingeJoint, Joint)
 public:
  Vec3 axis{1, 0, 0};

 private:
  std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody* b, Vec3 pivot_a) const override;
};

}  // namespace bt
