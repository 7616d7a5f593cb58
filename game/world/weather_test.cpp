// The thunderstorm's flashes in real time, a camera's own fog kept to that camera, and the
// looping sound.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/world/fog_density.h"
#include "game/world/sound_play_crtn.h"
#include "game/world/thunder_strom.h"

namespace game {
namespace {

// Steps in frames of 0.01 s. Rounding matters: if a product such as 2.9 * 100 came out just under
// 290, cutting it off would lose a frame.
void frames(bt::World& world, double seconds) {
  for (long i = std::lround(seconds * 100); i > 0; --i) world.run_frame(0.01f);
}

TEST(ThunderStrom, FlashesTwiceEveryFiveSecondsAndAHalfOfRealTimeEvenWhilePaused) {
  bt::World world;
  bt::RenderSystem& render = bt::RenderSystem::install(world);
  world.create_object("Storm").add_component<ThunderStrom>();
  // Stops game time for the whole test, so only waits on real time can end.
  world.time().time_scale = 0;
  const bt::Color grey{0.5f, 0.5f, 0.5f, 1}, white{1, 1, 1, 1};
  struct Change {
    double at;
    bt::Color light;
  };
  std::vector<Change> changes;
  bt::Color seen = render.settings().ambient_light;
  // The changes fall near 5.01, 5.11, 5.21 and 5.31 s, then 10.31 to 10.61 s. The third cycle
  // would begin to flash near 15.6 s, so stopping at 11 s catches two whole cycles.
  while (world.time().real_time < 11) {
    world.run_frame(0.01f);
    // Looks once a frame and records changes only, so each recorded time is that of the frame in
    // which the colour was first seen.
    if (render.settings().ambient_light != seen) {
      seen = render.settings().ambient_light;
      changes.push_back({world.time().real_time, seen});
    }
  }
  ASSERT_EQ(changes.size(), 8u) << "two cycles of a double flash";
  // Each wait ends in the first frame at or after its time, so a step may come a frame late.
  const double frame = 0.011;
  // Entry 4 is the quiet wait that opens the second cycle. Entry 0 is not read, as the first
  // change has none before it.
  const double after_previous[] = {0, 0.1, 0.1, 0.1, 5, 0.1, 0.1, 0.1};
  EXPECT_NEAR(changes[0].at, 0.01 + 5, frame) << "5 s after its first frame";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(changes[i].light, i % 2 == 0 ? white : grey);
    if (i > 0) {
      EXPECT_NEAR(changes[i].at - changes[i - 1].at, after_previous[i], frame);
    }
  }
  EXPECT_EQ(render.settings().ambient_light, grey) << "each cycle ends grey";
  EXPECT_EQ(world.time().time, 0) << "all of it while the game stood paused";
}

// One camera with its own fog beside one without. The fog camera has the lower depth and so draws
// first, which means fog it left behind would show in the other's settings.
struct TwoCameras {
  TwoCameras() {
    bt::World::LoadBatch batch(world);
    auto& foggy = world.create_object("FogCam");
    foggy.add_component<bt::Camera>().depth = 0;
    fog = &foggy.add_component<FogDensity>();
    fog->fog = true;
    fog->fogColor = {1, 0, 0, 1};
    fog->fogDensity = 0.3f;
    fog->fogMode = FogModes::Linear;
    auto& clear = world.create_object("MainCam");
    clear.add_component<bt::Camera>().depth = 1;
  }
  const bt::RenderSettings& drawn_by(const char* camera) {
    for (const bt::CameraRender& r : render.rendered())
      if (r.camera && r.camera->name() == camera) return r.settings;
    // Fails the test without ending it, so a reference must still be returned; the scene's current
    // settings serve.
    ADD_FAILURE() << camera << " did not draw";
    return render.settings();
  }
  // Declared before the render system, which installs itself into it. The constructor body runs
  // after all the member initialisers, so the pointer it stores in `fog` is not reset to null.
  bt::World world;
  bt::RenderSystem& render = bt::RenderSystem::install(world);
  FogDensity* fog = nullptr;
};

TEST(FogDensity, OnlyItsCameraDrawsWithTheFogAndTheScenesFogComesBackAfter) {
  TwoCameras t;
  // Colour, density and mode all differ from the fog camera's, so a leak in either direction would
  // break an equality below.
  bt::RenderSettings scene;
  scene.fog = true;
  scene.fog_color = {0.2f, 0.3f, 0.4f, 1};
  scene.fog_density = 0.02f;
  scene.fog_mode = bt::FogMode::ExponentialSquared;
  t.render.set_scene_settings(scene);
  t.world.run_frame(1.0f / 60);
  const bt::RenderSettings& own = t.drawn_by("FogCam");
  EXPECT_TRUE(own.fog);
  EXPECT_EQ(own.fog_color, (bt::Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(own.fog_density, 0.3f);
  EXPECT_EQ(own.fog_mode, bt::FogMode::Linear);
  EXPECT_EQ(t.drawn_by("MainCam"), scene);
  EXPECT_EQ(t.render.settings(), scene) << "restored after the fog camera drew";
  // The component keeps the scene's values it replaced, here read back in its own mode type.
  EXPECT_TRUE(t.fog->previousFog);
  EXPECT_EQ(t.fog->previousFogMode, FogModes::ExponentialSquared);

  // The fog camera stops drawing: nothing of its fog is left in the scene.
  t.fog->object().get_component<bt::Camera>()->set_enabled(false);
  t.world.run_frame(1.0f / 60);
  EXPECT_EQ(t.render.settings(), scene);
  EXPECT_EQ(t.drawn_by("MainCam"), scene);
}

TEST(FogDensity, OverrideOffDrawsTheScenesFogAndEachModeSurvivesTheRoundTrip) {
  // The mode is translated to the component's own enum and back, so each value is tried; one wrong
  // pair would change the scene's mode.
  for (bt::FogMode mode : {bt::FogMode::Linear, bt::FogMode::Exponential, bt::FogMode::ExponentialSquared}) {
    TwoCameras t;
    t.fog->fog = false;
    bt::RenderSettings scene;
    scene.fog_mode = mode;
    t.render.set_scene_settings(scene);
    t.world.run_frame(1.0f / 60);
    EXPECT_EQ(t.drawn_by("FogCam"), scene);
    EXPECT_EQ(t.render.settings(), scene);
  }
}

TEST(SoundPlayCRTN, RestartsItsSoundEveryPlayAfterSecondsOfGameTime) {
  bt::World world;
  bt::AudioSystem::install(world).set_clip("rain", 10);
  SoundPlayCRTN* loop = nullptr;
  bt::AudioSource* sound = nullptr;
  {
    bt::World::LoadBatch batch(world);
    auto& o = world.create_object("Rain");
    sound = &o.add_component<bt::AudioSource>();
    // Off, so that the first play has to come from the routine.
    sound->play_on_awake = false;
    sound->clip.name = "rain";
    loop = &o.add_component<SoundPlayCRTN>();
    loop->PlayAfter = 3;
  }
  frames(world, 2.9);
  EXPECT_FALSE(sound->is_playing());
  // Now at 3.1 s: the play began near 3 s, so its position is about 0.1.
  frames(world, 0.2);
  EXPECT_TRUE(sound->is_playing());
  EXPECT_LT(sound->time(), 0.2f);
  // Now at 6.1 s: without a restart the position would be about 3.1, still inside the clip.
  frames(world, 3);
  EXPECT_LT(sound->time(), 0.2f) << "started over before the 10 s clip ended";
  EXPECT_EQ(world.trace().count("sound", "rain played"), 2);
  world.time().time_scale = 0;
  // With game time running, ten seconds would have brought three more plays.
  frames(world, 10);
  EXPECT_EQ(world.trace().count("sound", "rain played"), 2) << "game time stands while paused";
}

}  // namespace
}  // namespace game
