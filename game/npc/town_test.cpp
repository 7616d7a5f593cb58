// Level 7's town as shipped: its pedestrians walk the node graph on the navigation mesh, each
// turning at a node to one of that node's neighbours and never back the way it came where
// another way exists; the pool sends two more out as the player nears the road. Pedestrians
// carry the enemy brain, so they can be shot and die.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "game/level/game_manager.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/npc/health_manager.h"
#include "game/npc/nodes.h"
#include "game/npc/pedestrian_behaviour.h"

namespace game {
namespace {

// The game with level 7 loaded, faultless.
class Town : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    runtime = bt::Runtime::create({}, errors);
    ASSERT_TRUE(runtime) << errors.front();
    runtime->world().load_scene_now(7);
    auto faults = runtime->take_load_errors();
    ASSERT_TRUE(faults.empty()) << faults.front();
  }
  std::unique_ptr<bt::Runtime> runtime;
};

TEST_F(Town, PedestriansWanderTheGraphAlongItsLinksWithoutTurningBack) {
  bt::World& world = runtime->world();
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

TEST_F(Town, PedestriansAndTrafficCarsPassThroughTheirOwnKindButNotThroughEachOther) {
  bt::World& world = runtime->world();
  auto* physics = world.system<bt::PhysicsWorld>();
  ASSERT_TRUE(physics);
  const int people = world.find("Pedestrians/Pedestrian1")->layer();
  const int cars = world.find("Traffic/TrafficCar1")->layer();
  EXPECT_EQ(world.find("Traffic/TrafficCar1/Sensor")->layer(), cars) << "the car's sensor is on the car's layer";
  EXPECT_NE(people, 0);
  EXPECT_NE(cars, 0);
  EXPECT_TRUE(physics->get_ignore_layer_collision(people, people));
  EXPECT_TRUE(physics->get_ignore_layer_collision(cars, cars));
  EXPECT_FALSE(physics->get_ignore_layer_collision(people, cars)) << "a sensor still sees the people in front";
  EXPECT_FALSE(physics->get_ignore_layer_collision(people, 0));
  EXPECT_FALSE(physics->get_ignore_layer_collision(cars, 0)) << "the player's car still hits the traffic";
}

TEST_F(Town, AShotPedestrianTurnsOnThePlayerAndAKilledOneFallsWithoutCountingAsAnEnemy) {
  bt::World& world = runtime->world();
  for (int i = 0; i < 30; ++i) world.run_frame(1.0f / 60);
  GameManager* gm = GameManager::find(world);
  ASSERT_TRUE(gm && gm->player);
  bt::SceneObject* walker = world.find("Pedestrians/Pedestrian1");
  bt::SceneObject* victim = world.find("Pedestrians/Pedestrian2");
  ASSERT_TRUE(walker && victim);
  for (bt::SceneObject* p : {walker, victim}) {
    auto* brain = p->get_component<EnemyAI_Alternate>();
    ASSERT_TRUE(brain) << p->name() << " has no enemy brain";
    EXPECT_FALSE(brain->playerDetected);
    EXPECT_TRUE(p->get_component<PedestrianBehaviour>()->enabled()) << "walks until hit";
    EXPECT_TRUE(p->get_component<bt::NavMeshAgent>()->enabled()) << "not put to sleep";
    EXPECT_FLOAT_EQ(p->get_component<bt::NavMeshAgent>()->stopping_distance, PedestrianBehaviour::kStoppingDistance)
        << "walks into the nodes' triggers, not short of them";
  }
  EXPECT_TRUE(world.trace().contains("enemy", "Pedestrian1 walking"));

  // A hit it survives: it leaves the graph and goes for the player, as an "Enemy".
  auto* brain = walker->get_component<EnemyAI_Alternate>();
  brain->GetHit(30, false);
  EXPECT_EQ(walker->get_component<HealthManager>()->health, 70);
  EXPECT_TRUE(brain->playerDetected);
  EXPECT_TRUE(walker->compare_tag("Enemy"));
  EXPECT_FALSE(walker->get_component<PedestrianBehaviour>()->enabled());
  EXPECT_EQ(walker->get_component<bt::AICharacterControl>()->target.get(), gm->player.get());
  EXPECT_FLOAT_EQ(walker->get_component<bt::NavMeshAgent>()->stopping_distance,
                  EnemyAI_Alternate::kHandToHandStoppingDistance);

  // A fatal hit: it dies where it stands, counts for no kill objective and is gone 5 s later.
  const int defeated = gm->enemiesDefeated;
  auto* dying = victim->get_component<EnemyAI_Alternate>();
  dying->GetHit(EnemyAI_Alternate::kFatalDamage, false);
  EXPECT_TRUE(dying->isDead);
  EXPECT_TRUE(victim->compare_tag("Untagged"));
  EXPECT_EQ(gm->enemiesDefeated, defeated);
  EXPECT_FALSE(victim->get_component<bt::NavMeshAgent>()->enabled());
  for (int i = 0; i < 60 * 6; ++i) world.run_frame(1.0f / 60);
  EXPECT_FALSE(victim->active_self());
  EXPECT_TRUE(walker->active_self()) << "the one that survived still stands";
}

}  // namespace
}  // namespace game
