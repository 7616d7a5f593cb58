#pragma once
// The vehicle-follow camera. After all updates (late_update, game time) it chases its target
// like SmoothFollow, but looks along the target's direction of travel, so that a reversing car
// is seen from the front; and it may widen its camera's field of view with speed
// (default_fov + speed × zoom_ratio; zoom_ratio 0 leaves the field of view alone). Speed is
// measured from the target's movement between frames.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {

class CarCameraFollow : public Component {
  BT_COMPONENT(CarCameraFollow, Component)
 public:
  Ref<SceneObject> target;
  float distance = 6.4f;
  float height = 1.4f;
  float rotation_damping = 3;
  float height_damping = 2;
  float zoom_ratio = 0;  // degrees per world unit per second
  float default_fov = 60;

  void late_update() override;

 private:
  Ref<SceneObject> last_target_;
  Vec3 last_position_;
};

}  // namespace bt
