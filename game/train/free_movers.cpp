/*
 * One component moves its object along world z until a timer deactivates it; the other copies its
 * target's position whenever it is enabled.
 */
#include "game/train/free_movers.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(moveforward)
void moveforward::reflect(bt::ClassBuilder<moveforward>& c) {
  c.field("movementSpeed", &moveforward::movementSpeed)
      .field("deleteAfter", &moveforward::deleteAfter)
      .method("DisableMeThe", &moveforward::DisableMeThe);
}

// The method is invoked by name, so this string and the one in reflect must change together.
void moveforward::start() { invoke("DisableMeThe", deleteAfter); }

void moveforward::update() {
  transform().translate(bt::Vec3::forward() * (world().time().delta_time * movementSpeed), bt::Space::World);
}

void moveforward::DisableMeThe() { object().set_active(false); }

BT_REGISTER_COMPONENT(movetowards)
void movetowards::reflect(bt::ClassBuilder<movetowards>& c) { c.field("target", &movetowards::target); }

void movetowards::on_enable() {
  // Without a target the object stays put.
  if (target) transform().set_position(target->transform().position());
}

}  // namespace game
