/*
 * Arrivals drive the walk: on_trigger_enter records the node, picks the next one through
 * choose_neighbour and hands it to the controller. lastReached_ and cameFrom_ are the memory that
 * keeps the walker from turning back. Select_Target_Node shares the random choice but works from
 * ParentNode and avoids no earlier node.
 */
#include "game/npc/pedestrian_behaviour.h"

#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/npc/nodes.h"

namespace game {

BT_REGISTER_COMPONENT(PedestrianBehaviour)
void PedestrianBehaviour::reflect(bt::ClassBuilder<PedestrianBehaviour>& c) {
  c.field("ParentNode", &PedestrianBehaviour::ParentNode)
      .field("currentTargetNode", &PedestrianBehaviour::currentTargetNode)
      .field("speed", &PedestrianBehaviour::speed)
      .field("nma", &PedestrianBehaviour::nma)
      .field("aicc", &PedestrianBehaviour::aicc)
      .field("nmaStoppingDistance", &PedestrianBehaviour::nmaStoppingDistance)
      .field("allowMovement", &PedestrianBehaviour::allowMovement)
      .method("Select_Target_Node", &PedestrianBehaviour::Select_Target_Node);
}

void PedestrianBehaviour::start() {
  if (!nma) return;
  nma->speed = speed;
  // The agent's own distance must be saved before the next line overwrites it.
  nmaStoppingDistance = nma->stopping_distance;
  nma->stopping_distance = kStoppingDistance;
}

void PedestrianBehaviour::on_enable() { allowMovement = true; }
void PedestrianBehaviour::on_disable() { allowMovement = false; }

bt::SceneObject* PedestrianBehaviour::choose_neighbour(bt::SceneObject& node, const bt::SceneObject* avoid) {
  const Nodes* links = node.get_component<Nodes>();
  if (!links) return nullptr;
  std::vector<bt::SceneObject*> ways;
  std::vector<bt::SceneObject*> back;  // turning round, or a link to the node itself
  for (const bt::Ref<bt::SceneObject>& n : links->connect_Nodes) {
    bt::SceneObject* to = n.get();
    if (!to) continue;
    (to == avoid || to == &node ? back : ways).push_back(to);
  }
  // Turning back is allowed only when nothing else is left. Coming from A to a node B that links
  // to A and B, both land in back and either may be chosen.
  if (ways.empty()) ways.swap(back);
  if (ways.empty()) return nullptr;
  // The index must stay below the size, so the upper end of the range is left out: three ways give
  // 0, 1 or 2.
  return ways[static_cast<std::size_t>(world().random().range(0, static_cast<int>(ways.size())))];
}

void PedestrianBehaviour::Select_Target_Node() {
  bt::SceneObject* node = ParentNode.get();
  if (!node) return;
  if (bt::SceneObject* next = choose_neighbour(*node, nullptr)) currentTargetNode = next;
}

void PedestrianBehaviour::on_trigger_enter(bt::Collider& other) {
  if (!enabled() || !other.compare_tag(kNodeTag)) return;
  bt::SceneObject& node = other.object();
  // Standing in a node's trigger again (brushing it on the way out) is no new arrival: the
  // way back stays the one it came by.
  if (lastReached_.get() != &node) {
    // The old node moves to cameFrom_ before it is replaced: after A then B, cameFrom_ is A.
    // Without the test above, touching B again would make cameFrom_ B and open the way back to A.
    cameFrom_ = lastReached_;
    lastReached_ = &node;
  }
  bt::SceneObject* next = choose_neighbour(node, cameFrom_.get());
  // The arrival is already recorded here, but both targets keep their old values.
  if (!next) return;
  currentTargetNode = next;
  if (aicc) aicc->set_target(next);
}

}  // namespace game
