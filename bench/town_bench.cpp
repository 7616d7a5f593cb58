// Level 7's town crowded: 200 pedestrians wandering its node graph and 30 cars going round its
// main road, stopping for them, through the storm, with the street lights and the player walking
// up the street, as wall time per simulated second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/navigation_system.h"
#include "engine/runtime/runtime.h"
#include "game/npc/nodes.h"
#include "game/train/ho_move.h"
#include "game/train/path_manager.h"

namespace bt {
namespace {

constexpr int kTown = 7;
constexpr int kPedestrians = 200;
constexpr int kCars = 30;
constexpr double kSimulated = 20;  // seconds of the walk, after the town has loaded

// Spreads the crowd along the graph's links, each pedestrian on its way to the node the link
// leads to, as a town at its busiest would have them.
void crowd_the_town(World& world) {
  std::vector<std::pair<SceneObject*, SceneObject*>> links;
  if (SceneObject* root = world.find("PedestrianNodes"))
    for (SceneObject* from : root->children())
      if (auto* nodes = from->get_component<game::Nodes>())
        for (const Ref<SceneObject>& to : nodes->connect_Nodes)
          if (to) links.emplace_back(from, to.get());
  if (links.empty()) return;
  for (int i = 0; i < kPedestrians; ++i) {
    auto [from, to] = links[static_cast<std::size_t>(i) % links.size()];
    const float along = static_cast<float>(i / static_cast<int>(links.size()) + 1) /
                        static_cast<float>(kPedestrians / static_cast<int>(links.size()) + 2);
    const Vec3 a = from->transform().position(), b = to->transform().position();
    SceneObject* ped = world.instantiate(TemplateRef{"Pedestrian"}, a + (b - a) * along, Quat{});
    if (!ped) continue;
    if (auto* control = ped->get_component<AICharacterControl>()) control->set_target(to);
  }
}

// Fills the main road with traffic: copies of the town's car spread evenly round the road's
// loop, each on a route of its own that starts where it stands.
void fill_the_road(World& world) {
  SceneObject* car = world.find("Traffic/TrafficCar1");
  SceneObject* route = world.find("Traffic/TrafficRoute1");
  if (!car || !route || route->child_count() == 0) return;
  std::vector<Vec3> corners;
  for (SceneObject* p : route->children()) corners.push_back(p->transform().position());
  const std::size_t n = corners.size();
  float loop = 0;
  for (std::size_t k = 0; k < n; ++k) loop += distance(corners[k], corners[(k + 1) % n]);
  for (int i = 0; i < kCars; ++i) {
    // Where the car stands: on the edge from corner `edge` to the next.
    float left = loop * static_cast<float>(i) / kCars;
    std::size_t edge = 0;
    while (left > distance(corners[edge], corners[(edge + 1) % n])) {
      left -= distance(corners[edge], corners[(edge + 1) % n]);
      ++edge;
    }
    const Vec3 a = corners[edge], b = corners[(edge + 1) % n];
    const Vec3 at = a + (b - a).normalized() * left;
    SceneObject* path_object = world.instantiate(*route, route->transform().position(), Quat{}, route->parent());
    if (!path_object) continue;
    auto* path = path_object->get_component<game::PathManager>();
    if (!path) continue;
    path->waypoints.clear();
    SceneObject& first = world.create_object("Start", path_object);
    first.transform().set_position(at);
    path->waypoints.emplace_back(&first);
    for (std::size_t k = 0; k < n && k < static_cast<std::size_t>(path_object->child_count()); ++k) {
      SceneObject* p = path_object->child(static_cast<int>(k));
      p->transform().set_position(corners[(edge + 1 + k) % n]);
      path->waypoints.emplace_back(p);
    }
    SceneObject* copy = world.instantiate(*car, at, Quat{}, car->parent());
    if (auto* mover = copy ? copy->get_component<game::hoMove>() : nullptr) mover->pathContainer = path;
  }
}

void BM_TownCrowd(benchmark::State& state) {
  double wall = 0, simulated = 0;
  int agents = 0, cars = 0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto runtime = Runtime::create({}, errors);
    World& world = runtime->world();
    world.store().set_int("currLevel", kTown);
    world.load_scene_now(kTown);
    world.run_frame(1.0f / 60);
    crowd_the_town(world);
    fill_the_road(world);
    world.system<InputSystem>()->queue(InputAction::hold("Vertical", 1, kSimulated));
    const double from = world.time().real_time;
    auto begin = std::chrono::steady_clock::now();
    while (world.time().real_time - from < kSimulated) world.run_frame(1.0f / 60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulated += world.time().real_time - from;
    agents = world.system<NavigationSystem>()->agent_count();
    cars = static_cast<int>(world.find_components<game::hoMove>().size());
  }
  state.counters["agents"] = agents;
  state.counters["cars"] = cars;
  state.counters["wall_ms_per_simulated_s"] = simulated > 0 ? 1000 * wall / simulated : 0;
  state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_TownCrowd)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace bt
