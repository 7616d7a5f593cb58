// Clips played on objects by the legacy Animation player and by animator states: curves move
// objects and drive fields, events call methods in the frame whose step passes their time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/anim/clip_file.h"
#include "engine/anim/clip_test_probe.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

namespace testing_clips {
BT_REGISTER_COMPONENT(ClipProbe)
void ClipProbe::reflect(ClassBuilder<ClipProbe>& c) {
  // The strings given here are what the clip texts use, as in "ClipProbe.intensity" for a curve or
  // "ProbeDing" for an event, so renaming one means changing the clips below too. The log, the
  // frame number and stop_clip_on are left out because only test code touches them.
  c.field("intensity", &ClipProbe::intensity)
      .field("level", &ClipProbe::level)
      .field("lit", &ClipProbe::lit)
      .field("label", &ClipProbe::label)
      .method("ProbeDing", &ClipProbe::ProbeDing)
      .method("ProbeSay", &ClipProbe::ProbeSay)
      .method("ProbeCount", &ClipProbe::ProbeCount)
      .method("ProbeLater", &ClipProbe::ProbeLater);
}
void ClipProbe::ProbeSay(const std::string& s) {
  calls.push_back("ProbeSay " + s + " @" + std::to_string(frame));
  // Matches by prefix, so "ProbeSay cut" matches the entry just logged, "ProbeSay cut @4". An
  // empty string is a prefix of every entry, so the second test is what keeps a probe with no
  // stop_clip_on from stopping its clip at each call.
  if (calls.back().rfind(stop_clip_on, 0) == 0 && !stop_clip_on.empty())
    if (auto* a = get_component<Animation>()) a->stop();
}

Routine ClipProbe::ProbeLater() {
  calls.push_back("ProbeLater starts @" + std::to_string(frame));
  // Everything after this runs in a later frame, so the second entry reads `frame` afresh and logs
  // a higher number than the first.
  co_await next_frame();
  calls.push_back("ProbeLater ends @" + std::to_string(frame));
}
}  // namespace testing_clips

namespace {

using testing_clips::ClipProbe;

// Which player plays the clip: the legacy one, or a state of an animator whose only state
// plays it.
enum class Player { Legacy, AnimatorState };

// Tests use the helpers in a fixed order: add_clip() for each clip, then spawn() or a hand-built
// object, then frames. An animator's controller looks its clips up while it is parsed, so a clip
// added after that would not be found.
class ClipPlaybackTest : public ::testing::Test {
 protected:
  // The file name is made from the clip's own name, because a clip must live in a file named after
  // it. ASSERT_TRUE leaves only this helper when it fails; the calling test still goes on.
  void add_clip(const std::string& text) {
    ClipLoad load = parse_clip_text(text, name_of(text) + ".json");
    ASSERT_TRUE(load.errors.empty()) << ::testing::PrintToString(load.errors);
    system.add_clip(load.clip);
  }
  static std::string name_of(const std::string& text) {
    // 9 is the length of `"clip": "`, so start is the first letter of the name. The text must have
    // exactly one space after the colon for the search to hit.
    auto start = text.find("\"clip\": \"") + 9;
    return text.substr(start, text.find('"', start) - start);
  }

