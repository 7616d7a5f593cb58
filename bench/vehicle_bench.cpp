// Cars on their wheels: 30 cars driving in circles on flat ground, each wheel casting its ray
// every physics step; wall time per simulated second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle.h"
#include "engine/vehicle/vehicle_wheel.h"

namespace bt {
namespace {

// The counters come from a clock started after the world is built, while the benchmark's own time
// covers the whole loop body, set-up included.
void BM_CarsDriving(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  double wall = 0, simulated = 0;
  for (auto _ : state) {
    World world;
    PhysicsWorld::install(world);
    auto& ground = world.create_object("Ground");
    // A box one unit thick, centred half a unit down, puts the ground's top at y = 0.
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {2000, 1, 2000};
    for (int i = 0; i < cars; ++i) {
      auto& car = world.create_object("Car" + std::to_string(i));
      // Six cars to a row, 12 units apart: car 8 stands at x = 24, z = 12.
      car.transform().set_position({12.0f * (i % 6), 0.5f, 12.0f * (i / 6)});
      car.add_component<Rigidbody>().mass = 1200;
      auto& shell = car.add_component<BoxCollider>();
      shell.center = {0, 0.4f, 0};
      shell.size = {1.8f, 0.8f, 4.2f};
      auto& vehicle = car.add_component<Vehicle>();
      for (int w = 0; w < 4; ++w) {
        auto& wheel_obj = world.create_object("Wheel", &car);
        // Wheels 0 and 1 sit at z = 1.4 and steer, 2 and 3 at z = -1.4 and drive; odd ones have x
        // = 0.8.
        wheel_obj.transform().set_local_position({w % 2 ? 0.8f : -0.8f, 0.2f, w < 2 ? 1.4f : -1.4f});
        auto& wheel = wheel_obj.add_component<VehicleWheel>();
        wheel.steered = w < 2;
        wheel.driven = w >= 2;
      }
      vehicle.Move(0.5f, 0.3f, 0);
    }
    auto begin = std::chrono::steady_clock::now();
    // 600 frames of 1/60 s make about ten simulated seconds.
    for (int f = 0; f < 600; ++f) world.run_frame(1.0f / 60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulated += world.time().real_time;
  }
  // For example, 0.2 s of wall time for 10 simulated seconds gives 20 ms per second and 50 times
  // real time.
  state.counters["wall_ms_per_simulated_s"] = simulated > 0 ? 1000 * wall / simulated : 0;
  state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_CarsDriving)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bt
