// 100 third-person characters running circles on a ground, as wall time per simulated second
// (50 physics steps): ground checks, steering, turning and stamina on the real physics.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/character/third_person_controller.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

namespace bt {
namespace {

void BM_CharactersMovingOnAGround(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  PhysicsWorld::install(world);
  InputSystem& input = InputSystem::install(world);
  SceneObject& ground = world.create_object("Ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<BoxCollider>().size = {400, 1, 400};
  // Each faces its own way and turns with the stick, so they walk spread out circles.
  for (int i = 0; i < count; ++i) {
    SceneObject& o = world.create_object("Character" + std::to_string(i));
    o.transform().set_position({static_cast<float>(i % 10) * 8 - 40, 0, static_cast<float>(i / 10) * 8 - 40});
    o.transform().set_euler_angles({0, static_cast<float>(i * 37), 0});
    auto& c = o.add_component<vThirdPersonController>();
    c.cameraObject = &o;
    c.createBody = true;
  }
  input.queue(InputAction::hold("Vertical", 1));
  input.queue(InputAction::hold("Horizontal", 0.3f));
  for (int i = 0; i < 50; ++i) world.run_frame(0.02f);
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) world.run_frame(0.02f);
  state.counters["characters"] = count;
}
BENCHMARK(BM_CharactersMovingOnAGround)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bt