  // An object "Mover" with a probe and a child "Lamp" (with a probe of its own), playing `clip`.
  SceneObject& spawn(Player player, const std::string& clip) {
    // The batch spans the creation of both objects and the player's setup, and ends when spawn()
    // returns. Tests that build their object themselves keep the batch in scope and call commit()
    // before their first frame instead.
    World::LoadBatch batch(world);
    SceneObject& o = world.create_object("Mover");
    probe = &o.add_component<ClipProbe>();
    SceneObject& lamp = world.create_object("Lamp", &o);
    lamp_probe = &lamp.add_component<ClipProbe>();
    if (player == Player::Legacy) {
      auto& a = o.add_component<Animation>();
      a.clip = clip;
      legacy = &a;
    } else {
      // The clip name is spliced between two raw strings to make a controller with one layer and
      // one state. The lambda resolves that name among the clips already given to the system.
      ControllerLoad load = parse_controller_text(
          R"({"controller": "Only", "layers": [{"name": "Base", "states": [{"name": "Play", "clip": ")" + clip +
              R"("}]}]})",
          "Only.json", [this](std::string_view n) { return ClipLoad{system.find_clip(n), {}}; });
      EXPECT_TRUE(load.errors.empty()) << ::testing::PrintToString(load.errors);
      auto& a = o.add_component<Animator>();
      a.set_controller(load.controller);
    }
    return o;
  }
  // The count goes up and is copied to the probes before the world runs, so calls made during the
  // first frame log "@1". Tests must step through here and not through world.run_frame(), or the
  // logged numbers fall behind.
  void frame(float dt) {
    ++frames;
    for (ClipProbe* p : {probe, lamp_probe})
      if (p) p->frame = frames;
    world.run_frame(dt);
  }
  void frames_of(float dt, int n) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  int count(const std::string& call) const {
    // Counts by prefix, so "ProbeDing" finds "ProbeDing @5" whatever the frame, and "ProbeCount 0"
    // narrows the count to one argument.
    return static_cast<int>(std::count_if(probe->calls.begin(), probe->calls.end(),
                                          [&](const std::string& c) { return c.rfind(call, 0) == 0; }));
  }

  // Must be declared before `system`, whose initialiser installs into it; members are initialised
  // in the order of declaration.
  World world;
  AnimatorSystem& system = AnimatorSystem::install(world);
  // The probes belong to their scene objects. A test that destroys one of those objects must null
  // the pointer here, since frame() writes through each one that is set.
  ClipProbe* probe = nullptr;
  ClipProbe* lamp_probe = nullptr;
  // Set by spawn() for Player::Legacy only; it stays null when an animator plays the clip.
  Animation* legacy = nullptr;
  int frames = 0;
};

constexpr const char* kSlide = R"({"clip": "Slide", "length": 1,
  "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}],
  "events": [{"time": 0.5, "method": "ProbeSay", "argument": "half"}]})";

TEST_F(ClipPlaybackTest, AClipMovesItsObjectAlongTheCurveAndCallsTheEventInTheFrameThatPassesIt) {
  add_clip(kSlide);
  SceneObject& o = spawn(Player::Legacy, "Slide");
  // Two frames more than the clip needs: frames 11 and 12 check that x stays at 10 once the clip
  // has run out.
  for (int i = 1; i <= 12; ++i) {
    frame(0.1f);
    // The frame that plays a clip already moves it on: after frame i the clip is at i/10 s.
    EXPECT_NEAR(o.transform().local_position().x, std::min(i, 10) * 1.0f, 1e-4f) << "frame " << i;
  }
  EXPECT_EQ(probe->calls, std::vector<std::string>{"ProbeSay half @5"});
  EXPECT_FALSE(legacy->is_playing());  // held at its last pose
  EXPECT_EQ(lamp_probe->calls.size(), 0u) << "events call the animated object, not its children";
}

TEST_F(ClipPlaybackTest, AStoppedClipCallsNoMoreAndReplayingCallsAgain) {
  add_clip(kSlide);
  SceneObject& o = spawn(Player::Legacy, "Slide");
  frames_of(0.1f, 3);
  legacy->stop();
  frames_of(0.1f, 5);
  EXPECT_EQ(count("ProbeSay"), 0);
  EXPECT_NEAR(o.transform().local_position().x, 3, 1e-4f) << "stop leaves the pose where it was";
  ASSERT_TRUE(legacy->play("Slide"));
  // Frames 1 to 3 played, 4 to 8 stood still, and the replay covers 9 to 18. The event in frame
  // 13, the fifth of the replay, shows that play() starts from 0; going on from 0.3 s would have
  // reached it in frame 10.
  frames_of(0.1f, 10);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"ProbeSay half @13"});
}

// Events of a looping clip: once per pass, whatever the frames' lengths, with frames that step
// over an event's time and frames longer than a whole pass.
struct LoopCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  Player player;
  float clip_length;
  float frame;
  int frames;
};

