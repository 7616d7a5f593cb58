// Level 7's town as shipped: its pedestrians walk the node graph on the navigation mesh, each
// turning at a node to one of that node's neighbours and never back the way it came where
// another way exists; the pool sends two more out as the player nears the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/runtime/runtime.h"
#include "game/npc/nodes.h"
#include "game/npc/pedestrian_behaviour.h"

namespace game {
namespace {

TEST(Town, PedestriansWanderTheGraphAlongItsLinksWithoutTurningBack) {
  std::vector<std::string> errors;
  auto runtime = bt::Runtime::create({}, errors);
  ASSERT_TRUE(runtime) << errors.front();
  bt::World& world = runtime->world();
  world.load_scene_now(7);
  auto faults = runtime->take_load_errors();
  ASSERT_TRUE(faults.empty()) << faults.front();
  world.system<bt::InputSystem>()->queue(bt::InputAction::hold("Vertical", 1, 10));

  // Every node each pedestrian reaches, in order.
  std::map<PedestrianBehaviour*, std::vector<bt::SceneObject*>> reached;
  for (int i = 0; i < 60 * 60; ++i) {
    world.run_frame(1.0f / 60);
    for (PedestrianBehaviour* p : world.find_components<PedestrianBehaviour>()) {
      std::vector<bt::SceneObject*>& seen = reached[p];
      if (p->last_reached() && (seen.empty() || seen.back() != p->last_reached())) seen.push_back(p->last_reached());
    }
  }
  EXPECT_EQ(reached.size(), 6u) << "four in the street and two sent from the pool";
  for (auto& [ped, nodes] : reached) {
    SCOPED_TRACE(ped->object().path());
    EXPECT_GE(nodes.size(), 4u) << "it keeps walking";
    EXPECT_LT(std::abs(ped->transform().position().y), 0.2f) << "on the pavement";
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      const auto& links = nodes[i - 1]->get_component<Nodes>()->connect_Nodes;
      EXPECT_NE(std::find(links.begin(), links.end(), bt::Ref<bt::SceneObject>(nodes[i])), links.end())
          << nodes[i - 1]->name() << " does not lead to " << nodes[i]->name();
      const bool dead_end = links.size() == 1;
      if (i >= 2 && !dead_end) {
        EXPECT_NE(nodes[i], nodes[i - 2]) << "turned back at " << nodes[i - 1]->name();
      }
    }
  }
}

}  // namespace
}  // namespace game
