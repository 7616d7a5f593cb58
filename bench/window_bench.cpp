// What the window works out every frame it draws, without the drawing itself: the UI layout
// of level 1's screen and the scene's draw items through its camera, mid-run.
#include <benchmark/benchmark.h>

#include "app/window/scene_view.h"
#include "app/window/ui_layout.h"
#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"

namespace bt {
namespace {

std::unique_ptr<Runtime> level_one_at(double seconds) {
  std::vector<std::string> errors;
  auto runtime = Runtime::create({}, errors);
  World& world = runtime->world();
  auto script = load_input_script(std::string(BT_CONTENT_DIR) + "/walkthroughs/level01.txt", errors);
  world.system<InputSystem>()->add_script(*script);
  world.store().set_int("currLevel", 1);
  world.load_scene_now(1);
  while (world.time().real_time < seconds) world.run_frame(1.0f / 60);
  return runtime;
}

void BM_WindowLayoutUi(benchmark::State& state) {
  auto runtime = level_one_at(20);  // an instruction panel over the HUD
  std::size_t elements = 0;
  for (auto _ : state) {
    auto ui = window::layout_ui(runtime->world());
    elements = ui.size();
    benchmark::DoNotOptimize(ui);
  }
  state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_WindowLayoutUi)->Unit(benchmark::kMicrosecond);

void BM_WindowCollectScene(benchmark::State& state) {
  auto runtime = level_one_at(20);
  std::size_t items = 0;
  for (auto _ : state) {
    auto view = window::collect_scene(runtime->world(), 16.0f / 9);
    items = view.items.size();
    benchmark::DoNotOptimize(view);
  }
  state.counters["draw_items"] = static_cast<double>(items);
}
BENCHMARK(BM_WindowCollectScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bt
