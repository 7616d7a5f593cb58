// The window's view of the scene: the camera's matrices in the engine's convention, the rays
// of taps, and which shapes are drawn.
#include "app/window/scene_view.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace bt::window {
namespace {

// Leaves room for float rounding in the matrix products.
constexpr float kTolerance = 1e-4f;

// Holds a real runtime, so that the world has the systems collect_scene asks for. The world lives
// as long as the rig, and so do the references the tests take from it.
struct Rig {
  Rig() {
    std::vector<std::string> errors;
    runtime = Runtime::create(RuntimeOptions{}, errors);
  }
  World& world() { return runtime->world(); }
  // Each call creates a new object, so a test can have several cameras at once; they all share one
  // name.
  Camera& camera(Vec3 at, Vec3 euler) {
    SceneObject& o = world().create_object("Cam");
    o.transform().set_position(at);
    o.transform().set_euler_angles(euler);
    return o.add_component<Camera>();
  }
  std::unique_ptr<Runtime> runtime;
};

TEST(SceneView, TheCameraLooksAlongItsForwardWithXToTheRight) {
  Rig rig;
  // Turned 90 degrees about y: the engine's forward (z) becomes +x, its right becomes -z.
  const struct {
    Vec3 euler;
    Vec3 ahead, right;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},  // pitched down
  };
  // The cameras pile up in one world, which does no harm because camera_view is given its camera
  // directly and never searches for one.
  for (const auto& c : cases) {
    Vec3 eye{3, 4, 5};
    Camera& cam = rig.camera(eye, c.euler);
    cam.field_of_view = 60;
    CameraView v = camera_view(cam, 16.0f / 9);
    Mat4 vp = v.projection * v.view;
    // A point straight ahead must land in the middle of the screen, with its depth inside OpenGL's
    // range of -1 to 1.
    Vec3 centre = vp.transform_point(eye + c.ahead * 10);
    EXPECT_NEAR(centre.x, 0, kTolerance);
    EXPECT_NEAR(centre.y, 0, kTolerance);
    EXPECT_GT(centre.z, -1);
    EXPECT_LT(centre.z, 1);
    // One unit to the right at distance 10 comes to about 1 / (10 * 0.577 * 1.778) = 0.097, well
    // over the bound. A mirrored view would give a negative x.
    EXPECT_GT(vp.transform_point(eye + c.ahead * 10 + c.right).x, 0.01f) << "right of the view is right on screen";
    // Behind the eye w is negative, and the divide pushes the depth beyond 1 instead of back into
    // the visible range.
    EXPECT_GT(std::fabs(vp.transform_point(eye - c.ahead * 10).z), 1.0f - kTolerance) << "behind is clipped";
  }
}

TEST(SceneView, TheClipPlanesBoundTheDepth) {
  Rig rig;
  // At the origin and unturned, so world z is the distance from the eye. The near plane at 0.5
  // must map to -1 and the far plane at 200 to 1.
  Camera& cam = rig.camera({}, {});
  cam.near_clip_plane = 0.5f;
  cam.far_clip_plane = 200;
  CameraView v = camera_view(cam, 1);
  Mat4 vp = v.projection * v.view;
  EXPECT_NEAR(vp.transform_point({0, 0, 0.5f}).z, -1, kTolerance);
  EXPECT_NEAR(vp.transform_point({0, 0, 200}).z, 1, 1e-3f);
}

// A round trip: project a point to a pixel, cast the ray back through that pixel, and measure how
// far it misses the point. It fails if camera_view and screen_ray stop agreeing.
TEST(SceneView, ATapsRayPassesThroughWhatIsDrawnUnderThePointer) {
  Rig rig;
  Camera& cam = rig.camera({1, 6, -14}, {20, 10, 0});
  Vec2 size{1280, 720};
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    CameraView v = camera_view(cam, size.x / size.y);
    Mat4 vp = v.projection * v.view;
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4, 1, 8}, Vec3{-3, 0.5f, 20}}) {
      Vec3 ndc = vp.transform_point(p);
      // Undoes the first step of screen_ray: (0, 0) goes to pixel (640, 360), and y = 1 goes to
      // row 0.
      Vec2 pixel{(ndc.x + 1) / 2 * size.x, (1 - ndc.y) / 2 * size.y};
      Ray r = screen_ray(v, pixel, size);
      // The point's distance from the ray.
      Vec3 to = p - r.origin;
      // Taking away the part of the offset that runs along the ray leaves the perpendicular miss.
      // This holds for a direction of length 1, which is checked below.
      Vec3 off = to - r.direction * dot(to, r.direction);
      EXPECT_LT(off.magnitude(), 1e-3f) << (ortho ? "orthographic " : "perspective ") << p;
      EXPECT_NEAR(r.direction.magnitude(), 1, kTolerance);
    }
  }
}

