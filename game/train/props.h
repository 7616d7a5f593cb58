#pragma once
// Scene props: a set piece that hides its meshes, a scale that can be restored, and a part on
// a hinge that falls free once it rolls too far.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Renderer;
}

namespace game {

class DisableAllMeshes : public bt::Component {
  BT_COMPONENT(DisableAllMeshes, bt::Component)
 public:
  std::vector<bt::Renderer*> renderers;
  void start() override;
};

class ChangeThisTransformScale : public bt::Component {
  BT_COMPONENT(ChangeThisTransformScale, bt::Component)
 public:
  bt::Vec3 _startingSize;
  void on_enable() override;
  void ChangeToThisScale();
};

class Break_Joint : public bt::Component {
  BT_COMPONENT(Break_Joint, bt::Component)
 public:
  static constexpr float kBreakRoll = 30;  // degrees either way
  bt::Transform* This_Transform = nullptr;
  void start() override;
  void update() override;
  // The roll as the shortest signed angle from 0, in (-180, 180].
  static float signed_roll(float z_degrees);
};

}  // namespace game
