// The track builder's geometry: its grooves seat a wheel, and the standard meshes in content
// are the ones it makes.
#include "engine/track/track_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt::track {
namespace {

void write_mesh(const std::filesystem::path& file, const MeshData& m) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << mesh_file_text(m);
}

TEST(TrackBuilderTest, StandardMeshesInContentAreTheBuildersOwn) {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  TrackBuilder builder(world, physics);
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
  MeshLibrary content(folder);
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    std::string error;
    auto file = content.find(n, &error);
    ASSERT_TRUE(file) << error << " (BT_WRITE_TRACK_MESHES=1 writes it)";
    auto made = physics.meshes().find(n);
    ASSERT_EQ(file->boxes.size(), made->boxes.size());
    for (std::size_t i = 0; i < made->boxes.size(); ++i) {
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
  const float seat = o.wheel_radius / 0.70710678f;
  std::vector<Rigidbody*> wheels;
  for (Vec3 at : {Vec3{-o.gauge / 2, seat + 0.05f, 10}, Vec3{o.gauge / 2, seat + 0.05f, 31.9f}}) {
    SceneObject& w = world.create_object("Wheel");
    w.set_layer(kWheelLayer);
    w.transform().set_position(at);
    w.add_component<SphereCollider>().radius = o.wheel_radius;
    wheels.push_back(&w.add_component<Rigidbody>());
  }
  for (int i = 0; i < 100; ++i) world.run_frame(0.02f);
  for (Rigidbody* w : wheels) {
    RailOffset off = rail_offset(w->transform().position(), line.centre_line, o);
    EXPECT_NEAR(off.lateral, 0, 1e-3f);
    EXPECT_NEAR(off.vertical, 0, 5e-3f);
  }
  EXPECT_NEAR(distance(sw.straight.end.position, {0, 0, 80}), 0, 1e-3f);
  // 40 units along radius 150: 15.3 degrees, 5.3 units aside.
  EXPECT_NEAR(sw.branch.end.heading, 40 / 150.0f * kRad2Deg, 1e-3f);
  EXPECT_NEAR(sw.branch.end.position.x, 150 * (1 - std::cos(40 / 150.0f)), 0.01f);
  EXPECT_NEAR(length_of(sw.branch.centre_line), 40, 0.01f);
  EXPECT_NEAR(pose_along(sw.branch.centre_line, 40).heading, sw.branch.end.heading, 0.5f);
}

}  // namespace
}  // namespace bt::track

namespace bt::track {
namespace {

// A grade is level where it meets the track on either side and climbs (or falls) by its rise
// in between, steepest in its middle; its pieces meet without gaps in height.
TEST(TrackBuilderTest, AGradeEasesInAndOutAndEndsAtItsRise) {
  for (float rise : {4.0f, -4.0f}) {
    SCOPED_TRACE(rise);
    World world;
    PhysicsWorld& physics = PhysicsWorld::install(world);
    TrackBuilder builder(world, physics);
    builder.straight(8);
    Section grade = builder.grade(80, rise);
    Section after = builder.straight(8);
    EXPECT_NEAR(grade.end.position.y, rise, 1e-4f);
    EXPECT_NEAR(grade.end.position.z, 88, 1e-3f) << "its length is measured on the level";
    EXPECT_NEAR(after.end.position.y, rise, 1e-4f);
    const auto& line = grade.centre_line;
    auto slope = [&](std::size_t i) {
      Vec3 d = line[i + 1] - line[i];
      return d.y / std::hypot(d.x, d.z);
    };
    EXPECT_NEAR(slope(0), 0, 0.005f);
    EXPECT_NEAR(slope(line.size() - 2), 0, 0.005f);
    EXPECT_NEAR(slope(line.size() / 2), rise * kPi / (2 * 80), 0.002f);
    // Each piece's own length (its scale) spans its slanted chord.
    for (SceneObject* piece : grade.object->children()) {
      const float pitch = piece->transform().rotation().euler_angles().x;
      EXPECT_LT(std::fabs(pitch > 180 ? pitch - 360 : pitch), 5.0f);
      EXPECT_GE(piece->transform().local_scale().z, 1.0f);
    }
  }
}

// A crossing's arms point the way their angle says and stop short of the main line's wheels
// and walls at every angle.
TEST(TrackBuilderTest, ACrossingsArmsStandClearOfTheMainLine) {
  for (float angle : {45.0f, 90.0f, -60.0f, 135.0f}) {
    SCOPED_TRACE(angle);
    World world;
    PhysicsWorld& physics = PhysicsWorld::install(world);
    TrackBuilder builder(world, physics);
    Crossing c = builder.crossing(20, angle, 10);
    const TrackOptions& o = builder.options();
    EXPECT_NEAR(distance(c.point.position, {0, 0, 10}), 0, 1e-4f);
    EXPECT_NEAR(c.ahead.end.heading, angle, 1e-3f);
    EXPECT_NEAR(distance(builder.cursor().position, {0, 0, 20}), 0, 1e-4f);
    // Nearest an arm's walls come to the main line: its near end, across its width.
    const float main_reach = o.gauge * 0.5f + o.wall_width * 0.70710678f;
    for (const Section* arm : {&c.ahead, &c.behind}) {
      const TrackPose start = pose_along(arm->centre_line, 0);
      for (float across : {-main_reach, main_reach}) {
        const Vec3 corner = start.position + start.right() * across - start.forward() * o.overlap;
        EXPECT_GT(std::fabs(corner.x), main_reach + 0.3f);
      }
    }
  }
}

}  // namespace
}  // namespace bt::track

