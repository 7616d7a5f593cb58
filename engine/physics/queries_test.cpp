// Ray, line and sphere casts, presses, and the static geometry handed to navigation.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt {
namespace {

class PressCounter : public Component {
  BT_COMPONENT(PressCounter, Component)
 public:
  int presses = 0;
  void on_mouse_down() override { ++presses; }
};
BT_REGISTER_COMPONENT(PressCounter)
void PressCounter::reflect(ClassBuilder<PressCounter>&) {}

class QueriesTest : public ::testing::Test {
 protected:
  SceneObject& box(std::string name, Vec3 at, Vec3 size = {1, 1, 1}, int layer = 0, bool trigger = false) {
    SceneObject& o = world.create_object(std::move(name));
    o.transform().set_position(at);
    o.set_layer(layer);
    auto& b = o.add_component<BoxCollider>();
    b.size = size;
    b.is_trigger = trigger;
    return o;
  }
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
};

TEST_F(QueriesTest, RaycastFindsTheFirstColliderOnTheMaskedLayers) {
  SceneObject& near_box = box("Near", {0, 0, 5}, {1, 1, 1}, 3);
  SceneObject& far_box = box("Far", {0, 0, 10});
  SceneObject& zone = box("Zone", {0, 0, 2}, {1, 1, 1}, 0, true);

  auto hit = physics.raycast({0, 0, 0}, {0, 0, 2});  // direction need not be unit length
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &zone) << "queries hit triggers unless told otherwise";
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 1.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near_box);
  EXPECT_EQ(hit->collider, near_box.get_component<BoxCollider>());

  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, ~(1u << 3), false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &far_box);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 9, ~(1u << 3), false)) << "beyond max_distance";
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 1, 0}));
}

TEST_F(QueriesTest, LinecastStopsAtItsEnd) {
  box("Wall", {0, 0, 5});
  EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 4}));
  auto hit = physics.linecast({0, 0, 0}, {0, 0, 6});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(QueriesTest, SphereCastIsAsWideAsItsRadius) {
  SceneObject& post = box("Post", {0.9f, 0, 5}, {0.2f, 4, 0.2f});
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}));
  auto hit = physics.sphere_cast({0, 0, 0}, 1, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &post);
  EXPECT_GT(hit->distance, 4.0f);
  EXPECT_LT(hit->distance, 4.9f);
  EXPECT_FALSE(physics.sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}));
  EXPECT_FALSE(physics.sphere_cast({0, 0, 0}, 1, {0, 0, 1}, kInfinity, ~1u)) << "masked out";
}

TEST_F(QueriesTest, SphereCastLeavesOutTheBodyItIsToldToIgnore) {
  SceneObject& crate = box("Crate", {0, 0, 5});
  Rigidbody& body = crate.add_component<Rigidbody>();
  body.is_kinematic = true;
  SceneObject& wall = box("Wall", {0, 0, 10});
  world.run_frame(0.02f);
  auto hit = physics.sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &crate);
  hit = physics.sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, kInfinity, kAllLayers, true, &body);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall) << "straight through the ignored body";
  // From inside the body the answer is the same either way: what lies beyond it.
  EXPECT_EQ(physics.sphere_cast({0, 0, 5}, 0.2f, {0, 0, 1})->object, &wall);
  EXPECT_EQ(physics.sphere_cast({0, 0, 5}, 0.2f, {0, 0, 1}, kInfinity, kAllLayers, true, &body)->object, &wall);
}

TEST_F(QueriesTest, QueriesSeeObjectsWhereCodeJustPutThem) {
  SceneObject& b = box("Box", {0, 0, 5});
  world.run_frame(0.02f);
  b.transform().set_position({0, 0, 20});
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);

  // And bodies where the last step left them.
  SceneObject& ball = world.create_object("Ball");
  ball.transform().set_position({0, 10, 0});
  ball.add_component<SphereCollider>();
  ball.add_component<Rigidbody>();
  for (int i = 0; i < 25; ++i) world.run_frame(0.02f);
  float y = ball.transform().position().y;
  hit = physics.raycast({0, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &ball);
  EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);
  EXPECT_EQ(hit->rigidbody, ball.get_component<Rigidbody>());
}

// A long row of standing colliders laid one after another (a track's pieces), then thinned
// out and grown again: every change of the row comes to rest among the standing ones, whose
// tree is rebuilt as it grows and shrinks, and queries and a rolling ball meet each collider
// that is there and none that went.
TEST_F(QueriesTest, ALongRowOfStandingCollidersIsFoundWhileItsTreeIsRebuilt) {
  constexpr int kPieces = 300;
  std::vector<SceneObject*> row;
  for (int i = 0; i < kPieces; ++i) row.push_back(&box("Piece" + std::to_string(i), {0, -0.5f, 2.0f * i}, {1, 1, 2}));
  auto hit_at = [&](int i) {
    auto hit = physics.raycast({0, 5, 2.0f * i}, {0, -1, 0}, 10);
    return hit ? hit->object : nullptr;
  };
  auto expect_row = [&](const char* when) {
    for (int i = 0; i < kPieces; ++i) EXPECT_EQ(hit_at(i), row[static_cast<std::size_t>(i)]) << when << " piece " << i;
  };
  for (int i = 0; i < 5; ++i) world.run_frame(0.02f);
  expect_row("laid");

  for (int i = 0; i < kPieces; i += 2) {
    world.destroy_immediate(*row[static_cast<std::size_t>(i)]);
    row[static_cast<std::size_t>(i)] = nullptr;
  }
  for (int i = 0; i < 5; ++i) world.run_frame(0.02f);
  expect_row("thinned");

  for (int i = 0; i < kPieces; i += 2) row[static_cast<std::size_t>(i)] = &box("New" + std::to_string(i), {0, -0.5f, 2.0f * i}, {1, 1, 2});
  SceneObject& ball = world.create_object("Ball");
  ball.transform().set_position({0, 0.5f, 0});
  ball.add_component<SphereCollider>();
  ball.add_component<Rigidbody>().set_velocity({0, 0, 20});
  for (int i = 0; i < 50; ++i) world.run_frame(0.02f);
  expect_row("grown again");
  EXPECT_GT(ball.transform().position().z, 15) << "rolled on along the row";
  EXPECT_GT(ball.transform().position().y, 0.4f) << "and on top of it";
}

