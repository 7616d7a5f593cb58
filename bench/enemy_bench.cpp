// 100 enemies chasing the player over the navigation mesh, with their vision volumes and
// animators, as wall time per simulated second (60 frames of 1/60 s). The player walks a
// circle, so every agent keeps re-planning and turning.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "game/testing/npc_fixture.h"

namespace game {
namespace {

void BM_EnemiesChasingOnTheNavMesh(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::NpcFixture level;
  level.begin();
  bt::SceneObject& player = level.make_player({0, 0, 0});
  for (int i = 0; i < count; ++i) {
    float x = static_cast<float>(i % 10) * 5 - 22.5f;
    float z = static_cast<float>(i / 10) * 5 - 22.5f;
    level.make_enemy("Enemy" + std::to_string(i), {x, 0, z});
  }
  level.frame(2);
  // Each sees the player through its front volume, as in play: the volume alerts its enemy and
  // its vision looks no more while the enemy chases.
  for (auto* e : level.world.find_components<EnemyAI_Alternate>())
    if (PlayerDetected* front = testing::NpcFixture::volume(*e, "Front")) front->AlertEnemy();
  double angle = 0;
  auto walk_one_second = [&] {
    for (int f = 0; f < 60; ++f) {
      angle += 0.02;
      player.transform().set_position({12 * static_cast<float>(std::cos(angle)), 0,
                                       12 * static_cast<float>(std::sin(angle))});
      level.world.run_frame(1.0f / 60);
    }
  };
  walk_one_second();
  for (auto _ : state) walk_one_second();
  state.counters["enemies"] = count;
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EnemiesChasingOnTheNavMesh)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
