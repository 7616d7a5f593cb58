/*
 * Enabling a joint registers it with the world's PhysicsWorld, whose add() fills `state_`;
 * disabling or destroying it goes back through the world kept there. After a removal `state_` is
 * null, so the destructor that follows on_disable does nothing more.
 */
#include "engine/physics/joint.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/physics_world.h"

namespace bt {

BT_REGISTER_COMPONENT(Joint)
void Joint::reflect(ClassBuilder<Joint>& c) {
  c.field("connected_body", &Joint::connected_body)
      .field("anchor", &Joint::anchor)
      .field("enable_collision", &Joint::enable_collision)
      .field("break_force", &Joint::break_force);
}

Joint::Joint() = default;

Joint::~Joint() {
  if (state_ && state_->world) state_->world->remove(*this);
}

// Being registered is not enough: the constraint comes at a later sync, once the bodies are ready.
bool Joint::is_connected() const { return state_ && state_->constraint; }

void Joint::on_enable() {
  if (auto* physics = world().system<PhysicsWorld>()) physics->add(*this);
}

void Joint::on_disable() {
  if (state_ && state_->world) state_->world->remove(*this);
}

}  // namespace bt