// A crowd moved by code between steps: a query sees each body where it now stands, however
// far the body went from the query or towards it, and however many queries come between.
TEST_F(QueriesTest, QueriesSeeBodiesMovedByCodeNearAndFar) {
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = box("Person" + std::to_string(i), {10.0f * i, 0, 30});
    o.add_component<Rigidbody>().set_kinematic(true);
    crowd.push_back(&o);
  }
  world.run_frame(0.02f);
  auto down_at = [&](float x, float z) { return physics.raycast({x, 5, z}, Vec3::down(), 10); };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Each in turn steps onto the query's spot and off again, the others walking far off.
    for (int i = 0; i < 4; ++i) {
      crowd[static_cast<std::size_t>(i)]->transform().set_position({0, 0, 0});
      for (int j = 0; j < 4; ++j)
        if (j != i) crowd[static_cast<std::size_t>(j)]->transform().set_position({10.0f * j + round, 0, 30 + 5.0f * round});
      auto here = down_at(0, 0);
      ASSERT_TRUE(here);
      EXPECT_EQ(here->object, crowd[static_cast<std::size_t>(i)]);
      EXPECT_FALSE(down_at(0, 30 + 5.0f * round - 5)) << "nobody where they stood before";
      auto there = down_at(10.0f * ((i + 1) % 4) + round, 30 + 5.0f * round);
      ASSERT_TRUE(there) << "a far one, found where it went";
      EXPECT_EQ(there->object, crowd[static_cast<std::size_t>((i + 1) % 4)]);
      crowd[static_cast<std::size_t>(i)]->transform().set_position({10.0f * i + round, 0, 30 + 5.0f * round});
      EXPECT_FALSE(down_at(0, 0)) << "gone from the spot";
    }
    world.run_frame(0.02f);
  }
}

// A body far from one query and then grown by code until it reaches the next one's spot is
// met there at once, like one moved there.
TEST_F(QueriesTest, QueriesSeeAFarBodyGrownByCode) {
  SceneObject& o = box("Balloon", {0, 0, 30});
  o.add_component<Rigidbody>().set_kinematic(true);
  world.run_frame(0.02f);
  auto down_at = [&](float z) { return physics.raycast({0, 5, z}, Vec3::down(), 10); };
  o.transform().set_position({0, 0, 31});
  EXPECT_FALSE(down_at(0)) << "far from the query: its move may wait";
  o.transform().set_local_scale({1, 1, 70});
  auto hit = down_at(0);
  ASSERT_TRUE(hit) << "it reaches the spot now";
  EXPECT_EQ(hit->object, &o);
}

TEST_F(QueriesTest, RaycastNamesTheChildColliderOfABody) {
  SceneObject& car = world.create_object("Car");
  car.add_component<Rigidbody>().use_gravity = false;
  car.add_component<BoxCollider>().size = {1, 1, 1};
  SceneObject& bumper = world.create_object("Bumper", &car);
  bumper.transform().set_local_position({0, 0, 2});
  bumper.add_component<BoxCollider>().size = {1, 1, 1};
  auto hit = physics.raycast({0, 0, 10}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &bumper);
  EXPECT_EQ(hit->rigidbody, car.get_component<Rigidbody>());
  hit = physics.raycast({0, 0, -10}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &car);
}

TEST_F(QueriesTest, PressReachesTheEnabledComponentsOfTheHitObject) {
  SceneObject& button = box("Button", {0, 0, 5});
  auto& on = button.add_component<PressCounter>();
  auto& off = button.add_component<PressCounter>();
  off.set_enabled(false);
  auto hit = physics.press({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(on.presses, 1);
  EXPECT_EQ(off.presses, 0);
  EXPECT_FALSE(physics.press({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(on.presses, 1);
}

TEST_F(QueriesTest, StaticGeometryHoldsWhatStandsStill) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  box("Zone", {0, 1, 0}, {2, 2, 2}, 0, true);
  box("Other layer", {5, 0, 5}, {1, 1, 1}, 4);
  SceneObject& lift = box("Lift", {-5, 0, 0});
  lift.add_component<Rigidbody>().is_kinematic = true;
  SceneObject& crate = box("Crate", {3, 3, 0});
  crate.add_component<Rigidbody>();
  SceneObject& rock = world.create_object("Rock");
  rock.add_component<SphereCollider>();
  SceneObject& pole = world.create_object("Pole");
  pole.add_component<CapsuleCollider>();

  StaticGeometry all = physics.static_geometry();
  // Ground, other layer and lift boxes; the rock; the pole's two ends and tube.
  EXPECT_EQ(all.triangle_count(), 3 * 12 + 32 + (2 * 32 + 16));
  StaticGeometry ground_only = physics.static_geometry(1u << 0);
  EXPECT_EQ(ground_only.triangle_count(), 2 * 12 + 32 + 80);
  // The ground's top face lies at y = 0 in world space.
  float top = -1e9f;
  for (std::size_t i = 0; i < 8; ++i) top = std::max(top, all.vertices[i].y);
  EXPECT_NEAR(top, 0, 1e-5f);
}

}  // namespace
}  // namespace bt
