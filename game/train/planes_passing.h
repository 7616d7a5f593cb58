#pragma once
// Aeroplanes that fly over at random times: each flight is an animation on the plane, whose
// last event switches the plane off again.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class PlanesPassing : public bt::Component {
  BT_COMPONENT(PlanesPassing, bt::Component)
 public:
  float _f_MinTime = 5;
  float _f_MaxTime = 10;
  std::vector<bt::Ref<bt::SceneObject>> AnimatedPlanes;
  void start() override;
  bt::Routine ReleasePlane();
};

class TurnPlaneOff : public bt::Component {
  BT_COMPONENT(TurnPlaneOff, bt::Component)
 public:
  void TurnThisPlaneOff();
  void CameraShake() {}  // bound by flight animations; shakes nothing
};

}  // namespace game
