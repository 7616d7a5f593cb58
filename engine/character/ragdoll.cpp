/*
 * Switches a character between being animated and being a set of loose bodies. start() puts the
 * limbs into the state isActive asks for; ActivateRagdoll later makes the change once, first
 * taking the character's own body and colliders out of play and then freeing the limbs through
 * set_limbs.
 */
#include "engine/character/ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace bt {

BT_REGISTER_COMPONENT(vRagdoll)
void vRagdoll::reflect(ClassBuilder<vRagdoll>& c) {
  c.field("isActive", &vRagdoll::isActive).method("ActivateRagdoll", &vRagdoll::ActivateRagdoll);
}

std::vector<Rigidbody*> vRagdoll::limbs() const {
  std::vector<Rigidbody*> out;
  // The search returns the character's own body as well, which is not a limb and has to stay
  // kinematic when the limbs go limp.
  for (Rigidbody* b : object().get_components_in_children<Rigidbody>(true))
    if (&b->object() != &object()) out.push_back(b);
  return out;
}

void vRagdoll::start() { set_limbs(isActive); }

void vRagdoll::set_limbs(bool limp) {
  Vec3 v;
  if (auto* own = get_component<Rigidbody>()) v = own->velocity();
  for (Rigidbody* b : limbs()) {
    // The body is made dynamic before it gets its velocity, so the speed goes to a body that can
    // move with it.
    b->set_kinematic(!limp);
    if (limp) b->set_velocity(v);
    for (Collider* c : b->object().get_components<Collider>()) c->set_enabled(limp);
  }
}

void vRagdoll::ActivateRagdoll() {
  if (isActive) return;
  isActive = true;
  if (auto* a = get_component<Animator>()) a->set_enabled(false);
  if (auto* own = get_component<Rigidbody>()) {
    // Read before the body turns kinematic and written back after, because set_limbs takes the
    // limbs' speed from this body.
    Vec3 v = own->velocity();
    own->set_kinematic(true);
    own->set_velocity(v);  // kept for the limbs
  }
  for (Collider* c : object().get_components<Collider>()) c->set_enabled(false);
  set_limbs(true);
  world().trace().record("character", object().name() + " goes limp");
}

}  // namespace bt
