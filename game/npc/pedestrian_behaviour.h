#pragma once
// A pedestrian wandering the node graph: each node it reaches sends it on to one of that
// node's neighbours, chosen at random. It never turns back to the node it came from while
// the node offers another way (a dead end is the only place it turns round), and a node with
// no neighbours leaves it walking to the target it had. The walking itself is the
// target-following controller's; this only chooses its target and sets the agent's speed
// and stopping distance.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class AICharacterControl;
class NavMeshAgent;
}  // namespace bt

namespace game {

class PedestrianBehaviour : public bt::Component {
  BT_COMPONENT(PedestrianBehaviour, bt::Component)
 public:
  static constexpr const char* kNodeTag = "PedestrianNode";
  static constexpr float kStoppingDistance = 0.3f;

  bt::Ref<bt::SceneObject> ParentNode;
  bt::Ref<bt::SceneObject> currentTargetNode;
  float speed = 0;
  bt::Ref<bt::NavMeshAgent> nma;
  bt::Ref<bt::AICharacterControl> aicc;
  float nmaStoppingDistance = 0;
  bool allowMovement = false;

  // currentTargetNode = a random neighbour of ParentNode; the controller's target is left
  // alone (the node's trigger sets it when the pedestrian stands in it).
  void Select_Target_Node();

  void start() override;
  void on_enable() override;
  void on_disable() override;
  void on_trigger_enter(bt::Collider& other) override;

  // The node reached last, whose neighbours the pedestrian is walking among.
  bt::SceneObject* last_reached() const { return lastReached_.get(); }

 private:
  // A random neighbour of `node`, avoiding `avoid` and `node` itself while another remains;
  // null when the node lists none.
  bt::SceneObject* choose_neighbour(bt::SceneObject& node, const bt::SceneObject* avoid);

  bt::Ref<bt::SceneObject> lastReached_;
  bt::Ref<bt::SceneObject> cameFrom_;
};

}  // namespace game
