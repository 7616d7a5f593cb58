// Cameras drawing in depth order with their render hooks, per-camera settings, and what the
// trace shows of render settings, lights, the screen and overlays.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render_settings.h"

namespace bt {
namespace {

// The list that RenderHookLog writes to. The fixture sets it for the length of a test; while it is
// null, the hooks log nothing.
std::vector<std::string>* g_log = nullptr;

class RenderHookLog : public Component {
  BT_COMPONENT(RenderHookLog, Component)
 public:
  void on_pre_render() override { log("pre"); }
  void on_post_render() override { log("post"); }
  void log(const char* what) {
    if (g_log) g_log->push_back(name() + " " + what);
  }
};
BT_REGISTER_COMPONENT(RenderHookLog)
void RenderHookLog::reflect(ClassBuilder<RenderHookLog>&) {}

// A per-camera fog override of the kind level designers put on a camera: set before the camera
// draws, put back after it.
class CameraFog : public Component {
  BT_COMPONENT(CameraFog, Component)
 public:
  RenderSettings saved;
  void on_pre_render() override {
    RenderSettings& s = world().system<RenderSystem>()->settings();
    // Saved afresh at each draw, so a change made to the scene's settings between frames survives
    // the restore in on_post_render.
    saved = s;
    s.fog = true;
    s.fog_color = {1, 0, 0};
    s.fog_density = 0.3f;
    s.fog_mode = FogMode::Linear;
  }
  void on_post_render() override { world().system<RenderSystem>()->settings() = saved; }
};
BT_REGISTER_COMPONENT(CameraFog)
void CameraFog::reflect(ClassBuilder<CameraFog>&) {}

// Draws the minimap picture in the screen's top-right corner during the GUI pass.
class MinimapOverlay : public Component {
  BT_COMPONENT(MinimapOverlay, Component)
 public:
  void on_gui() override {
    auto* r = world().system<RenderSystem>();
    float w = static_cast<float>(r->screen().width()), h = static_cast<float>(r->screen().height());
    // On a 1920 x 1080 screen this gives x 0.8 × 1920 = 1536, y 54, width 345.6 and height 302.4.
    r->draw_texture({0.8f * w, 0.05f * h, 0.18f * w, 0.28f * h}, {"MiniMapRT"}, {"MiniMapMaterial"});
  }
};
BT_REGISTER_COMPONENT(MinimapOverlay)
void MinimapOverlay::reflect(ClassBuilder<MinimapOverlay>&) {}

// Runs each test in a world with the RenderSystem installed. The order of the members matters:
// render is initialised from world, so world must be declared before it. log is destroyed before
// world, so TearDown clears g_log while the list still exists.
class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  // Gives each camera an object of its own. The depth can be set after the component is added,
  // because the system reads it when it sorts the cameras for a frame.
  Camera& camera(const std::string& name, float depth) {
    auto& o = world.create_object(name);
    auto& c = o.add_component<Camera>();
    c.depth = depth;
    return c;
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.run_frame(1.0f / 60);
  }
  // The texts of one kind of trace entry, so that a test can compare a whole history and also
  // catch lines that should not be there.
  std::vector<std::string> lines(std::string_view kind) {
    std::vector<std::string> out;
    for (const TraceEntry* e : world.trace().of_kind(kind)) out.push_back(e->text);
    return out;
  }

