// Poses: Euler angles read back in 0..360, own and world axes, look-at, re-parenting.
#include <gtest/gtest.h>

#include "engine/core/testing/near.h"

#include "engine/core/world.h"

namespace bt {
namespace {

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 set, read;
  } cases[] = {{{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 60}, {30, 45, 60}},
               {{-10, 370, 0}, {350, 10, 0}}, {{0, 0, -45}, {0, 0, 315}}};
  for (const auto& c : cases) EXPECT_TRUE(bt::testing::near(Quat::euler(c.set).euler_angles(), c.read, 1e-3f));
}

TEST(Transform, AxesTranslationAndLookAt) {
  World world;
  Transform& t = world.create_object("T").transform();
  t.set_euler_angles({0, 90, 0});
  EXPECT_TRUE(bt::testing::near(t.forward(), {1, 0, 0}, 1e-3f));
  EXPECT_TRUE(bt::testing::near(t.right(), {0, 0, -1}, 1e-3f));
  EXPECT_TRUE(bt::testing::near(t.up(), {0, 1, 0}, 1e-3f));
  t.translate({0, 0, 2});  // own axes: along its forward
  EXPECT_TRUE(bt::testing::near(t.position(), {2, 0, 0}, 1e-3f));
  t.translate({0, 0, 2}, Space::World);
  EXPECT_TRUE(bt::testing::near(t.position(), {2, 0, 2}, 1e-3f));
  t.look_at({2, 0, 12});
  EXPECT_TRUE(bt::testing::near(t.forward(), {0, 0, 1}, 1e-3f));
  t.rotate({0, 90, 0}, Space::World);
  EXPECT_TRUE(bt::testing::near(t.forward(), {1, 0, 0}, 1e-3f));
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  World world;
  auto& parent = world.create_object("Parent");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_euler_angles({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  auto& child = world.create_object("Child");
  child.transform().set_position({1, 2, 3});
  child.set_parent(&parent, true);
  EXPECT_TRUE(bt::testing::near(child.transform().position(), {1, 2, 3}, 1e-3f));
  EXPECT_TRUE(bt::testing::near(child.transform().lossy_scale(), {1, 1, 1}, 1e-3f));
  EXPECT_TRUE(bt::testing::near(parent.transform().inverse_transform_point(child.transform().position()), child.transform().local_position(), 1e-3f));
  auto& other = world.create_object("Other");
  other.transform().set_local_position({1, 0, 0});
  other.set_parent(&parent, false);
  EXPECT_TRUE(bt::testing::near(other.transform().local_position(), {1, 0, 0}, 1e-3f));
  EXPECT_TRUE(bt::testing::near(other.transform().position(), {10, 0, -2}, 1e-3f));  // the parent's turn and scale apply
}

// World values already read must follow every change above them: a grandparent's move, turn
// and scale, a re-parenting, and a move of the object itself.
TEST(Transform, WorldValuesReadBeforeAChangeAboveFollowIt) {
  World world;
  auto& top = world.create_object("Top");
  auto& middle = world.create_object("Middle", &top);
  auto& leaf = world.create_object("Leaf", &middle);
  middle.transform().set_local_position({0, 0, 1});
  leaf.transform().set_local_position({1, 0, 0});
  Transform& t = leaf.transform();
  EXPECT_TRUE(bt::testing::near(t.position(), {1, 0, 1}, 1e-4f));
  top.transform().set_position({0, 5, 0});
  EXPECT_TRUE(bt::testing::near(t.position(), {1, 5, 1}, 1e-4f));
  EXPECT_TRUE(bt::testing::near(t.euler_angles(), {0, 0, 0}, 1e-3f));
  top.transform().set_euler_angles({0, 90, 0});
  EXPECT_TRUE(bt::testing::near(t.position(), {1, 5, -1}, 1e-4f));
  EXPECT_TRUE(bt::testing::near(t.euler_angles(), {0, 90, 0}, 1e-3f));
  top.transform().set_local_scale({2, 2, 2});
  EXPECT_TRUE(bt::testing::near(t.lossy_scale(), {2, 2, 2}, 1e-4f));
  auto& other = world.create_object("Other");
  other.transform().set_position({-3, 0, 0});
  middle.set_parent(&other, false);
  EXPECT_TRUE(bt::testing::near(t.position(), {-2, 0, 1}, 1e-4f));
  EXPECT_TRUE(bt::testing::near(t.lossy_scale(), {1, 1, 1}, 1e-4f));
  t.set_position_and_rotation({4, 4, 4}, Quat::euler({0, 45, 0}));
  EXPECT_TRUE(bt::testing::near(t.position(), {4, 4, 4}, 1e-4f));
  EXPECT_TRUE(bt::testing::near(t.euler_angles(), {0, 45, 0}, 1e-3f));
}

// Setting a world pose reads back as that pose under any chain: one that only moves and turns
// (as bodies' write-backs meet it each step), and ones scaled on some level.
TEST(Transform, AWorldPoseSetUnderAChainReadsBack) {
  struct Case {
    Vec3 top_scale, middle_scale;
  } cases[] = {{{1, 1, 1}, {1, 1, 1}}, {{2, 2, 2}, {1, 1, 1}}, {{1, 1, 1}, {0.5f, 0.5f, 0.5f}}, {{1, 3, 1}, {1, 1, 1}}};
  for (const Case& c : cases) {
    World world;
    auto& top = world.create_object("Top");
    auto& middle = world.create_object("Middle", &top);
    auto& leaf = world.create_object("Leaf", &middle);
    top.transform().set_position({10, -2, 4});
    top.transform().set_euler_angles({0, 30, 0});
    top.transform().set_local_scale(c.top_scale);
    middle.transform().set_local_position({0, 1, 2});
    middle.transform().set_local_euler_angles({10, 0, 20});
    middle.transform().set_local_scale(c.middle_scale);
    const Quat turn = Quat::euler({5, 60, -15});
    leaf.transform().set_position_and_rotation({3, 4, 5}, turn);
    EXPECT_TRUE(bt::testing::near(leaf.transform().position(), {3, 4, 5}, 1e-4f)) << c.top_scale.y << " " << c.middle_scale.x;
    EXPECT_TRUE(bt::testing::near(leaf.transform().rotation() * Vec3::forward(), turn * Vec3::forward(), 1e-4f));
    EXPECT_TRUE(bt::testing::near(middle.transform().inverse_transform_point({3, 4, 5}), leaf.transform().local_position(), 1e-4f));
  }
}

// A world pose just set reads back as given until something above moves, and then follows the
// parent; under a parent scaled to nothing the child stands where the parent does, whatever
// position was asked for.
TEST(Transform, AWorldPoseSetReadsBackAsGivenUntilTheParentMoves) {
  World world;
  auto& top = world.create_object("Top");
  auto& leaf = world.create_object("Leaf", &top);
  top.transform().set_position({10, -2, 4});
  top.transform().set_euler_angles({0, 30, 0});
  const Vec3 at{3.1f, 4.7f, -5.3f};
  const Quat turn = Quat::euler({5, 60, -15});
  leaf.transform().set_position_and_rotation(at, turn);
  EXPECT_EQ(leaf.transform().position(), at);
  EXPECT_EQ(leaf.transform().rotation(), turn.normalized());
  leaf.transform().set_position(at + Vec3{1, 0, 0});
  EXPECT_EQ(leaf.transform().position(), (at + Vec3{1, 0, 0}));

  top.transform().set_position({11, -2, 4});
  EXPECT_TRUE(bt::testing::near(leaf.transform().position(), at + Vec3{2, 0, 0}, 1e-4f));

  top.transform().set_local_scale({0, 0, 0});
  leaf.transform().set_position(at);
  EXPECT_TRUE(bt::testing::near(leaf.transform().position(), top.transform().position(), 1e-4f));
}

}  // namespace
}  // namespace bt
