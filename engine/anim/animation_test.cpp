// The legacy animation player: clips by name, their lengths, and is_playing as a clip ends.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator_system.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// Members are built in order of declaration, so the world has to stay above the system that is
// installed into it.
class AnimationTest : public ::testing::Test {
 protected:
  Animation& spawn(std::vector<AnimationClipInfo> clips, std::string clip = {}, std::string controller = {}) {
    // The batch closes as spawn returns, so the enable hook has run by the time the caller has the
    // player.
    World::LoadBatch batch(world);  // fields are set before the hooks, as a scene file would
    auto& o = world.create_object("Extra");
    auto& a = o.add_component<Animation>();
    a.clips = std::move(clips);
    a.clip = std::move(clip);
    a.controller.name = std::move(controller);
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(1.0f / 60);
  }
  World world;
  AnimatorSystem& system = AnimatorSystem::install(world);
};

TEST_F(AnimationTest, AClipPlaysForItsLengthUnlessItLoops) {
  Animation& a = spawn({{"Cheer", 0.5f, false}, {"Smoke", 1.0f, true}});
  EXPECT_FALSE(a.is_playing());  // no default clip
  ASSERT_TRUE(a.play("Cheer"));
  EXPECT_TRUE(a.is_playing("Cheer"));
  // 29 frames reach about 0.483 s, short of 0.5; the thirtieth reaches the end and stops the clip.
  frames(29);
  EXPECT_TRUE(a.is_playing());
  frames(1);
  EXPECT_FALSE(a.is_playing());
  ASSERT_TRUE(a.play("Smoke"));
  // Five seconds, or about five passes of the one-second loop.
  frames(300);
  EXPECT_TRUE(a.is_playing("Smoke"));
  a.stop();
  EXPECT_FALSE(a.is_playing());
}

TEST_F(AnimationTest, AnUnknownClipChangesNothing) {
  Animation& a = spawn({{"Smoke", 1.0f, true}}, "Smoke");
  EXPECT_TRUE(a.is_playing("Smoke"));  // played automatically when enabled
  EXPECT_FALSE(a.play("Dance"));
  EXPECT_TRUE(a.is_playing("Smoke"));
}

TEST_F(AnimationTest, ClipLengthsMayComeFromAControllerFile) {
  // One name comes from a state and the other from the "clips" list, so both places are searched.
  ControllerLoad load = parse_controller_text(R"({"controller": "Extras", "layers": [{"name": "L",
    "states": [{"name": "Fall", "length": 0.25}]}], "clips": [{"name": "Wave", "length": 1.5}]})", "Extras.json");
  ASSERT_TRUE(load.errors.empty());
  system.add_controller(load.controller);
  Animation& a = spawn({}, {}, "Extras");
  ASSERT_TRUE(a.play("Fall"));
  // 15 frames of 1/60 s cover the state's 0.25 s.
  frames(15);
  EXPECT_FALSE(a.is_playing());
  // Called by name through reflection, as opposed to the direct call above.
  ASSERT_TRUE(a.call("play", std::string("Wave")));
  frames(60);
  EXPECT_TRUE(a.is_playing("Wave"));
  // The tolerance allows for 1/60 not being exact in a float.
  EXPECT_NEAR(a.time(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace bt