  World world;
  RenderSystem& render = RenderSystem::install(world);
  std::vector<std::string> log;
};

// The cameras are created out of order to show that depth decides: Back (-1), Middle (0), Top (5).
// Off would come between the last two but is disabled, so three remain. Middle is missing from the
// log, yet stands at index 1 of rendered().
TEST_F(RenderSystemTest, CamerasDrawInDepthOrderWithTheHooksOfTheirOwnObject) {
  Camera& top = camera("Top", 5);
  Camera& back = camera("Back", -1);
  Camera& middle = camera("Middle", 0);
  Camera& off = camera("Off", 1);
  off.set_enabled(false);
  for (Camera* c : {&top, &back, &middle, &off}) c->object().add_component<RenderHookLog>();
  middle.object().get_component<RenderHookLog>()->set_enabled(false);  // its camera still draws
  world.create_object("Elsewhere").add_component<RenderHookLog>();       // not on a camera
  frames();
  EXPECT_EQ(log, (std::vector<std::string>{"Back pre", "Back post", "Top pre", "Top post"}));
  ASSERT_EQ(render.rendered().size(), 3u);
  EXPECT_EQ(render.rendered()[1].camera.get(), &middle);
  EXPECT_EQ(render.screen_camera(), &top);
  EXPECT_EQ(render.current_camera(), nullptr);
}

TEST_F(RenderSystemTest, AFogOverrideStaysWithItsCamera) {
  Camera& fog_cam = camera("FogCam", 0);
  Camera& plain = camera("PlainCam", 1);
  CameraFog& fog = fog_cam.object().add_component<CameraFog>();
  frames();
  ASSERT_EQ(render.rendered().size(), 2u);
  EXPECT_TRUE(render.rendered()[0].settings.fog);
  EXPECT_EQ(render.rendered()[0].settings.fog_color, (Color{1, 0, 0}));
  EXPECT_FALSE(render.rendered()[1].settings.fog);
  EXPECT_EQ(render.rendered()[1].camera.get(), &plain);
  EXPECT_FALSE(render.settings().fog);  // put back after the camera drew
  // Ten more frames with the same override add no lines, because its text equals the one
  // remembered for this camera.
  frames(10);
  // FogCam comes first since overrides are recorded while the cameras draw, and the screen's
  // camera after they all have.
  EXPECT_EQ(lines("camera"), (std::vector<std::string>{
                                 "FogCam draws with fog on (Linear, density 0.3, colour (1, 0, 0))",
                                 "PlainCam shows the screen"}));
  EXPECT_TRUE(lines("render").empty());  // the scene's own fog never changed
  // Without its hook the camera's own text becomes empty, which differs from the remembered one
  // and so gives one more line.
  fog.set_enabled(false);
  frames();
  EXPECT_EQ(lines("camera").back(), "FogCam draws with the scene's settings");
}

TEST_F(RenderSystemTest, SceneSettingsChangesAreRecordedOncePerFrameAsSeen) {
  camera("Main Camera", 0);
  RenderSettings& s = render.settings();
  s.ambient_light = {1, 1, 1};
  frames();
  s.ambient_light = {1, 1, 1};  // the same again: no change
  frames();
  s.ambient_light = {0.5f, 0.5f, 0.5f};
  s.ambient_light = {1, 1, 1};  // and back within the frame: nothing to see
  frames();
  // These two values are taken in without a line, and show up in the "fog on" text when fog is
  // switched on below.
  s.fog_density = 0.3f;  // fog is off: invisible
  s.fog_mode = FogMode::Linear;
  frames();
  s.fog = true;
  s.fog_color = {1, 0, 0};
  frames();
  s.fog_density = 0.05f;
  frames();
  s.fog = false;
  frames();
  EXPECT_EQ(lines("render"), (std::vector<std::string>{"ambient light (1, 1, 1)",
                                                       "fog on (Linear, density 0.3, colour (1, 0, 0))",
                                                       "fog density 0.05", "fog off"}));
  // Index 1 is the "fog on" entry. Its data holds the full settings, not just the changed ones.
  EXPECT_EQ(world.trace().of_kind("render")[1]->data["fog_mode"], "Linear");
}

TEST_F(RenderSystemTest, ASceneStartsWithItsOwnLookWithoutATraceLine) {
  camera("Main Camera", 0);
  {
    // Within the batch the fields can be filled in before the component wakes, so the system first
    // sees the finished look.
    World::LoadBatch batch(world);
    auto& look = world.create_object("Lighting").add_component<SceneRenderSettings>();
    look.fog = true;
    look.fog_density = 0.02f;
  }
  frames();
  EXPECT_TRUE(render.rendered()[0].settings.fog);
  EXPECT_FLOAT_EQ(render.settings().fog_density, 0.02f);
  EXPECT_TRUE(lines("render").empty());
  // The loaded fog is part of the recorded state, so switching it off counts as a change.
  render.settings().fog = false;  // a cut-scene's look
  frames();
  EXPECT_EQ(lines("render"), std::vector<std::string>{"fog off"});
}

TEST_F(RenderSystemTest, LightChangesAreRecordedFromHowTheLightWoke) {
  Light* sun;
  Light* street;
  {
    // The batch ends before the first frame, so the shadows, rotation and disabled state set here
    // form the baseline and not a change.
    World::LoadBatch batch(world);
    sun = &world.create_object("Directional Light").add_component<Light>();
    sun->shadows = LightShadows::Hard;
    sun->transform().set_euler_angles({65.2f, 145.6f, 0});
    street = &world.create_object("streetLight").add_component<Light>();
    street->type = LightType::Point;
    street->set_enabled(false);
  }
  frames();
  EXPECT_TRUE(lines("light").empty());  // as the scene was loaded
  sun->shadows = LightShadows::Soft;
  // The angles are compared around the circle and written in signed form, so this reads -6 even if
  // the rotation gives back 354.
  sun->transform().set_euler_angles({-6, 145.6f, 0});
  street->set_enabled(true);
  frames();
  // Both changes fall in one frame and share one line; "off" comes first because the on state is
  // compared before the intensity. A light on an inactive object counts as off.
  street->object().set_active(false);
  street->intensity = 2;
  frames();
  street->transform().set_euler_angles({0, 90, 0});  // a point light has no direction to see
  frames();
  EXPECT_EQ(lines("light"), (std::vector<std::string>{"Directional Light shadows Soft, turned to (-6, 145.6, 0)",
                                                      "streetLight on", "streetLight off, intensity 2"}));
}

// No frame is run in this test: the setters write to the trace themselves.
TEST_F(RenderSystemTest, TheScreenRecordsWhatChanges) {
  Screen& screen = render.screen();
  screen.set_resolution(1280, 720, true);
  // Equal to the values already held, so it adds no line.
  screen.set_resolution(1280, 720, true);
  screen.set_sleep_timeout(Screen::kNeverSleep);
  // Keeps the 1280 x 720 set above and changes the mode alone.
  screen.set_full_screen(false);
  screen.set_sleep_timeout(30);
  EXPECT_EQ(lines("screen"), (std::vector<std::string>{"screen 1280 x 720, full screen", "screen never sleeps",
                                                       "screen 1280 x 720, windowed", "screen sleeps after 30 s"}));
  EXPECT_EQ(screen.width(), 1280);
  EXPECT_FALSE(screen.full_screen());
}

TEST_F(RenderSystemTest, TheTraceShowsWhichCameraIsOnTheScreen) {
  Camera& main = camera("Main Camera", 0);
  main.object().set_tag("MainCamera");
  Camera& minimap = camera("MiniMapCamera", 10);
  // At depth 10 this camera draws last, but it draws into a texture and so does not count for the
  // screen.
  minimap.target_texture.name = "MiniMapRT";
  Camera& cut = camera("CutSceneCam", 1);
  cut.set_enabled(false);
  frames(3);
  // Depth 1 draws after the main camera's 0, so this camera takes over the screen.
  cut.set_enabled(true);
  frames(3);
  cut.object().set_active(false);
  // Now just the minimap camera draws. No camera has the screen, which differs from CutSceneCam
  // and is recorded.
  main.set_enabled(false);
  frames();
  EXPECT_EQ(lines("camera"), (std::vector<std::string>{"Main Camera shows the screen", "CutSceneCam shows the screen",
                                                       "no camera shows the screen"}));
  EXPECT_EQ(render.texture_source("MiniMapRT"), &minimap);
  EXPECT_EQ(Camera::main(world), nullptr);  // disabled
  main.set_enabled(true);
  EXPECT_EQ(Camera::main(world), &main);
}

TEST_F(RenderSystemTest, AnOverlayIsRecordedWhenItAppearsAndGoes) {
  camera("Main Camera", 0);
  render.screen().set_resolution(1920, 1080, true);
  auto& overlay = world.create_object("GUIManager").add_component<MinimapOverlay>();
  // The overlay is drawn anew each frame, but its line appears once, because end_of_frame finds it
  // among those of the frame before.
  frames(5);
  ASSERT_EQ(render.overlays().size(), 1u);
  EXPECT_EQ(render.overlays()[0].material.name, "MiniMapMaterial");
  overlay.set_enabled(false);
  // The first frame records the overlay as hidden; the second has nothing left to compare and adds
  // no line.
  frames(2);
  EXPECT_TRUE(render.overlays().empty());
  EXPECT_EQ(lines("render"), (std::vector<std::string>{"overlay MiniMapRT shown at (1536, 54, 345.6, 302.4)",
                                                       "overlay MiniMapRT hidden"}));
}

TEST_F(RenderSystemTest, RenderersAreFoundByTheirBaseAndSwitchedByTheirFlag) {
  auto& o = world.create_object("Indicator");
  auto& sprite = o.add_component<SpriteRenderer>();
  // A lookup by the base class finds the derived component.
  EXPECT_EQ(o.get_component<Renderer>(), &sprite);
  sprite.set_enabled(false);
  EXPECT_FALSE(sprite.is_visible());
  // Only the concrete kinds can be placed in a scene.
  EXPECT_FALSE(ClassRegistry::instance().find("Renderer")->create);
  EXPECT_TRUE(ClassRegistry::instance().find("TrailRenderer")->create);
  auto& line = o.add_component<LineRenderer>();
  // Two positions make 0 and 1 the valid indices, so index 2 below is just past the end, and
  // writing to it must not grow the line.
  line.set_position_count(2);
  line.set_position(1, {0, 0, 5});
  line.set_position(2, {9, 9, 9});  // outside: skipped
  EXPECT_EQ(line.get_position(1), (Vec3{0, 0, 5}));
  EXPECT_EQ(line.position_count(), 2);
}

}  // namespace
}  // namespace bt
