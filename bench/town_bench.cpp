// Level 7's town crowded: 200 pedestrians wandering its node graph through the storm, with the
// street lights and the player walking up the street, as wall time per simulated second.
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

namespace bt {
namespace {

constexpr int kTown = 7;
constexpr int kPedestrians = 200;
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