class LoopingEvents : public ClipPlaybackTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopingEvents, FireOncePerPassAlsoWhenAFrameSkipsPastThem) {
  const LoopCase& c = GetParam();
  // The middle of the clip, well away from both ends, so it is passed once in each run through the
  // clip and never coincides with the wrap.
  const float at = c.clip_length / 2;
  std::ostringstream clip;
  clip << R"({"clip": "Spin", "loop": true, "length": )" << c.clip_length
       << R"(, "events": [{"time": 0, "method": "ProbeCount", "argument": 0}, {"time": )" << at
       << R"(, "method": "ProbeDing"}]})";
  add_clip(clip.str());
  spawn(c.player, "Spin");
  // An animator state's time runs from the update after the one that enters it.
  const int moving = c.player == Player::Legacy ? c.frames : c.frames - 1;
  double played = 0;
  int expected_at_start = 0, expected_half = 0;
  for (int i = 1; i <= c.frames; ++i) {
    frame(c.frame);
    if (i > c.frames - moving) played += static_cast<double>(c.frame);
    // Passes begun so far (time 0 of each) and middles passed, counted on the clip's own clock.
    expected_at_start = static_cast<int>(std::floor(played / c.clip_length + 1e-9)) + 1;
    expected_half = static_cast<int>(std::floor((played - at) / c.clip_length + 1e-9)) + 1;
    ASSERT_EQ(count("ProbeDing"), std::max(0, expected_half)) << "after frame " << i;
    ASSERT_EQ(count("ProbeCount 0"), expected_at_start) << "after frame " << i;
  }
  // Makes sure each case runs long enough to pass the middle at least twice; with fewer passes the
  // loop would not be tested.
  EXPECT_GT(expected_half, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Clip, LoopingEvents,
    ::testing::Values(LoopCase{"legacy_short_frames", Player::Legacy, 1, 0.25f, 20},
                      LoopCase{"legacy_frames_that_step_over", Player::Legacy, 1, 0.3f, 14},
                      LoopCase{"legacy_frames_longer_than_a_pass", Player::Legacy, 0.25f, 0.3f, 4},
                      LoopCase{"state_short_frames", Player::AnimatorState, 1, 0.25f, 20},
                      LoopCase{"state_frames_that_step_over", Player::AnimatorState, 1, 0.3f, 14},
                      LoopCase{"state_frames_longer_than_a_pass", Player::AnimatorState, 0.25f, 0.3f, 4}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ClipPlaybackTest, TheActiveCurveSwitchesAChildOnAndOff) {
  add_clip(R"({"clip": "Blink", "length": 1.5,
    "curves": [{"path": "Lamp", "property": "active", "keys": [[0, false], [0.5, true], [1, false]]}]})");
  SceneObject& o = spawn(Player::Legacy, "Blink");
  SceneObject* lamp = o.find_child("Lamp");
  // Frame numbers must ascend, since the loop runs only the difference to the one before. A flag
  // holds its value until the next key and changes in the frame that reaches it: still off at 0.4
  // s, on at 0.5 s, off again at 1 s. The player sits on the parent, so it can switch the lamp
  // back on while the lamp is inactive.
  const std::vector<std::pair<int, bool>> expected = {{1, false}, {4, false}, {5, true}, {9, true}, {10, false}, {15, false}};
  int done = 0;
  for (auto [at, active] : expected) {
    frames_of(0.1f, at - done);
    done = at;
    EXPECT_EQ(lamp->active_self(), active) << "after frame " << at;
  }
}

TEST_F(ClipPlaybackTest, FieldCurvesWriteNumbersAndFlagsThroughReflection) {
  add_clip(R"({"clip": "Glow", "length": 1, "curves": [
    {"path": "Lamp", "property": "ClipProbe.intensity", "keys": [[0, 0], [1, 2]]},
    {"path": "Lamp", "property": "ClipProbe.level", "keys": [[0, 0], [1, 10]]},
    {"path": "Lamp", "property": "ClipProbe.lit", "keys": [[0, false], [0.5, true]]},
    {"path": "Lamp", "property": "ClipProbe.enabled", "keys": [[0, true], [0.8, false]]}]})");
  spawn(Player::Legacy, "Glow");
  // At 0.3 s the ramps give 2 * 0.3 = 0.6 and 10 * 0.3 = 3, and neither flag has reached its
  // second key. Five frames later, at 0.8 s, both have. "enabled" is reached by the same property
  // form although ClipProbe::reflect() does not list it.
  frames_of(0.1f, 3);
  EXPECT_NEAR(lamp_probe->intensity, 0.6f, 1e-4f);
  EXPECT_EQ(lamp_probe->level, 3);
  EXPECT_FALSE(lamp_probe->lit);
  EXPECT_TRUE(lamp_probe->enabled());
  frames_of(0.1f, 5);
  EXPECT_NEAR(lamp_probe->intensity, 1.6f, 1e-4f);
  EXPECT_EQ(lamp_probe->level, 8);
  EXPECT_TRUE(lamp_probe->lit);
  EXPECT_FALSE(lamp_probe->enabled());
  EXPECT_EQ(probe->intensity, 0) << "the path picks the child; the animated object keeps its own";
}

