/*
 * Moves a follow camera after the frame's updates: late_update resolves the target and passes its
 * heading to chase_behind, which eases yaw and height separately, places the camera and then aims
 * it.
 */
#include "engine/render/smooth_follow.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

float lerp_angle(float a, float b, float t) {
  // From 350 to 10 degrees the difference is -340, which becomes 20, so the result runs from 350
  // up to 370 and is not wrapped back.
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  return a + d * clamp01(t);
}

void chase_behind(Transform& self, const Transform& target, float wanted_yaw, float distance, float height,
                  float rotation_damping, float height_damping, float dt) {
  const Vec3 target_position = target.position();
  float yaw = lerp_angle(self.euler_angles().y, wanted_yaw, rotation_damping * dt);
  float y = lerp(self.position().y, target_position.y + height, height_damping * dt);
  // Only yaw turns the offset, so a tilted target does not move it; the eased height then replaces
  // p.y.
  Vec3 p = target_position - Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
  p.y = y;
  self.set_position(p);
  self.look_at(target_position);
}

BT_REGISTER_COMPONENT(SmoothFollow)

void SmoothFollow::reflect(ClassBuilder<SmoothFollow>& c) {
  c.field("target", &SmoothFollow::target)
      .field("distance", &SmoothFollow::distance)
      .field("height", &SmoothFollow::height)
      .field("height_damping", &SmoothFollow::height_damping)
      .field("rotation_damping", &SmoothFollow::rotation_damping);
}

void SmoothFollow::late_update() {
  SceneObject* t = target.get();
  if (!t) return;
  chase_behind(transform(), t->transform(), t->transform().euler_angles().y, distance, height, rotation_damping,
               height_damping, world().time().delta());
}

}  // namespace bt
