// Frame cost of the core: 1,000 to 100,000 objects, each with an every-frame hook and a
// routine waiting on game time (so the frame loop, not the game code, is what is measured);
// the cost of resuming a routine; loading a 5,000-object scene file; checking scenes of many
// objects (which removes them again: linear, not quadratic, in the number of objects).
#include <benchmark/benchmark.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace bt {
namespace {

class BenchTicker : public Component {
  BT_COMPONENT(BenchTicker, Component)
 public:
  float sum = 0;
  int resumes = 0;
  void update() override { sum += world().time().delta(); }
  Routine Wait() {
    for (;;) co_await wait_seconds(1000);
  }
  Routine EveryFrame() {
    for (;;) {
      ++resumes;
      co_await next_frame();
    }
  }
};
BT_REGISTER_COMPONENT(BenchTicker)
void BenchTicker::reflect(ClassBuilder<BenchTicker>& c) {
  c.field("sum", &BenchTicker::sum).method("Wait", &BenchTicker::Wait).method("EveryFrame", &BenchTicker::EveryFrame);
}

void BM_FrameOfObjects(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < n; ++i) {
    auto& t = world.create_object("O" + std::to_string(i)).add_component<BenchTicker>();
    t.start_routine("Wait");
  }
  world.run_frame(1.0f / 60);
  for (auto _ : state) world.run_frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
  World world;
  const int n = 10000;
  for (int i = 0; i < n; ++i) world.create_object("O").add_component<BenchTicker>().start_routine("EveryFrame");
  world.run_frame(1.0f / 60);
  for (auto _ : state) world.scheduler().resume_frame_waits(), world.time().frame_count++;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

void BM_Load5000ObjectScene(benchmark::State& state) {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 5000; ++i)
    objects.push_back({{"name", "O" + std::to_string(i)},
                       {"position", {i, 0, 0}},
                       {"components", {{{"type", "BenchTicker"}, {"fields", {{"sum", 1.5}}}}}}});
  nlohmann::json doc = {{"scene", "Bench"}, {"objects", objects}};
  for (auto _ : state) {
    World world;
    auto tree = load_tree(world, nullptr, doc, "bench.json");
    benchmark::DoNotOptimize(tree.roots.size());
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

void BM_ValidateManyObjects(benchmark::State& state) {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < state.range(0); ++i)
    objects.push_back({{"name", "O" + std::to_string(i)},
                       {"components", {{{"type", "BenchTicker"}}}},
                       {"children", {{{"name", "Part"}}}}});
  nlohmann::json doc = {{"scene", "Bench"}, {"objects", objects}};
  for (auto _ : state) {
    World world;
    auto tree = load_tree(world, nullptr, doc, "bench.json", nullptr, true);
    benchmark::DoNotOptimize(tree.errors.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ValidateManyObjects)->RangeMultiplier(4)->Range(2500, 80000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bt