TEST_F(ClipPlaybackTest, MissingTargetsAreSkipped) {
  add_clip(R"({"clip": "Ghost", "length": 1, "curves": [
    {"path": "Nowhere", "property": "position", "keys": [[0, [0, 0, 0]], [1, [5, 0, 0]]]},
    {"property": "ClipProbe.intensity", "keys": [[0, 0], [1, 1]]}]})");
  SceneObject& o = spawn(Player::Legacy, "Ghost");
  world.destroy_immediate(*o.find_child("Lamp"));
  lamp_probe = nullptr;  // it went with the lamp
  frames_of(0.1f, 5);
  // The curve without a target comes first in the clip, so a value of 0.5 after five frames shows
  // that skipping it does not keep later curves from playing.
  EXPECT_NEAR(probe->intensity, 0.5f, 1e-4f);
}

TEST_F(ClipPlaybackTest, AnEventMayStartARoutineAndMayStopItsOwnClip) {
  add_clip(R"({"clip": "Cue", "length": 1, "events": [
    {"time": 0.25, "method": "ProbeLater"}, {"time": 0.25, "method": "ProbeDing"}, {"time": 0.375, "method": "ProbeDing"},
    {"time": 0.5, "method": "ProbeSay", "argument": "cut"}, {"time": 0.5, "method": "ProbeSay", "argument": "never"}]})");
  spawn(Player::Legacy, "Cue");
  probe->stop_clip_on = "ProbeSay cut";
  // 0.125 is exact in binary, so the clip's time lands exactly on the events: 0.25 in frame 2,
  // 0.375 in frame 3 and 0.5 in frame 4.
  frames_of(0.125f, 8);
  // The order inside a frame matters too. In frame 3 the waiting routine resumes before the clip's
  // event is called. In frame 4 the first call stops the clip, and the second event is dropped
  // although it has the same time.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"ProbeLater starts @2", "ProbeDing @2", "ProbeLater ends @3",
                                                    "ProbeDing @3", "ProbeSay cut @4"}));
  EXPECT_FALSE(legacy->is_playing());
}

