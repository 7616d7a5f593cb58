// Cost of navigation: building a level's mesh, and a physics step of a crowd of 1,000 agents.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"

namespace {

// A 200 × 200 floor with a grid of 64 buildings.
bt::StaticGeometry town() {
  bt::StaticGeometry g;
  g.add_box({0, -0.5f, 0}, {100, 0.5f, 100});
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) g.add_box({-87.5f + i * 25, 5, -87.5f + j * 25}, {6, 5, 6});
  return g;
}

// Deterministic spots on the streets between the buildings.
struct Spots {
  std::uint32_t state = 12345;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  bt::Vec3 street() {
    float a = -97 + next() * 194, lane = -100 + 25 * static_cast<float>(static_cast<int>(next() * 8)) + 2 + next() * 8;
    return next() < 0.5f ? bt::Vec3{a, 0, lane} : bt::Vec3{lane, 0, a};
  }
};

void BM_NavMeshBuildTown(benchmark::State& state) {
  bt::StaticGeometry g = town();
  for (auto _ : state) {
    bt::NavMesh mesh;
    bool ok = mesh.build(g, {});
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_NavMeshBuildTown)->Unit(benchmark::kMillisecond);

// 1,000 agents walking between random street spots; a new spot whenever one arrives.
void BM_Nav1000AgentsStep(benchmark::State& state) {
  bt::World world;
  auto& nav = bt::NavigationSystem::install(world);
  if (!nav.build(town())) {
    state.SkipWithError(nav.last_error().c_str());
    return;
  }
  Spots spots;
  std::vector<bt::NavMeshAgent*> agents;
  for (int i = 0; i < 1000; ++i) {
    bt::SceneObject& o = world.create_object("Walker" + std::to_string(i));
    o.transform().set_position(spots.street());
    auto& a = o.add_component<bt::NavMeshAgent>();
    a.speed = 1.5f;
    a.stopping_distance = 0.5f;
    a.set_destination(spots.street());
    agents.push_back(&a);
  }
  for (int i = 0; i < 50; ++i) world.run_frame(0.02f);  // paths planned, crowd moving
  int on_mesh = nav.agent_count();
  for (auto _ : state) {
    world.run_frame(0.02f);  // exactly one physics step
    state.PauseTiming();
    for (bt::NavMeshAgent* a : agents)
      if (a->remaining_distance() <= a->stopping_distance) a->set_destination(spots.street());
    state.ResumeTiming();
  }
  state.counters["agents"] = on_mesh;
  state.SetItemsProcessed(state.iterations() * on_mesh);
}
BENCHMARK(BM_Nav1000AgentsStep)->Unit(benchmark::kMillisecond);

}  // namespace
