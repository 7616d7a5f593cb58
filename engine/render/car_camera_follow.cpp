/*
 * Works out the target's velocity from its movement since the last late update, then uses it to
 * pick the chase direction and the zoom.
 */
#include "engine/render/car_camera_follow.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/smooth_follow.h"

namespace bt {

BT_REGISTER_COMPONENT(CarCameraFollow)

void CarCameraFollow::reflect(ClassBuilder<CarCameraFollow>& c) {
  c.field("target", &CarCameraFollow::target)
      .field("distance", &CarCameraFollow::distance)
      .field("height", &CarCameraFollow::height)
      .field("rotation_damping", &CarCameraFollow::rotation_damping)
      .field("height_damping", &CarCameraFollow::height_damping)
      .field("zoom_ratio", &CarCameraFollow::zoom_ratio)
      .field("default_fov", &CarCameraFollow::default_fov);
}

void CarCameraFollow::late_update() {
  SceneObject* t = target.get();
  if (!t) return;
  const float dt = world().time().delta();
  const Transform& tt = t->transform();
  const Vec3 position = tt.position();
  Vec3 velocity{};
  // A new target or a zero time step leaves velocity at zero, so a switch isn't read as a huge
  // speed.
  if (last_target_.get() == t && dt > 0) velocity = (position - last_position_) / dt;
  last_target_ = t;
  last_position_ = position;

  float wanted_yaw = tt.euler_angles().y;
  // Slow backward drift, down to -0.5 units per second, doesn't swing the camera round.
  if (tt.inverse_transform_direction(velocity).z < -0.5f) wanted_yaw += 180;  // reversing
  chase_behind(transform(), tt, wanted_yaw, distance, height, rotation_damping, height_damping, dt);
  // With default_fov 60 and zoom_ratio 0.5, a speed of 20 gives 70.
  if (zoom_ratio != 0)
    if (Camera* cam = get_component<Camera>()) cam->field_of_view = default_fov + velocity.magnitude() * zoom_ratio;
}

}  // namespace bt
