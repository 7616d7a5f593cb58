#include "engine/character/third_person_controller.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(vThirdPersonController)
void vThirdPersonController::reflect(ClassBuilder<vThirdPersonController>& c) {
  c.field("characterTimeScale", &vThirdPersonController::characterTimeScale)
      .field("receiveLeftStickInput", &vThirdPersonController::receiveLeftStickInput)
      .field("isWalkOnly", &vThirdPersonController::isWalkOnly)
      .field("lockMovement", &vThirdPersonController::lockMovement)
      .field("currentHealth", &vThirdPersonController::currentHealth)
      .field("maxHealth", &vThirdPersonController::maxHealth)
      .method("PauseGame", &vThirdPersonController::PauseGame)
      .method("WalkRun", &vThirdPersonController::WalkRun);
}

void vThirdPersonController::late_update() { world().time().time_scale = characterTimeScale; }

BT_REGISTER_COMPONENT(vThirdPersonCamera)
void vThirdPersonCamera::reflect(ClassBuilder<vThirdPersonCamera>& c) {
  c.field("target", &vThirdPersonCamera::target)
      .field("distance", &vThirdPersonCamera::distance)
      .field("height", &vThirdPersonCamera::height);
}

void vThirdPersonCamera::late_update() {
  if (!target) return;
  Transform& t = target->transform();
  Vec3 eye = t.position() - t.forward() * distance + Vec3::up() * height;
  transform().set_position(eye);
  transform().look_at(t.position() + Vec3::up() * height);
}

}  // namespace bt
