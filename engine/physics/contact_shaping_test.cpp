// A sphere rolling fast over the joints of a seamless surface made of pieces stays on it;
// without the seamless flag the joints kick it up.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt {
namespace {

enum class Surface { Boxes, Triangles };

// The highest the ball's centre gets above its resting height while it rolls at 15 units/s
// over 30 pieces of 2 units laid end to end.
float worst_hop(Surface surface, bool seamless) {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  MeshData plate;
  plate.vertices = {{-2, 0, -1}, {2, 0, -1}, {2, 0, 1}, {-2, 0, 1}};
  plate.triangles = {0, 2, 1, 0, 3, 2};
  physics.meshes().add("plate", plate);
  for (int i = 0; i < 30; ++i) {
    SceneObject& piece = world.create_object("Piece");
    Collider* c = nullptr;
    if (surface == Surface::Boxes) {
      piece.transform().set_position({0, -0.5f, 2.0f * i});
      auto& box = piece.add_component<BoxCollider>();
      box.size = {4, 1, 2};
      c = &box;
    } else {
      piece.transform().set_position({0, 0, 2.0f * i});
      auto& mesh = piece.add_component<MeshCollider>();
      mesh.set_mesh({"plate"});
      c = &mesh;
    }
    c->seamless = seamless;
  }
  SceneObject& ball = world.create_object("Ball");
  ball.transform().set_position({0, 0.5f, 0});
  ball.add_component<SphereCollider>().radius = 0.5f;
  Rigidbody& rb = ball.add_component<Rigidbody>();
  rb.max_angular_velocity = 100;
  rb.set_velocity({0, 0, 15});
  rb.set_angular_velocity({30, 0, 0});  // rolling, not sliding
  float worst = 0;
  for (int i = 0; i < 180 && ball.transform().position().z < 56; ++i) {
    world.run_frame(0.02f);
    worst = std::max(worst, ball.transform().position().y - 0.5f);
  }
  if (seamless) {
    EXPECT_GT(ball.transform().position().z, 50) << "it rolled on over every joint";
  }
  return worst;
}

TEST(ContactShapingTest, SeamlessPiecesAreSmoothForRollingSpheres) {
  for (Surface s : {Surface::Boxes, Surface::Triangles}) {
    SCOPED_TRACE(s == Surface::Boxes ? "boxes" : "triangles");
    float smooth = worst_hop(s, true);
    float rough = worst_hop(s, false);
    std::printf("%s: hop %.4f seamless, %.4f plain\n", s == Surface::Boxes ? "boxes" : "triangles", smooth, rough);
    EXPECT_LT(smooth, 0.005f);
  }
}

}  // namespace
}  // namespace bt
