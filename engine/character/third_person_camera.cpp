/*
 * Places a follow camera behind its target in late_update, after the update calls of the frame.
 * The direction "behind" comes from the target's facing, or from the lock-on target while one is
 * set through LockOn.
 */
#include "engine/character/third_person_camera.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(vThirdPersonCamera)
void vThirdPersonCamera::reflect(ClassBuilder<vThirdPersonCamera>& c) {
  c.field("target", &vThirdPersonCamera::target)
      .field("lockTarget", &vThirdPersonCamera::lockTarget)
      .field("distance", &vThirdPersonCamera::distance)
      .field("height", &vThirdPersonCamera::height)
      .method("ClearLockOn", &vThirdPersonCamera::ClearLockOn);
}

void vThirdPersonCamera::LockOn(SceneObject* t) {
  // Locking on to the present target again does nothing, so callers may repeat the call every
  // frame without filling the trace.
  if (lockTarget.get() == t) return;
  lockTarget = t;
  if (t) world().trace().record("character", "camera locked on " + t->name());
}

void vThirdPersonCamera::ClearLockOn() {
  if (!lockTarget) return;
  lockTarget = nullptr;
  world().trace().record("character", "camera lock-on cleared");
}

void vThirdPersonCamera::late_update() {
  if (!target) return;
  Vec3 at = target->transform().position();
  Vec3 back = -target->transform().forward();
  if (lockTarget) {
    Vec3 away = at - lockTarget->transform().position();
    away.y = 0;
    // With the character at the origin and the lock-on target at (0, 0, 5), back is (0, 0, -1) and
    // the camera sits at (0, 1.6, -3). A lock-on target straight above or below gives no
    // direction, and the facing is used.
    if (away.sqr_magnitude() > 1e-6f) back = away.normalized();
  }
  transform().set_position(at + back * distance + Vec3::up() * height);
  transform().look_at(at + Vec3::up() * height);
}

}  // namespace bt