TEST_F(ClipPlaybackTest, AnAnimatorStateCallsItsLastEventBeforeItsExitTimeLeavesIt) {
  // An attack whose hit lands on its last frame, then returns to idle at once: the step that
  // reaches the end both passes the event and leaves the state.
  add_clip(R"({"clip": "Swing", "length": 0.5,
    "curves": [{"property": "ClipProbe.intensity", "keys": [[0, 0], [0.5, 1]]}],
    "events": [{"time": 0.5, "method": "ProbeSay", "argument": "hit"}]})");
  add_clip(R"({"clip": "Rest", "length": 1, "loop": true,
    "curves": [{"property": "ClipProbe.intensity", "keys": [[0, 5]]}]})");
  ControllerLoad load = parse_controller_text(R"({"controller": "Fighter", "layers": [{"name": "Base",
    "states": [{"name": "Attack", "clip": "Swing", "transitions": [{"to": "Idle", "has_exit_time": true, "exit_time": 1}]},
               {"name": "Idle", "clip": "Rest"}]}]})",
                                              "Fighter.json",
                                              [this](std::string_view n) { return ClipLoad{system.find_clip(n), {}}; });
  ASSERT_TRUE(load.errors.empty()) << ::testing::PrintToString(load.errors);
  World::LoadBatch batch(world);
  SceneObject& o = world.create_object("Fighter");
  // Both pointers name the one probe, since this object has no lamp; frame() then just sets its
  // number twice.
  probe = lamp_probe = &o.add_component<ClipProbe>();
  o.add_component<Animator>().set_controller(load.controller);
  batch.commit();
  // Frame 1 enters Attack and frames 2 to 5 move it to 0.4 s, where the curve gives 0.4 / 0.5 =
  // 0.8. Frame 6 reaches 0.5 s, which is both the event's time and exit time 1.
  frames_of(0.1f, 5);
  EXPECT_EQ(count("ProbeSay hit"), 0);
  EXPECT_NEAR(probe->intensity, 0.8f, 1e-4f);
  frames_of(0.1f, 1);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"ProbeSay hit @6"});
  EXPECT_EQ(o.get_component<Animator>()->current_state_name(), "Idle");
  // Rest holds 5 with its single key, so this value shows that the new state's pose is already
  // applied in the frame that made the transition.
  EXPECT_NEAR(probe->intensity, 5, 1e-4f);
  frames_of(0.1f, 30);
  EXPECT_EQ(count("ProbeSay hit"), 1);
}

TEST_F(ClipPlaybackTest, ACrossFadeBlendsTheDestinationPoseIn) {
  // Both clips hold a single pose, so x depends on the blend weight alone and not on either clip's
  // time.
  add_clip(R"({"clip": "Left", "length": 1, "loop": true, "curves": [{"property": "position", "keys": [[0, [-4, 0, 0]]]}]})");
  add_clip(R"({"clip": "Right", "length": 1, "loop": true, "curves": [{"property": "position", "keys": [[0, [4, 0, 0]]]}]})");
  ControllerLoad load = parse_controller_text(R"({"controller": "Sway", "layers": [{"name": "Base",
    "states": [{"name": "A", "clip": "Left"}, {"name": "B", "clip": "Right"}]}]})",
                                              "Sway.json",
                                              [this](std::string_view n) { return ClipLoad{system.find_clip(n), {}}; });
  ASSERT_TRUE(load.errors.empty()) << ::testing::PrintToString(load.errors);
  World::LoadBatch batch(world);
  SceneObject& o = world.create_object("Swayer");
  auto& animator = o.add_component<Animator>();
  animator.set_controller(load.controller);
  batch.commit();
  frames_of(0.1f, 2);
  EXPECT_NEAR(o.transform().local_position().x, -4, 1e-4f);
  // The fade lasts 0.4 s, so each 0.1 s frame after the entering one adds a quarter of the weight:
  // -4 * 0.75 + 4 * 0.25 = -2, then 0, and 4 after four such frames.
  animator.cross_fade_in_fixed_time("B", 0.4f);
  frame(0.1f);  // enters B; its time runs from the next update
  EXPECT_NEAR(o.transform().local_position().x, -4, 1e-4f);
  frame(0.1f);  // a quarter of the way
  EXPECT_NEAR(o.transform().local_position().x, -2, 1e-4f);
  frame(0.1f);
  EXPECT_NEAR(o.transform().local_position().x, 0, 1e-4f);
  frames_of(0.1f, 2);
  EXPECT_FALSE(animator.is_in_transition());
  EXPECT_NEAR(o.transform().local_position().x, 4, 1e-4f);
}

}  // namespace
}  // namespace bt
