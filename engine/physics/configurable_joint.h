#pragma once
// A joint of six degrees of freedom (see Joint) that locks only the chosen linear axes of this
// object's local frame at the anchor and leaves the others and every rotation free. A train's
// coupler locks z alone: it holds the distance along the train and lets the cars sway, pitch
// and turn as their bogies take them through curves.

#include "engine/physics/joint.h"

namespace bt {

class ConfigurableJoint : public Joint {
  BT_COMPONENT(ConfigurableJoint, Joint)
 public:
  bool lock_x = false;
  bool lock_y = false;
  bool lock_z = true;

 private:
  std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody* b, Vec3 pivot_a) const override;
};

}  // namespace bt
