// Mesh data from content files and the colliders made from it.
#include "engine/physics/mesh_collider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/load_context.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt {
namespace {

// A flat square in the plane y = 0, `half` units from the origin to each side.
MeshData square(float half) {
  MeshData m;
  m.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  // Both triangles share the diagonal 0-2, and their order makes (second - first) x (third -
  // first) point up, along +y.
  m.triangles = {0, 2, 1, 0, 3, 2};
  return m;
}

TEST(MeshDataTest, ReadsAndWritesTheContentForm) {
  LoadContext ctx("floor.json");
  MeshData m = MeshData::from_json(nlohmann::json::parse(R"({
      "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,2],
      "boxes": [{"center": [0,1,0], "size": [2,1,1], "rotation": [0,90,0]}]})"),
                                   ctx);
  EXPECT_TRUE(ctx.ok()) << ctx.errors().front();
  EXPECT_EQ(m.vertices.size(), 3u);
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(m.boxes.size(), 1u);
  // Rotations are compared by the angle between them, since the Euler numbers pass through a
  // quaternion and need not come back digit for digit.
  EXPECT_NEAR(angle_between(m.boxes[0].rotation, Quat::euler(0, 90, 0)), 0, 1e-3f);
  LoadContext again("again.json");
  MeshData back = MeshData::from_json(m.to_json(), again);
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(back.triangles, m.triangles);
  EXPECT_NEAR(angle_between(back.boxes[0].rotation, m.boxes[0].rotation), 0, 1e-3f);
}

TEST(MeshDataTest, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* doc;
    const char* error;
  };
  // Only the first error counts, so each document's expected fault is the first one met. Two
  // indices over no vertices also give out-of-range errors, but those are checked after the lists
  // are read and so come later.
  const Case cases[] = {
      {R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,3]})",
       "m.json: /triangles/2: index 3 is outside the 3 vertices"},
      {R"({"vertices": [[0,0,0],[1,0]], "triangles": []})", "m.json: /vertices/1: "},
      {R"({"vertices": [], "triangles": [0,1]})", "m.json: /triangles: holds 2 indices, not a multiple of 3"},
      {R"({"boxes": [{"centre": [0,0,0]}]})", "m.json: /boxes/0/centre: unknown key 'centre'"},
      {R"({"boxes": [{"size": [1,0,1]}]})", "m.json: /boxes/0/size: a box's size must be above 0"},
      {R"({"vertices": []})", "m.json: /: a mesh needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    LoadContext ctx("m.json");
    MeshData::from_json(nlohmann::json::parse(c.doc), ctx);
    ASSERT_FALSE(ctx.ok());
    // rfind from position 0 can match only at the start, so each expected text is a prefix and the
    // rest of the message may change freely.
    EXPECT_EQ(ctx.errors().front().rfind(c.error, 0), 0u) << ctx.errors().front();
  }
}

TEST(MeshDataTest, LibraryLoadsFilesOnceAndRefusesNamesThatLeaveItsFolder) {
  auto dir = std::filesystem::temp_directory_path() / "bt_mesh_library_test";
  std::filesystem::create_directories(dir / "track");
  std::ofstream(dir / "track" / "piece.json") << square(1).to_json().dump();
  // Valid JSON with a faulty mesh: both zeros name the single vertex, so the first fault is the
  // third index, at /triangles/2.
  std::ofstream(dir / "broken.json") << "{\"vertices\": [[0,0,0]], \"triangles\": [0, 0, 7]}";
  MeshLibrary lib(dir);
  std::string error;
  auto piece = lib.find("track/piece", &error);
  ASSERT_TRUE(piece) << error;
  EXPECT_EQ(piece->triangles.size(), 6u);
  // The same pointer, not just equal data: the second call took the mesh from the library's map
  // instead of reading the file again.
  EXPECT_EQ(lib.find("track/piece").get(), piece.get());

  EXPECT_FALSE(lib.find("broken", &error));
  EXPECT_NE(error.find("broken.json: /triangles/2: index 7 is outside the 1 vertices"), std::string::npos) << error;
  EXPECT_FALSE(lib.find("missing", &error));
  EXPECT_NE(error.find("missing.json: mesh 'missing' not found"), std::string::npos) << error;
  for (const char* bad : {"../secret", "/etc/passwd", "a//b", "a.json", ""}) {
    EXPECT_FALSE(lib.find(bad, &error)) << bad;
    EXPECT_FALSE(is_valid_mesh_name(bad)) << bad;
  }
  std::filesystem::remove_all(dir);
}

class MeshColliderTest : public ::testing::Test {
 protected:
  // Runs n frames of 0.02 s each, so steps(60) is 1.2 s of falling and settling.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  // A dynamic ball of radius 0.5: at rest its centre stands 0.5 above whatever carries it, which
  // is where the heights expected below come from.
  Rigidbody& ball(Vec3 at) {
    SceneObject& o = world.create_object("Ball");
    o.transform().set_position(at);
    o.add_component<SphereCollider>().radius = 0.5f;
    return o.add_component<Rigidbody>();
  }
  World world;
  // Must stay below `world`, which it is made from. The world owns the system; this is only a
  // reference to it.
  PhysicsWorld& physics = PhysicsWorld::install(world);
};

