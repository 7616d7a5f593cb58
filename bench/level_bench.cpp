// Level 1 simulated from start to its complete panel with the shipped walkthrough: wall time
// per simulated second, the share of it spent stepping physics, and the share spent outside
// Bullet's own simulation step (our frame loop, scene sync and contact bookkeeping).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"

namespace bt {
namespace {

void BM_Level1Walkthrough(benchmark::State& state) {
  double wall = 0, simulated = 0, physics = 0, bullet = 0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto runtime = Runtime::create({}, errors);
    World& world = runtime->world();
    auto script = load_input_script(std::string(BT_CONTENT_DIR) + "/walkthroughs/level01.txt", errors);
    world.system<InputSystem>()->add_script(*script);
    world.store().set_int("currLevel", 1);
    auto begin = std::chrono::steady_clock::now();
    world.load_scene_now(1);
    while (world.time().real_time < 120 && !world.find("LevelCompletePanel")) world.run_frame(1.0f / 60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulated += world.time().real_time;
    physics += world.system<PhysicsWorld>()->step_seconds();
    bullet += world.system<PhysicsWorld>()->bullet_step_seconds();
  }
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["wall_ms_per_simulated_s"] = simulated > 0 ? 1000 * wall / simulated : 0;
  state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
  state.counters["physics_share"] = wall > 0 ? physics / wall : 0;
  state.counters["outside_bullet_share"] = wall > 0 ? (wall - bullet) / wall : 0;
}
BENCHMARK(BM_Level1Walkthrough)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bt
