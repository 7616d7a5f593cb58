// Levels 1 to 3, 9 and 10 (the finale: a train run, then a fight on foot) simulated from start
// to their complete panels with the shipped walkthroughs: wall time per simulated second, the
// share of it spent stepping physics, and the share spent outside Bullet's own simulation step
// (our frame loop, scene sync and contact bookkeeping).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"

namespace bt {
namespace {

// The level's complete panel, shown or not: under its canvas, or null when the scene has none
// there (the loop then looks for it by name).
SceneObject* complete_panel(World& world) {
  SceneObject* canvas = world.find("Canvas");
  return canvas ? canvas->find_child("LevelCompletePanel") : nullptr;
}

void BM_LevelWalkthrough(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  char walkthrough[32];
  std::snprintf(walkthrough, sizeof walkthrough, "/walkthroughs/level%02d.txt", level);
  double wall = 0, simulated = 0, physics = 0, bullet = 0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto runtime = Runtime::create({}, errors);
    World& world = runtime->world();
    auto script = load_input_script(std::string(BT_CONTENT_DIR) + walkthrough, errors);
    world.system<InputSystem>()->add_script(*script);
    world.store().set_int("currLevel", level);
    auto begin = std::chrono::steady_clock::now();
    world.load_scene_now(level);
    // The complete panel is looked up once, and each frame only asked whether it shows: a
    // search of the scene by name every frame would be this loop's cost, not the game's.
    Ref<SceneObject> panel = complete_panel(world);
    while (world.time().real_time < 240 && !(panel ? panel->active_in_hierarchy() : world.find("LevelCompletePanel") != nullptr))
      world.run_frame(1.0f / 60);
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
BENCHMARK(BM_LevelWalkthrough)->ArgName("level")->Arg(1)->Arg(2)->Arg(3)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bt
