// Level 7's town crowded: 200 pedestrians wandering its node graph through the storm, with the
// street lights and the player walking up the street, as wall time per simulated second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/nav/navigation_system.h"
#include "engine/runtime/runtime.h"

namespace bt {
namespace {

constexpr int kTown = 7;
constexpr int kPedestrians = 200;
constexpr double kSimulated = 20;  // seconds of the walk, after the town has loaded

// Spreads the crowd over the graph's nodes, each one standing in a node's trigger so that it
// sets off at once.
void crowd_the_town(World& world) {
  std::vector<SceneObject*> nodes;
  if (SceneObject* root = world.find("PedestrianNodes"))
    for (SceneObject* n : root->children()) nodes.push_back(n);
  for (int i = 0; i < kPedestrians && !nodes.empty(); ++i) {
    const Vec3 at = nodes[static_cast<std::size_t>(i) % nodes.size()]->transform().position();
    const float dx = static_cast<float>(i / static_cast<int>(nodes.size()) % 3) * 0.4f - 0.4f;
    world.instantiate(TemplateRef{"Pedestrian"}, at + Vec3{dx, 0, 0}, Quat{});
  }
}

void BM_TownCrowd(benchmark::State& state) {
  double wall = 0, simulated = 0;
  int agents = 0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto runtime = Runtime::create({}, errors);
    World& world = runtime->world();
    world.store().set_int("currLevel", kTown);
    world.load_scene_now(kTown);
    world.run_frame(1.0f / 60);
    crowd_the_town(world);
    world.system<InputSystem>()->queue(InputAction::hold("Vertical", 1, kSimulated));
    const double from = world.time().real_time;
    auto begin = std::chrono::steady_clock::now();
    while (world.time().real_time - from < kSimulated) world.run_frame(1.0f / 60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulated += world.time().real_time - from;
    agents = world.system<NavigationSystem>()->agent_count();
  }
  state.counters["agents"] = agents;
  state.counters["wall_ms_per_simulated_s"] = simulated > 0 ? 1000 * wall / simulated : 0;
  state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_TownCrowd)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace bt
