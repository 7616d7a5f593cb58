#pragma once
// A waypoint node of the pedestrian graph. The node object is tagged "PedestrianNode" and has
// a trigger collider; a pedestrian entering it turns towards one of the listed neighbours.
// Links are one-way unless both nodes list each other.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class LoadContext;
}

namespace game {

class Nodes : public bt::Component {
  BT_COMPONENT(Nodes, bt::Component)
 public:
  std::vector<bt::Ref<bt::SceneObject>> connect_Nodes;

 private:
  // A pedestrian sent to a link that leads nowhere stands for ever: such graphs are refused.
  void check_links(bt::LoadContext& ctx) const;
};

}  // namespace game
