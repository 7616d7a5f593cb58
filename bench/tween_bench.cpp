// Cost of a frame with many running tweens.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

namespace {

// 1,000 objects each on its own curved, oriented, looping route of six waypoints.
void BM_Tween1000PathTweens(benchmark::State& state) {
  // The world, its objects and the tweens are built before the timed loop, so only run_frame is
  // measured.
  bt::World world;
  auto& tweens = bt::TweenSystem::install(world);
  for (int i = 0; i < 1000; ++i) {
    bt::SceneObject& car = world.create_object("Car" + std::to_string(i));
    // Lays the cars out in rows of 40, ten units apart: car 85 starts at x = 50, z = 20.
    float x = static_cast<float>(i % 40) * 10, z = static_cast<float>(i / 40) * 10;
    std::vector<bt::Vec3> route = {{x, 0, z}, {x + 4, 0, z + 1}, {x + 6, 0, z + 5},
                                   {x + 3, 0, z + 8}, {x - 1, 0, z + 6}, {x, 0, z + 2}};
    bt::PathTweenOptions o;
    o.type = bt::PathType::Curved;
    o.closed = true;
    o.speed_based = true;
    o.orient_to_path = state.range(0) != 0;
    o.loops = -1;
    tweens.path(car.transform(), route, 5.0f + static_cast<float>(i % 7), o);
  }
  // Run once outside the timed loop so that this first-frame work is not counted.
  world.run_frame(1.0f / 60);  // every path laid out
  for (auto _ : state) world.run_frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
// Each Arg arrives as state.range(0), so the two runs differ only in orient_to_path.
BENCHMARK(BM_Tween1000PathTweens)->Arg(0)->Arg(1)->ArgName("orient")->Unit(benchmark::kMicrosecond);

// 1,000 float tweens with an update callback.
void BM_Tween1000ValueTweens(benchmark::State& state) {
  bt::World world;
  auto& tweens = bt::TweenSystem::install(world);
  // Given its full size first, because the callbacks hold a reference to it and write by index.
  std::vector<float> values(1000);
  for (int i = 0; i < 1000; ++i) {
    bt::TweenOptions o;
    o.ease = bt::Ease::InOutSine;
    o.loops = -1;
    o.loop_mode = bt::LoopMode::Yoyo;
    tweens.value(0, 1, 1.0f + static_cast<float>(i % 5), [&values, i](float v) { values[i] = v; }, o);
  }
  // One iteration is one frame of 1/60 s.
  for (auto _ : state) world.run_frame(1.0f / 60);
  // Keeps the compiler from dropping the callbacks' writes as unused.
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tween1000ValueTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
