// Bullet's blocks are kept when freed and handed out again: a ball passing over a row of
// pieces makes and ends a pair with each one, and once running takes nothing new from the
// heap.
#include "engine/physics/bullet_blocks.h"

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt::physics_detail {
namespace {

constexpr const char* kNotRecycled = "AddressSanitizer build: Bullet's blocks are not recycled";

TEST(BulletBlocks, AFreedBlockServesTheNextRequestOfItsSizeAndLargeOnesWork) {
  if (!kRecyclesBulletBlocks) GTEST_SKIP() << kNotRecycled;
  World world;
  PhysicsWorld::install(world);  // routes Bullet's blocks
  void* a = btAlignedAlloc(100, 16);
  btAlignedFree(a);
  void* b = btAlignedAlloc(101, 16);  // the same size class
  EXPECT_EQ(a, b);
  void* big = btAlignedAlloc(1 << 20, 16);
  ASSERT_NE(big, nullptr);
  static_cast<char*>(big)[(1 << 20) - 1] = 1;
  btAlignedFree(big);
  btAlignedFree(b);
}

TEST(BulletBlocks, PairsThatComeAndGoTakeNothingNewOnceRunning) {
  if (!kRecyclesBulletBlocks) GTEST_SKIP() << kNotRecycled;
  World world;
  PhysicsWorld::install(world);
  // Pieces whose box sits off their origin, so that each is a compound and every pair with it
  // makes Bullet allocate its child algorithms.
  for (int i = 0; i < 60; ++i) {
    auto& piece = world.create_object("Piece" + std::to_string(i)).add_component<BoxCollider>();
    piece.size = {1.9f, 1, 4};
    piece.center = {0, -0.5f, 0};
    piece.transform().set_position({2.0f * static_cast<float>(i), 0, 0});
  }
  // A ball gliding just above them, close enough for Bullet to pair it with each in turn.
  SceneObject& ball = world.create_object("Ball");
  ball.transform().set_position({0, 0.52f, 0});
  ball.add_component<SphereCollider>().radius = 0.5f;
  Rigidbody& rb = ball.add_component<Rigidbody>();
  rb.use_gravity = false;
  rb.drag = 0;
  rb.set_velocity({10, 0, 0});
  for (int i = 0; i < 100; ++i) world.run_frame(0.02f);  // past the first pieces
  std::uint64_t taken = bullet_blocks_allocated(), reused = bullet_blocks_reused();
  for (int i = 0; i < 300; ++i) world.run_frame(0.02f);
  ASSERT_GT(ball.transform().position().x, 60) << "the ball went on over the pieces";
  EXPECT_EQ(bullet_blocks_allocated(), taken);
  EXPECT_GT(bullet_blocks_reused(), reused);
}

}  // namespace
}  // namespace bt::physics_detail