TEST_F(MeshColliderTest, TrianglesAndBoxesCarryABallAndDisablingDropsIt) {
  physics.meshes().add("floor", square(5));
  MeshData slabs;
  // Two boxes 4 x 1 x 4 side by side, x from -4 to 0 and from 0 to 4. Centres at y -0.5 put both
  // tops at 0, and the ball over the deck's origin comes down on the seam between them.
  slabs.boxes = {{{-2, -0.5f, 0}, {4, 1, 4}, {}}, {{2, -0.5f, 0}, {4, 1, 4}, {}}};
  physics.meshes().add("slabs", slabs);

  SceneObject& floor = world.create_object("Floor");
  floor.add_component<MeshCollider>().set_mesh({"floor"});
  SceneObject& deck = world.create_object("Deck");
  deck.transform().set_position({20, 0, 0});
  MeshCollider& deck_mesh = deck.add_component<MeshCollider>();
  deck_mesh.set_mesh({"slabs"});

  Rigidbody& on_floor = ball({0, 2, 0});
  Rigidbody& on_deck = ball({20, 2, 0});
  steps(60);
  EXPECT_NEAR(on_floor.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(on_deck.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(physics.errors().empty());

  deck_mesh.set_enabled(false);
  steps(30);
  // Free fall for 30 frames (0.6 s) is about 1.77 units, which takes the ball from 0.5 to about
  // -1.27.
  EXPECT_LT(on_deck.transform().position().y, -1);
  // The two triangles left are the floor's square; the balls ride on dynamic bodies, which
  // static_geometry passes over.
  EXPECT_EQ(physics.static_geometry().triangle_count(), 2) << "a disabled collider is no surface";
}

TEST_F(MeshColliderTest, ABoxMeshMovedOrGivenAnotherMeshCarriesTheBallWhereItNowStands) {
  // Each change lowers the deck, so the ball settles on it again from above.
  MeshData slabs;
  slabs.boxes = {{{-2, -0.5f, 0}, {4, 1, 4}, {}}, {{2, -0.5f, 0}, {4, 1, 4}, {}}};
  physics.meshes().add("slabs", slabs);
  MeshData raised = slabs;
  for (MeshBox& b : raised.boxes) b.center.y += 1;  // tops at 1
  physics.meshes().add("raised_slabs", raised);

  SceneObject& deck = world.create_object("Deck");
  MeshCollider& mesh = deck.add_component<MeshCollider>();
  mesh.set_mesh({"raised_slabs"});
  // x = 2 is over the middle of the second box, so the ray at x = -2 further down meets the first
  // box with no ball in its way.
  Rigidbody& on_deck = ball({2, 3, 0});
  steps(60);
  EXPECT_NEAR(on_deck.transform().position().y, 1.5f, 0.05f);

  // The raised tops at 1 come down to 0, so the ball's centre goes from 1.5 to 0.5.
  deck.transform().set_position({0, -1, 0});
  steps(60);
  EXPECT_NEAR(on_deck.transform().position().y, 0.5f, 0.05f) << "moved with its object";
  auto hit = physics.raycast({-2, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &mesh);
  EXPECT_NEAR(hit->point.y, 0, 0.01f) << "the other box moved too";

  // The object still stands at y = -1, so these boxes, with tops at 0 in its frame, carry the ball
  // at -1 + 0.5 = -0.5.
  mesh.set_mesh({"slabs"});
  steps(60);
  EXPECT_NEAR(on_deck.transform().position().y, -0.5f, 0.05f) << "the new mesh's boxes";
  EXPECT_EQ(physics.touching_pair_count(), 1) << "one pair, however many boxes the ball touches";
}

TEST_F(MeshColliderTest, AMissingMeshIsReportedOnceAndCollidesWithNothing) {
  SceneObject& o = world.create_object("Ghost floor");
  o.add_component<MeshCollider>().set_mesh({"no_such_mesh_here"});
  Rigidbody& rb = ball({0, 1, 0});
  steps(30);
  // With no shapes built, the collider is never added to Bullet's world, and 0.6 s of falling
  // takes the ball from 1 to about -0.77.
  EXPECT_LT(rb.transform().position().y, 0);
  ASSERT_EQ(physics.errors().size(), 1u);
  EXPECT_NE(physics.errors()[0].find("no_such_mesh_here.json: mesh 'no_such_mesh_here' not found"),
            std::string::npos);
}

TEST_F(MeshColliderTest, ATriangleMeshOnAMovingBodyCollidesAsItsHull) {
  MeshData tetra;
  tetra.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The four faces of the tetrahedron. On a dynamic body make_shape passes over them and builds
  // the hull from the vertices alone.
  tetra.triangles = {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3};
  physics.meshes().add("tetra", tetra);
  SceneObject& ground = world.create_object("Ground");
  // Named before it is added: a collider's shapes are built at a sync, and the first one comes
  // inside steps().
  ground.add_component<MeshCollider>().set_mesh({"floor_big"});
  physics.meshes().add("floor_big", square(50));
  SceneObject& rock = world.create_object("Rock");
  rock.transform().set_position({0, 3, 0});
  rock.add_component<MeshCollider>().set_mesh({"tetra"});
  rock.add_component<Rigidbody>();
  steps(100);
  // The object's origin is a corner of the rock, so lying on a face that has this corner puts it
  // near 0. Falling through the ground for 2 s would have taken it to about -16.
  EXPECT_GT(rock.transform().position().y, -0.2f);
  EXPECT_LT(rock.transform().position().y, 0.5f);
}

}  // namespace
}  // namespace bt
