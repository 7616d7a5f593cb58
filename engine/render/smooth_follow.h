#pragma once
// The usual smooth-follow camera script. After all updates (late_update, game time) it stays
// `distance` behind the target's heading and `height` above it, easing its yaw and height
// towards the wanted ones (rotation_damping, height_damping: the share of the gap closed per
// second), and looks at the target. Without a target it stays where it is.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {

class SmoothFollow : public Component {
  BT_COMPONENT(SmoothFollow, Component)
 public:
  Ref<SceneObject> target;
  float distance = 10;
  float height = 5;
  float height_damping = 2;
  float rotation_damping = 3;

  void late_update() override;
};

// Eases angle `a` towards `b` (degrees) the shorter way round; t is clamped to [0, 1].
float lerp_angle(float a, float b, float t);

// The chase the follow cameras share: `self` eases to `distance` behind `target` along
// `wanted_yaw` and `height` above it, then looks at it.
void chase_behind(Transform& self, const Transform& target, float wanted_yaw, float distance, float height,
                  float rotation_damping, float height_damping, float dt);

}  // namespace bt
