// Poses: Euler angles read back in 0..360, own and world axes, look-at, re-parenting.
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace bt {
namespace {

void expect_near(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 set, read;
  } cases[] = {{{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 60}, {30, 45, 60}},
               {{-10, 370, 0}, {350, 10, 0}}, {{0, 0, -45}, {0, 0, 315}}};
  for (const auto& c : cases) expect_near(Quat::euler(c.set).euler_angles(), c.read);
}

TEST(Transform, AxesTranslationAndLookAt) {
  World world;
  Transform& t = world.create_object("T").transform();
  t.set_euler_angles({0, 90, 0});
  expect_near(t.forward(), {1, 0, 0});
  expect_near(t.right(), {0, 0, -1});
  expect_near(t.up(), {0, 1, 0});
  t.translate({0, 0, 2});  // own axes: along its forward
  expect_near(t.position(), {2, 0, 0});
  t.translate({0, 0, 2}, Space::World);
  expect_near(t.position(), {2, 0, 2});
  t.look_at({2, 0, 12});
  expect_near(t.forward(), {0, 0, 1});
  t.rotate({0, 90, 0}, Space::World);
  expect_near(t.forward(), {1, 0, 0});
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
  expect_near(child.transform().position(), {1, 2, 3});
  expect_near(child.transform().lossy_scale(), {1, 1, 1});
  expect_near(parent.transform().inverse_transform_point(child.transform().position()),
              child.transform().local_position());
  auto& other = world.create_object("Other");
  other.transform().set_local_position({1, 0, 0});
  other.set_parent(&parent, false);
  expect_near(other.transform().local_position(), {1, 0, 0});
  expect_near(other.transform().position(), {10, 0, -2});  // the parent's turn and scale apply
}

}  // namespace
}  // namespace bt
