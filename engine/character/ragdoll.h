#pragma once
// The character's ragdoll: the bodies of its limbs, children of the character carrying their
// own Rigidbody and collider. While alive the limbs are kinematic with their colliders off,
// so they neither push the character's capsule nor fall; ActivateRagdoll lets them go limp:
// the animator stops, the capsule leaves the physics (its collider off, its body kinematic)
// and every limb turns dynamic with its collider on, moving on with the character's velocity.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class Rigidbody;

class vRagdoll : public Component {
  BT_COMPONENT(vRagdoll, Component)
 public:
  bool isActive = false;

  void ActivateRagdoll();
  std::vector<Rigidbody*> limbs() const;

  void start() override;

 private:
  void set_limbs(bool limp);
};

}  // namespace bt