namespace bt::track {
namespace {

// Level straights may come in longer pieces while curves and grades keep theirs; wheels sit on
// them, on a joint and where the straight meets a curve, as they do on short pieces.
TEST(TrackBuilderTest, StraightsInLongerPiecesSeatTheWheelsAsShortOnesDo) {
  // Where three wheels settle, mid-piece, on a joint between long pieces and just into the curve.
  auto settle = [](float straight_piece_length) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::install(world);
    TrackOptions options;
    options.straight_piece_length = straight_piece_length;
    TrackBuilder builder(world, physics, options);
    Section line = builder.straight(100);
    Section bend = builder.curve(200, 10);
    Section climb = builder.grade(40, 2);
    if (straight_piece_length > 0) {
      EXPECT_EQ(line.object->child_count(), 5);
      for (SceneObject* piece : line.object->children()) EXPECT_NEAR(piece->transform().local_scale().z, 5, 1e-4f);
    }
    EXPECT_EQ(bend.object->child_count(), static_cast<int>(std::lround(200 * 10 * kDeg2Rad / 4))) << "chords of 4";
    EXPECT_EQ(climb.object->child_count(), 10);
    std::vector<Vec3> centre = line.centre_line;
    centre.insert(centre.end(), bend.centre_line.begin() + 1, bend.centre_line.end());
    const float seat = options.wheel_radius / 0.70710678f;
    std::vector<Rigidbody*> wheels;
    for (float along : {10.0f, 40.0f, 101.0f}) {
      const TrackPose p = pose_along(centre, along);
      SceneObject& w = world.create_object("Wheel");
      w.set_layer(kWheelLayer);
      w.transform().set_position(p.position - p.right() * (options.gauge / 2) + Vec3{0, seat + 0.05f, 0});
      w.add_component<SphereCollider>().radius = options.wheel_radius;
      wheels.push_back(&w.add_component<Rigidbody>());
    }
    for (int i = 0; i < 100; ++i) world.run_frame(0.02f);
    std::vector<RailOffset> offsets;
    for (Rigidbody* w : wheels) offsets.push_back(rail_offset(w->transform().position(), centre, options));
    return offsets;
  };
  const std::vector<RailOffset> short_pieces = settle(0), long_pieces = settle(20);
  for (std::size_t i = 0; i < long_pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(long_pieces[i].lateral, short_pieces[i].lateral, 1e-3f);
    EXPECT_NEAR(long_pieces[i].vertical, short_pieces[i].vertical, 1e-3f);
    EXPECT_LT(std::fabs(long_pieces[i].lateral), 0.01f) << "in the groove";
  }
  TrackOptions stretched;
  stretched.straight_piece_length = 20;
  EXPECT_EQ(piece_mesh_name(stretched), "track/piece") << "the standard mesh, stretched";
}

}  // namespace
}  // namespace bt::track
