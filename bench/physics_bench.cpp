// Cost of one physics step with trains rolling on groove track: 1 and 20 trains of one car
// (two bogies, eight wheels: eleven bodies and ten hinges) and of four cars, on a loop of
// radius 250, each driven by torque on its wheels to hold 15 units/s. Four cars are built
// articulated (sharing the bogies between cars: 29 bodies) and, to compare in the same run,
// as before, each car on two bogies of its own with couplers between them (44 bodies). And
// 1,000 spheres resting apart on a static ground, none asleep. Both count the heap allocations
// per step once running. And the four-car trains' step as a multiple of one car's. And taking
// many colliders out of the world at once (as a scene unload does): linear in their number.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "allocation_counter.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/track/track_builder.h"

namespace bt {
namespace {

class BenchWheelDrive : public Component {
  BT_COMPONENT(BenchWheelDrive, Component)
 public:
  Rigidbody* car = nullptr;
  void fixed_update() override {
    float v = car ? car->velocity().magnitude() : 0;
    float torque = std::clamp((15 - v) * 1000, -800.0f, 800.0f);
    if (auto* rb = get_component<Rigidbody>()) rb->add_relative_torque({torque, 0, 0}, ForceMode::Force);
  }
};
BT_REGISTER_COMPONENT(BenchWheelDrive)
void BenchWheelDrive::reflect(ClassBuilder<BenchWheelDrive>&) {}

track::TrainOptions train_of(int cars, bool articulated) {
  track::TrainOptions options;
  options.cars = cars;
  if (!articulated) {
    // The train of cars on two bogies each, as it was built before articulation.
    options.coupling = track::Coupling::kCoupler;
    options.bogie_spacing = 10;
  }
  return options;
}

// A World with `trains` trains driving round the loop, up to speed.
struct TrainLoop {
  TrainLoop(int trains, const track::TrainOptions& options) {
    physics.ignore_layer_collision(0, track::kWheelLayer, true);
    track::TrackBuilder builder(world, physics);
    loop = builder.loop(250).centre_line;  // 1,571 units round: room for 20 trains of four cars
    const float round = track::length_of(loop);
    // Fronts a whole spacing along, so that no train's tail reaches back past the line's start.
    for (int i = 0; i < trains; ++i) {
      track::Train t = track::build_train(world, loop, round * (i + 1.0f) / trains, options, "Train" + std::to_string(i));
      for (Rigidbody* w : t.wheels) w->object().add_component<BenchWheelDrive>().car = t.cars.front();
      wheels.insert(wheels.end(), t.wheels.begin(), t.wheels.end());
      bodies += t.body_count();
    }
    for (int i = 0; i < 300; ++i) step();
  }
  void step() { world.run_frame(0.02f); }  // one physics step per frame
  // Wheels out of their grooves: 0 when the run is a fair one.
  int off_rails() const {
    int off = 0;
    for (Rigidbody* w : wheels)
      if (std::fabs(track::rail_offset(w->transform().position(), loop).vertical) > 0.1f) ++off;
    return off;
  }

  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  std::vector<Vec3> loop;
  std::vector<Rigidbody*> wheels;
  std::size_t bodies = 0;
};

void BM_PhysicsStepWithTrains(benchmark::State& state) {
  TrainLoop run(static_cast<int>(state.range(0)), train_of(static_cast<int>(state.range(1)), state.range(2) != 0));
  bench::AllocationScope allocations;
  for (auto _ : state) run.step();
  state.counters["allocs_per_step"] = allocations.per_iteration(state.iterations());
  state.counters["bodies"] = static_cast<double>(run.bodies);
  state.counters["pairs"] = run.physics.touching_pair_count();
  state.counters["off_rails"] = run.off_rails();
}
BENCHMARK(BM_PhysicsStepWithTrains)
    ->ArgNames({"trains", "cars", "articulated"})
    ->Args({1, 1, 1})
    ->Args({1, 4, 1})
    ->Args({1, 4, 0})
    ->Args({20, 1, 1})
    ->Args({20, 4, 1})
    ->Args({20, 4, 0})
    ->Unit(benchmark::kMicrosecond);

// One four-car train's step against one car's, stepped in turn in the same loop so that a busy
// machine weighs on both alike: the articulated train and the coupled one of before.
void BM_FourCarTrainStepAgainstOneCar(benchmark::State& state) {
  TrainLoop one(1, train_of(1, true)), articulated(1, train_of(4, true)), coupled(1, train_of(4, false));
  double seconds[3] = {};
  TrainLoop* runs[3] = {&one, &articulated, &coupled};
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      const auto begin = std::chrono::steady_clock::now();
      runs[i]->step();
      seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
  }
  state.counters["articulated_times_one_car"] = seconds[1] / seconds[0];
  state.counters["coupled_times_one_car"] = seconds[2] / seconds[0];
  state.counters["off_rails"] = one.off_rails() + articulated.off_rails() + coupled.off_rails();
}
BENCHMARK(BM_FourCarTrainStepAgainstOneCar)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepOf1000RestingSpheres(benchmark::State& state) {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  auto& ground = world.create_object("Ground").add_component<BoxCollider>();
  ground.size = {100, 1, 100};
  ground.transform().set_position({0, -0.5f, 0});
  // A 40 x 25 grid, two units apart: each sphere touches the ground and nothing else.
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = world.create_object("Sphere" + std::to_string(i));
    o.transform().set_position({2.0f * static_cast<float>(i % 40) - 39, 0.5f, 2.0f * static_cast<float>(i / 40) - 24});
    o.add_component<SphereCollider>().radius = 0.5f;
    o.add_component<Rigidbody>();
  }
  for (int i = 0; i < 100; ++i) world.run_frame(0.02f);  // settled
  bench::AllocationScope allocations;
  for (auto _ : state) world.run_frame(0.02f);
  state.counters["allocs_per_step"] = allocations.per_iteration(state.iterations());
  state.counters["pairs"] = physics.touching_pair_count();
}
BENCHMARK(BM_PhysicsStepOf1000RestingSpheres)->Unit(benchmark::kMillisecond);

void BM_RemoveManyColliders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    PhysicsWorld::install(*world);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < n; ++i) {
      SceneObject& o = world->create_object("Box");
      o.transform().set_position({2.0f * static_cast<float>(i % 100), 0, 2.0f * static_cast<float>(i / 100)});
      boxes.push_back(&o.add_component<BoxCollider>());
    }
    world->run_frame(0.02f);  // all in Bullet
    state.ResumeTiming();
    for (BoxCollider* b : boxes) b->set_enabled(false);
    world->run_frame(0.02f);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveManyColliders)->RangeMultiplier(4)->Range(1000, 64000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bt
