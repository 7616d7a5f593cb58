#pragma once
// A laid-out route: the ordered waypoints whose world positions the route movers follow.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class PathManager : public bt::Component {
  BT_COMPONENT(PathManager, bt::Component)
 public:
  std::vector<bt::Ref<bt::SceneObject>> waypoints;
};

}  // namespace game