TEST(SceneView, TheViewFollowsTheCameraTheGameShowsOnTheScreen) {
  Rig rig;
  World& w = rig.world();
  Camera& follow = rig.camera({0, 6, -14}, {});
  // The tag makes this the main camera, so the test would notice if collect_scene went to
  // Camera::main before asking the render system.
  follow.object().set_tag("MainCamera");
  Camera& cut = rig.camera({50, 3, 0}, {0, -90, 0});
  cut.depth = 1;  // drawn after the follow camera, so it is what the player sees
  cut.field_of_view = 35;
  w.run_frame(1.0f / 60);
  SceneView view = collect_scene(w, 16.0f / 9);
  ASSERT_TRUE(view.camera);
  EXPECT_EQ(view.camera->position, (Vec3{50, 3, 0})) << "the cut-scene camera, not the main one";
  // The field of view of 35 degrees is halved to 17.5.
  EXPECT_NEAR(view.camera->tan_half_fov, std::tan(17.5f * kDeg2Rad), kTolerance);

  cut.set_enabled(false);  // the cut-scene hands back to the follow camera
  w.run_frame(1.0f / 60);
  view = collect_scene(w, 16.0f / 9);
  ASSERT_TRUE(view.camera);
  EXPECT_EQ(view.camera->position, (Vec3{0, 6, -14}));
}

TEST(SceneView, SolidCollidersAreDrawnTriggersAndRendererOwnersAreNot) {
  Rig rig;
  World& w = rig.world();
  rig.camera({0, 2, -10}, {}).object().set_tag("MainCamera");
  MeshData slab;
  // The mesh has boxes and no triangles, so each object drawn with it adds two Box items and no
  // Mesh item.
  slab.boxes.push_back({{0, 0, 0}, {2, 0.2f, 4}, {}});
  slab.boxes.push_back({{0, 1, 0}, {1, 1, 1}, {}});
  rig.world().system<PhysicsWorld>()->meshes().add("test/slab", slab);

  SceneObject& box = w.create_object("Box");
  box.add_component<BoxCollider>().size = {2, 1, 1};
  SceneObject& ball = w.create_object("Ball");
  ball.add_component<SphereCollider>().radius = 0.25f;
  SceneObject& zone = w.create_object("Zone");
  zone.add_component<BoxCollider>().is_trigger = true;
  SceneObject& off = w.create_object("Off");
  off.add_component<BoxCollider>().set_enabled(false);
  SceneObject& hidden = w.create_object("Hidden");
  hidden.add_component<BoxCollider>();
  hidden.set_active(false);
  // A renderer stands for the object's look: its mesh is drawn, not its collider.
  SceneObject& dressed = w.create_object("Dressed");
  // A sphere on purpose: if this collider were drawn, the sphere count would be 2.
  dressed.add_component<SphereCollider>();
  auto& renderer = dressed.add_component<MeshRenderer>();
  renderer.mesh.name = "test/slab";
  renderer.material.name = "Gold";
  // A sprite's board, tinted, and switched off like a blinking indicator.
  SceneObject& sign = w.create_object("Sign");
  sign.add_component<BoxCollider>().is_trigger = true;
  auto& sprite = sign.add_component<SpriteRenderer>();
  sprite.color = {1, 0, 0};
  SceneObject& dark = w.create_object("DarkSign");
  // A disabled renderer still counts as the object's look, so the solid collider added next must
  // stay undrawn as well.
  dark.add_component<SpriteRenderer>().set_enabled(false);
  dark.add_component<BoxCollider>();
  SceneObject& track = w.create_object("Rail");
  // The same number as kTrackLayer in scene_view.cpp.
  track.set_layer(26);
  track.add_component<MeshCollider>().set_mesh({"test/slab"});

  SceneView view = collect_scene(w, 16.0f / 9);
  ASSERT_TRUE(view.camera);
  int boxes = 0, spheres = 0;
  for (const DrawItem& d : view.items) {
    // Each comparison adds 0 or 1 to the count.
    boxes += d.shape == DrawItem::Shape::Box;
    spheres += d.shape == DrawItem::Shape::Sphere;
  }
  EXPECT_EQ(spheres, 1) << "the ball; the dressed object's collider is not drawn";
  EXPECT_EQ(boxes, 1 + 2 + 1 + 2) << "the box, the renderer's two mesh boxes, the sign's board, the rail's two";
  // The sprite has no name, so its base is white and the tint comes through as exact red. No
  // palette, track or wheel colour equals that, so the sign alone can match.
  EXPECT_EQ(std::count_if(view.items.begin(), view.items.end(), [](const DrawItem& d) { return d.colour == Color{1, 0, 0}; }), 1)
      << "the sign in its tint; the dark sign is drawn neither as sprite nor as collider";
  bool gold = false;
  for (const DrawItem& d : view.items) gold |= d.colour == colour_for_name("Gold");
  EXPECT_TRUE(gold) << "the renderer's material gives its colour";
  // The box is 2 wide: its model stretches the unit cube along x.
  const DrawItem& first_box = *std::find_if(view.items.begin(), view.items.end(),
                                            [](const DrawItem& d) { return d.shape == DrawItem::Shape::Box; });
  // "Box" is created before the other objects with shapes and is not turned, so its width stands
  // alone in the first cell of the matrix.
  EXPECT_NEAR(first_box.model.at(0, 0), 2, kTolerance);
}

}  // namespace
}  // namespace bt::window
