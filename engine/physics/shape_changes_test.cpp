// Changes made at run time reach Bullet at the next step: a collider's fields, its object's
// scale or its parent's, and moves of a static collider's parent. A ball resting on a floor
// shows each one by where it comes to rest.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt {
namespace {

struct Scene {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  SceneObject& stand = world.create_object("Stand");
  SceneObject& floor = world.create_object("Floor", &stand);
  SceneObject& holder = world.create_object("Holder");
  SceneObject& ball = world.create_object("Ball", &holder);
  SphereCollider* sphere = nullptr;
  Rigidbody* body = nullptr;

  Scene() {
    // The floor's top at y = 0; the ball (radius 0.5) rests with its centre at 0.5.
    floor.transform().set_local_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>().size = {20, 1, 20};
    ball.transform().set_local_position({0, 0.5f, 0});
    sphere = &ball.add_component<SphereCollider>();
    body = &ball.add_component<Rigidbody>();
    steps(50);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  float rest_height() const { return ball.transform().position().y; }
};

TEST(ShapeChangesTest, TheBallRestsWhereTheChangedShapesPutIt) {
  struct Case {
    const char* change;
    std::function<void(Scene&)> make;
    float rest_height;
  };
  const Case cases[] = {
      {"nothing", [](Scene&) {}, 0.5f},
      {"sphere centre raised", [](Scene& s) { s.sphere->center = {0, 1, 0}; }, -0.5f},
      {"radius doubled", [](Scene& s) { s.sphere->radius = 1; }, 1.0f},
      {"ball scaled", [](Scene& s) { s.ball.transform().set_local_scale({2, 2, 2}); }, 1.0f},
      {"ball's parent scaled", [](Scene& s) { s.holder.transform().set_local_scale({2, 2, 2}); }, 1.0f},
      {"floor's parent lowered", [](Scene& s) { s.stand.transform().set_position({0, -2, 0}); }, -1.5f},
  };
  for (const Case& c : cases) {
    Scene s;
    ASSERT_NEAR(s.rest_height(), 0.5f, 0.02f) << c.change;
    c.make(s);
    s.steps(150);
    EXPECT_NEAR(s.rest_height(), c.rest_height, 0.03f) << c.change;
    EXPECT_EQ(s.physics.touching_pair_count(), 1) << c.change;
  }
}

}  // namespace
}  // namespace bt
