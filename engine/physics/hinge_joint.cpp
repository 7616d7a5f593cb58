#include "engine/physics/hinge_joint.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/physics_world.h"

namespace bt {

BT_REGISTER_COMPONENT(HingeJoint)
void HingeJoint::reflect(ClassBuilder<HingeJoint>& c) {
  c.field("connected_body", &HingeJoint::connected_body)
      .field("anchor", &HingeJoint::anchor)
      .field("axis", &HingeJoint::axis)
      .field("enable_collision", &HingeJoint::enable_collision)
      .field("break_force", &HingeJoint::break_force);
}

HingeJoint::HingeJoint() = default;

HingeJoint::~HingeJoint() {
  if (state_ && state_->world) state_->world->remove(*this);
}

bool HingeJoint::is_connected() const { return state_ && state_->constraint; }

void HingeJoint::on_enable() {
  if (auto* physics = world().system<PhysicsWorld>()) physics->add(*this);
}

void HingeJoint::on_disable() {
  if (state_ && state_->world) state_->world->remove(*this);
}

}  // namespace bt
