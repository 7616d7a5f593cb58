// The menu scene from the launch to level 1's load, as the first session plays it: wall time
// per simulated second of a scene that is all panels, routines and ad-network events.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"

namespace bt {
namespace {

void BM_MenuToLevelOne(benchmark::State& state) {
  double wall = 0, simulated = 0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto runtime = Runtime::create({}, errors);
    World& world = runtime->world();
    auto script = load_input_script(std::string(BT_CONTENT_DIR) + "/walkthroughs/first-session.txt", errors);
    world.system<InputSystem>()->add_script(*script);
    auto begin = std::chrono::steady_clock::now();
    world.load_scene_now(0);
    while (world.time().real_time < 60 && world.loaded_scene_index() == 0) world.run_frame(1.0f / 60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulated += world.time().real_time;
  }
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["wall_ms_per_simulated_s"] = simulated > 0 ? 1000 * wall / simulated : 0;
  state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_MenuToLevelOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bt
