// The track builder's geometry: its grooves seat a wheel, and the standard meshes in content
// are the ones it makes.
#include "engine/physics/testing/track_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt::track {
namespace {

// One box per line, numbers rounded, so that the files read well and diff well.
void write_mesh(const std::filesystem::path& file, const MeshData& m) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file);
  auto v3 = [](Vec3 v) {
    char buf[96];
    // Also turns negative zero into plain zero, so that a file does not change by a mere sign.
    auto tidy = [](float f) { return std::fabs(f) < 5e-7f ? 0.0f : f; };
    std::snprintf(buf, sizeof buf, "[%.6g, %.6g, %.6g]", tidy(v.x), tidy(v.y), tidy(v.z));
    return std::string(buf);
  };
  out << "{\"boxes\": [\n";
  for (std::size_t i = 0; i < m.boxes.size(); ++i) {
    Vec3 e = m.boxes[i].rotation.euler_angles();
    // Brings angles into the range up to 180, so a slight turn the other way reads -0.5 and not
    // 359.5.
    for (int k = 0; k < 3; ++k)
      if (e[k] > 180) e[k] -= 360;
    out << "  {\"center\": " << v3(m.boxes[i].center) << ", \"size\": " << v3(m.boxes[i].size)
        << ", \"rotation\": " << v3(e) << "}" << (i + 1 < m.boxes.size() ? ",\n" : "\n");
  }
  out << "]}\n";
}

TEST(TrackBuilderTest, StandardMeshesInContentAreTheBuildersOwn) {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  TrackBuilder builder(world, physics);
  // Called only for the meshes they leave in the physics world's library, where they are looked up
  // by name below; the switches themselves are not used.
  builder.switch_sets(40, 150, +1);
  builder.switch_sets(40, 150, -1);
  const TrackOptions standard;
  const std::vector<std::string> names = {piece_mesh_name(standard), switch_mesh_name(standard, 40, 150, 0),
                                          switch_mesh_name(standard, 40, 150, +1),
                                          switch_mesh_name(standard, 40, 150, -1)};
  EXPECT_EQ(names[0], "track/piece");
  EXPECT_EQ(names[2], "track/switch40_r150_right");
  const auto folder = std::filesystem::path(BT_CONTENT_DIR) / "meshes";
  // BT_WRITE_TRACK_MESHES=1 rewrites the files after a change to the track's shape.
  if (std::getenv("BT_WRITE_TRACK_MESHES"))
    for (const auto& n : names) write_mesh(folder / (n + ".json"), *physics.meshes().find(n));
  // Made after any rewrite above, so the same run checks the files just written.
  MeshLibrary content(folder);
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    std::string error;
    auto file = content.find(n, &error);
    ASSERT_TRUE(file) << error << " (BT_WRITE_TRACK_MESHES=1 writes it)";
    auto made = physics.meshes().find(n);
    // Has to stop the test when the counts differ, since the loop below uses one index for both
    // lists.
    ASSERT_EQ(file->boxes.size(), made->boxes.size());
    for (std::size_t i = 0; i < made->boxes.size(); ++i) {
      // The tolerances leave room for the six significant digits that the files hold.
      EXPECT_NEAR(distance(file->boxes[i].center, made->boxes[i].center), 0, 1e-4f);
      EXPECT_NEAR(distance(file->boxes[i].size, made->boxes[i].size), 0, 1e-4f);
      EXPECT_NEAR(angle_between(file->boxes[i].rotation, made->boxes[i].rotation), 0, 0.01f);
    }
  }
}

TEST(TrackBuilderTest, AWheelSitsInItsGrooveWhereTheBuilderSaysAndTheSetsLineUp) {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  TrackBuilder builder(world, physics);
  Section line = builder.straight(40);
  Switch sw = builder.switch_sets(40, 150, +1);
  const TrackOptions& o = builder.options();
  // A ball resting between two faces at 45 degrees has its centre at radius / sin 45 above the
  // line where they meet: a radius of 0.5 would give 0.707.
  const float seat = o.wheel_radius / 0.70710678f;
  std::vector<Rigidbody*> wheels;
  // One wheel over each rail, at different distances along the 40 units of straight line, dropped
  // from 0.05 above its seat.
  for (Vec3 at : {Vec3{-o.gauge / 2, seat + 0.05f, 10}, Vec3{o.gauge / 2, seat + 0.05f, 31.9f}}) {
    SceneObject& w = world.create_object("Wheel");
    w.set_layer(kWheelLayer);
    w.transform().set_position(at);
    w.add_component<SphereCollider>().radius = o.wheel_radius;
    wheels.push_back(&w.add_component<Rigidbody>());
  }
  // Two seconds, enough for the wheels to fall the 0.05 and come to rest before they are measured.
  for (int i = 0; i < 100; ++i) world.run_frame(0.02f);
  for (Rigidbody* w : wheels) {
    // Zero in both directions means that the wheel's centre settled where the builder's own
    // measure puts it, centred in the groove and at the right height.
    RailOffset off = rail_offset(w->transform().position(), line.centre_line, o);
    EXPECT_NEAR(off.lateral, 0, 1e-3f);
    EXPECT_NEAR(off.vertical, 0, 5e-3f);
  }
  // The straight leg carries on from the 40 units of line laid before it, so 40 more end at z =
  // 80.
  EXPECT_NEAR(distance(sw.straight.end.position, {0, 0, 80}), 0, 1e-3f);
  // 40 units along radius 150: 15.3 degrees, 5.3 units aside.
  EXPECT_NEAR(sw.branch.end.heading, 40 / 150.0f * kRad2Deg, 1e-3f);
  EXPECT_NEAR(sw.branch.end.position.x, 150 * (1 - std::cos(40 / 150.0f)), 0.01f);
  // The branch is measured along its curve, so it is as long as the straight leg although it ends
  // to one side.
  EXPECT_NEAR(length_of(sw.branch.centre_line), 40, 0.01f);
  EXPECT_NEAR(pose_along(sw.branch.centre_line, 40).heading, sw.branch.end.heading, 0.5f);
}

}  // namespace
}  // namespace bt::track
