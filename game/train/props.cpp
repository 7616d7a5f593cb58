/*
 * Three independent props that act on their own object: one disables the renderers at and below
 * it, one puts back a remembered scale, and one watches its roll and cuts its hinge.
 */
#include "game/train/props.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/hinge_joint.h"
#include "engine/render/renderer.h"

namespace game {

BT_REGISTER_COMPONENT(DisableAllMeshes)
void DisableAllMeshes::reflect(bt::ClassBuilder<DisableAllMeshes>&) {}

void DisableAllMeshes::start() {
  renderers = object().get_components_in_children<bt::Renderer>();
  for (bt::Renderer* r : renderers) r->set_enabled(false);
}

BT_REGISTER_COMPONENT(ChangeThisTransformScale)
void ChangeThisTransformScale::reflect(bt::ClassBuilder<ChangeThisTransformScale>& c) {
  c.method("ChangeToThisScale", &ChangeThisTransformScale::ChangeToThisScale);
}

// Taken again on every enable, so a scale changed before re-enabling becomes the new one to
// restore.
void ChangeThisTransformScale::on_enable() { _startingSize = transform().local_scale(); }
void ChangeThisTransformScale::ChangeToThisScale() { transform().set_local_scale(_startingSize); }

BT_REGISTER_COMPONENT(Break_Joint)
void Break_Joint::reflect(bt::ClassBuilder<Break_Joint>&) {}

void Break_Joint::start() { This_Transform = &transform(); }

float Break_Joint::signed_roll(float z) {
  // fmod keeps the sign, so both ends need folding: 350 gives -10, -190 gives 170, and -180
  // becomes 180.
  float r = std::fmod(z, 360.0f);
  if (r > 180) r -= 360;
  if (r <= -180) r += 360;
  return r;
}

void Break_Joint::update() {
  if (!This_Transform || std::fabs(signed_roll(This_Transform->euler_angles().z)) <= kBreakRoll) return;
  if (auto* hinge = get_component<bt::HingeJoint>()) world().destroy(*hinge);
  // Removes the watcher even when there was no hinge, which ends the check.
  world().destroy(*this);
}

}  // namespace game
