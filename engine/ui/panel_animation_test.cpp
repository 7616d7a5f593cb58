// Panel toggles in game time and in real time, at time scale 1 and 0.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/panel_animation.h"

namespace bt {
namespace {

constexpr float kFrame = 1.0f / 60;

// Each test gets its own world and one panel with the default half-second duration in game time,
// so a full move takes 30 frames.
class PanelTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kFrame);
  }
  // Must stay declared before panel, whose initializer already uses it.
  World world;
  PanelAnimation& panel = world.create_object("FadePanel").add_component<PanelAnimation>();
};

TEST_F(PanelTest, StartsInItsInitialStateWithoutMoving) {
  auto& other = world.create_object("Title").add_component<PanelAnimation>();
  other.open_at_start = true;  // set after adding: the first use reads it
  EXPECT_FALSE(panel.is_open());
  EXPECT_TRUE(other.is_open());
  EXPECT_EQ(other.openness(), 1);
  EXPECT_FALSE(other.in_transition());
  EXPECT_EQ(other.progress(), 1);
}

TEST_F(PanelTest, OpensOverItsDurationInGameTime) {
  frames(1);
  panel.toggle();
  EXPECT_TRUE(panel.is_open());
  EXPECT_TRUE(panel.in_transition());
  EXPECT_EQ(panel.progress(), 0);
  frames(15);  // 0.25 s of 0.5
  EXPECT_NEAR(panel.progress(), 0.5f, 1e-4);
  EXPECT_NEAR(panel.openness(), 0.5f, 1e-4);
  // That makes 29 steps of 1/30, leaving one to go. The next frame lands on exactly 1, as the
  // exact comparison after it requires.
  frames(14);
  EXPECT_TRUE(panel.in_transition());
  frames(1);
  EXPECT_FALSE(panel.in_transition());
  EXPECT_EQ(panel.openness(), 1);
  EXPECT_EQ(panel.progress(), 1);
}

TEST_F(PanelTest, GameTimePanelStandsStillAtTimeScaleZero) {
  frames(1);
  world.time().time_scale = 0;
  panel.toggle();
  // Two seconds' worth of frames, but the scaled time step is 0, so only the goal has changed and
  // not the openness.
  frames(120);
  EXPECT_TRUE(panel.is_open());
  EXPECT_TRUE(panel.in_transition());
  EXPECT_EQ(panel.openness(), 0);
  world.time().time_scale = 1;
  // The stalled move resumes without another toggle and still needs its full 30 frames.
  frames(30);
  EXPECT_FALSE(panel.in_transition());
}

TEST_F(PanelTest, RealTimePanelMovesAtTimeScaleZero) {
  frames(1);
  world.time().time_scale = 0;
  panel.set_real_time(true);
  panel.set_duration(1);
  panel.toggle();
  // Half of the one-second duration set above, counted in unscaled time.
  frames(30);
  EXPECT_NEAR(panel.progress(), 0.5f, 1e-4);
  frames(30);
  EXPECT_FALSE(panel.in_transition());
  EXPECT_TRUE(panel.is_open());
}

TEST_F(PanelTest, GameTimePanelFollowsTheTimeScale) {
  frames(1);
  world.time().time_scale = 0.5f;
  panel.toggle();
  frames(30);  // 0.25 s of game time
  EXPECT_NEAR(panel.progress(), 0.5f, 1e-4);
}

TEST_F(PanelTest, ToggleDuringATransitionReversesFromWhereItStands) {
  frames(1);
  panel.toggle();
  frames(6);  // openness 0.2
  panel.toggle();
  EXPECT_FALSE(panel.is_open());
  EXPECT_TRUE(panel.in_transition());
  EXPECT_NEAR(panel.openness(), 0.2f, 1e-4);
  // Six steps of 1/30 led to 0.2, so five steps back leave 1/30 and the sixth closes the panel; a
  // full close would take 30.
  frames(5);
  EXPECT_TRUE(panel.in_transition());
  frames(1);
  EXPECT_FALSE(panel.in_transition());
  EXPECT_EQ(panel.openness(), 0);
}

TEST_F(PanelTest, TwoTogglesInOneFrameEndWhereTheyBeganAndBothAreRecorded) {
  frames(1);
  panel.toggle();
  panel.toggle();
  // Openness never left 0, so turning the goal back to closed leaves no distance to cover.
  EXPECT_FALSE(panel.is_open());
  EXPECT_FALSE(panel.in_transition());
  auto lines = world.trace().of_kind("panel");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->text, "FadePanel opened");
  EXPECT_EQ(lines[1]->text, "FadePanel closed");
}

TEST_F(PanelTest, ZeroDurationSwitchesAtOnce) {
  // No frame is run in this test: with a zero duration toggle() sets the openness itself.
  panel.set_duration(0);
  panel.toggle();
  EXPECT_TRUE(panel.is_open());
  EXPECT_FALSE(panel.in_transition());
  EXPECT_EQ(panel.openness(), 1);
}

TEST_F(PanelTest, EachToggleIsRecordedWithItsClockAndDuration) {
  frames(1);
  // Calling by reflected name also checks that reflect() lists these three methods.
  panel.call("set_real_time", true);
  panel.call("set_duration", 1.0f);
  ASSERT_TRUE(panel.call("toggle").ok);
  const TraceEntry& e = world.trace().entries().back();
  EXPECT_EQ(e.kind, "panel");
  EXPECT_EQ(e.text, "FadePanel opened");
  EXPECT_EQ(e.data["duration"], 1.0);
  EXPECT_EQ(e.data["real_time"], true);
  EXPECT_EQ(e.data["from"], 0.0);
}

TEST_F(PanelTest, AnInactivePanelDoesNotMove) {
  frames(1);
  panel.toggle();
  panel.object().set_active(false);
  // The move is held while the object is inactive, neither finished nor dropped, so 30 active
  // frames are still needed to complete it.
  frames(60);
  EXPECT_EQ(panel.openness(), 0);
  panel.object().set_active(true);
  frames(30);
  EXPECT_FALSE(panel.in_transition());
}

}  // namespace
}  // namespace bt
