// Animators in a World: transitions and their conditions, exit times, cross-fade timing,
// trigger consumption, play requests, state hooks and resets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// Behaviours reach an animator through their registered type names, so they have no handle on the
// fixture; this pointer leads their log entries to the list of the running test and is null
// between tests.
std::vector<std::string>* g_hooks = nullptr;

// Logs its hooks as "enter Attack 0", "update Attack 0.5", "exit Attack 1.2".
class HookLog : public StateMachineBehaviour {
  // The registration below lets controller text name this type, as in "behaviours": [{"type":
  // "HookLog"}].
  BT_STATE_BEHAVIOUR(HookLog)
 public:
  void on_state_enter(Animator&, const AnimatorStateInfo& s, int) override { log("enter", s); }
  void on_state_update(Animator&, const AnimatorStateInfo& s, int) override { log("update", s); }
  void on_state_exit(Animator&, const AnimatorStateInfo& s, int) override { log("exit", s); }
  void log(const char* what, const AnimatorStateInfo& s) {
    // An entry holds the hook's word and the state's name and no time, so tests compare whole
    // strings such as "enter Idle". With no list set, the hook does nothing.
    if (g_hooks) g_hooks->push_back(std::string(what) + " " + s.name);
  }
};
BT_REGISTER_STATE_BEHAVIOUR(HookLog)
void HookLog::reflect(RecordBuilder<HookLog>&) {}

// A timing script like the game's attack scripts: on entry it clears the attack number, and
// once the state passes `release_at` it ends the attack by playing the free state.
class ReleaseAt : public StateMachineBehaviour {
  BT_STATE_BEHAVIOUR(ReleaseAt)
 public:
  // Filled from the "fields" object of the controller text through reflect(); 1 stands when the
  // text gives none.
  float release_at = 1;
  int updates = 0;
  // Clearing the number keeps the "equals 3" transition in Idle from starting the attack again as
  // soon as the state returns there.
  void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override { a.set_integer("AttackID", 0); }
  void on_state_update(Animator& a, const AnimatorStateInfo& s, int) override {
    ++updates;
    // The comparison is strict and the play request lands at the animator's next update, so the
    // state stays current for the rest of the update that asks.
    if (s.normalized_time > release_at) a.play("Idle");
  }
};
BT_REGISTER_STATE_BEHAVIOUR(ReleaseAt)
void ReleaseAt::reflect(RecordBuilder<ReleaseAt>& r) { r.field("release_at", &ReleaseAt::release_at); }

// Swaps its animator to another controller when its state is entered, as a hook may.
class SwapController : public StateMachineBehaviour {
  BT_STATE_BEHAVIOUR(SwapController)
 public:
  // Static because a test has no behaviour object to set up before the animator enters its first
  // state; the test fills it before the first frame.
  static std::shared_ptr<const AnimatorController> next;
  int value = 7;
  void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override {
    a.set_controller(next);
    // Writing to a member after set_controller() touches this object's memory, which holds only if
    // the animator keeps the old behaviours alive until the hook returns.
    value = 8;  // this object is still alive after the swap
  }
};
std::shared_ptr<const AnimatorController> SwapController::next;
BT_REGISTER_STATE_BEHAVIOUR(SwapController)
void SwapController::reflect(RecordBuilder<SwapController>&) {}

// The frame step that the expected times rest on: 60 frames make one second, and a state's
// entering frame adds no time to it.
constexpr float kDt = 1.0f / 60;

class AnimatorTest : public ::testing::Test {
 protected:
  // Points the hooks at this fixture's own list, which starts empty for each test.
  void SetUp() override { g_hooks = &hooks; }
  // The list is declared after the world and so is destroyed before it; with the pointer cleared,
  // a hook that ran while the world goes down would not write to a dead list.
  void TearDown() override { g_hooks = nullptr; }

  // Registers a controller given as text (its file name follows its "controller" name).
  void add(const std::string& name, const std::string& text) {
    ControllerLoad load = parse_controller_text(text, name + ".json");
    // A fatal assertion leaves only this helper, so after faulty text the controller is not
    // registered but the test itself runs on.
    ASSERT_TRUE(load.errors.empty()) << ::testing::PrintToString(load.errors);
    system.add_controller(load.controller);
  }
  Animator& spawn(const std::string& controller, const std::string& object_name = "Hero") {
    // The batch ends as this function returns, so the caller gets an animator whose controller
    // name was in place when it woke.
    World::LoadBatch batch(world);  // fields are set before awake, as a scene file would
    auto& o = world.create_object(object_name);
    auto& a = o.add_component<Animator>();
    a.controller.name = controller;
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kDt);
  }
  // Hands over the entries so far and leaves the list empty, so the next check sees only what was
  // logged since.
  std::vector<std::string> take() { return std::exchange(hooks, {}); }

  // Declaration order matters: the system is installed on the world, so the world has to be built
  // first.
  World world;
  AnimatorSystem& system = AnimatorSystem::install(world);
  std::vector<std::string> hooks;
};

// Idle comes first and is therefore where an animator starts. No transition leads out of it, so
// tests move on with play() or a cross-fade. Walk goes back to Idle halfway through a pass unless
// Go is true, and Wave has no HookLog, so it leaves no entries.
constexpr const char* kLocomotion = R"({
  "controller": "Loco",
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Go", "type": "bool"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "length": 2, "loop": true, "behaviours": [{"type": "HookLog"}]},
    {"name": "Walk", "length": 1, "loop": true, "behaviours": [{"type": "HookLog"}],
     "transitions": [{"to": "Idle", "has_exit_time": true, "exit_time": 0.5,
                      "conditions": [{"parameter": "Go", "mode": "false"}]}]},
    {"name": "Wave", "length": 1}]}]
})";

TEST_F(AnimatorTest, StartsInTheDefaultStateAndCountsPassesBeyondOne) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  EXPECT_EQ(a.current_state_name(), "Idle");  // before any update
  frames(1);
  // The first update only enters the state; an "update Idle" entry would come with the second.
  EXPECT_EQ(take(), std::vector<std::string>{"enter Idle"});
  frames(180);  // 3 s more of a 2 s loop
  // 180 frames are 3 s, and 3 s over a length of 2 s is 1.5: the whole part counts finished passes
  // instead of wrapping at 1.
  EXPECT_NEAR(a.normalized_time(), 1.5f, 1e-4f);
  AnimatorStateInfo info = a.current_state_info();
  EXPECT_TRUE(info.is_name("Idle"));
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 2);
}

// Each case: one transition Idle -> Target with one condition, a value set, and whether it fires.
struct ConditionCase {
  // The type picks the setter in the test and is also written into the controller text.
  const char* type;
  const char* mode;
  // Pasted into the JSON as a bare number; the empty string leaves the "threshold" key out
  // altogether.
  const char* threshold;  // "" for none
  const char* value;      // as set: "true", "3", "0.5", "set"
  bool fires;
};

// The rows sit on the boundaries where they can: 2 is not greater than 2 and 0.1 is not greater
// than 0.1, so both comparisons have to be strict.
const ConditionCase kConditions[] = {
    {"bool", "true", "", "true", true},          {"bool", "true", "", "false", false},
    {"bool", "false", "", "false", true},        {"int", "greater", "2", "3", true},
    {"int", "greater", "2", "2", false},         {"int", "less", "2", "1", true},
    {"int", "equals", "2", "2", true},           {"int", "not_equals", "2", "2", false},
    {"float", "greater", "0.1", "0.1", false},   {"float", "less", "0.1", "0.05", true},
    {"float", "not_equals", "0.1", "0.2", true}, {"trigger", "set", "", "set", true},
};

class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, FiresWhenTheConditionHolds) {
  const ConditionCase& c = GetParam();
  std::string threshold = *c.threshold ? std::string(", \"threshold\": ") + c.threshold : "";
  // Builds a controller around one condition. The row int, greater, 2, 3 gives {"parameter": "P",
  // "mode": "greater", "threshold": 2}, and the test then sets P to 3.
  add("Cond", std::string(R"({"controller": "Cond", "parameters": [{"name": "P", "type": ")") + c.type +
                  R"("}], "layers": [{"name": "L", "states": [{"name": "Idle", "loop": true, "transitions": [
                  {"to": "Target", "conditions": [{"parameter": "P", "mode": ")" + c.mode + "\"" + threshold +
                  R"(}]}]}, {"name": "Target", "loop": true}]}]})");
  Animator& a = spawn("Cond");
  // Copied into strings so that == compares the text and not the pointers.
  std::string type = c.type, value = c.value;
  if (type == "bool") a.set_bool("P", value == "true");
  if (type == "int") a.set_integer("P", std::stoi(value));
  if (type == "float") a.set_float("P", std::stof(value));
  if (type == "trigger") a.set_trigger("P");
  // One update enters Idle, and the second leaves room for the transition to be tested from there.
  frames(2);
  EXPECT_EQ(a.current_state_name(), c.fires ? "Target" : "Idle");
}

// Makes one test of each row of the table.
INSTANTIATE_TEST_SUITE_P(Modes, AnimatorConditionTest, ::testing::ValuesIn(kConditions));

TEST_F(AnimatorTest, ExitTimeOnALoopWaitsForThatPointOfAPass) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  a.play("Walk");
  // Walk's exit needs Go to be false, so this holds the state while its exit point goes by.
  a.set_bool("Go", true);
  frames(1);
  EXPECT_EQ(a.current_state_name(), "Walk");
  frames(40);  // past 0.5 of the first pass while Go holds: no exit
  EXPECT_EQ(a.current_state_name(), "Walk");
  a.set_bool("Go", false);  // now at about 0.67: the next chance is at 1.5
  // 85 frames since Walk was entered are 1.417 passes. The point at 0.5 was missed while Go held,
  // and it is not made up for once Go turns false.
  frames(45);
  EXPECT_EQ(a.current_state_name(), "Walk");
  EXPECT_LT(a.normalized_time(), 1.5f);
  // 95 frames would be 1.583 passes, so the exit point at 1.5 falls within these ten.
  frames(10);
  EXPECT_EQ(a.current_state_name(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeOnAOneShotStateFiresOnceItIsReached) {
  // Swing does not loop, so its exit point comes only once. With a length of 1 s, 0.5 is reached
  // 30 frames after entry.
  add("Once", R"({"controller": "Once", "layers": [{"name": "L", "states": [
    {"name": "Swing", "length": 1, "transitions": [{"to": "Rest", "has_exit_time": true, "exit_time": 0.5}]},
    {"name": "Rest", "loop": true}]}]})");
  Animator& a = spawn("Once");
  frames(30);  // entered on frame 1, so 29 frames of time: 0.483
  EXPECT_EQ(a.current_state_name(), "Swing");
  frames(1);  // 0.5 is reached, and left, in this update
  EXPECT_EQ(a.current_state_name(), "Rest");
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
  add("Hit", R"({"controller": "Hit", "parameters": [{"name": "GetHit", "type": "trigger"}, {"name": "Unused", "type": "trigger"}],
    "layers": [{"name": "L", "states": [
      {"name": "Idle", "loop": true},
      {"name": "Stagger", "length": 0.5, "behaviours": [{"type": "HookLog"}],
       "transitions": [{"to": "Idle", "has_exit_time": true, "exit_time": 1}]}],
     "any_state_transitions": [{"to": "Stagger", "conditions": [{"parameter": "GetHit", "mode": "set"}]}]}]})");
  Animator& a = spawn("Hit");
  frames(1);
  // Both triggers are set, but only GetHit stands in a condition; the other shows that a
  // transition does not clear every trigger at once.
  a.set_trigger("GetHit");
  a.set_trigger("Unused");
  // get_bool() reads a trigger too: true while it is set and not yet used.
  EXPECT_TRUE(a.get_bool("GetHit"));
  frames(1);
  EXPECT_EQ(a.current_state_name(), "Stagger");
  EXPECT_FALSE(a.get_bool("GetHit"));  // used up by the transition
  EXPECT_TRUE(a.get_bool("Unused"));   // no transition tested it
  frames(60);
  EXPECT_EQ(a.current_state_name(), "Idle");
  // Half a second at 60 frames a second: entered, 29 updates, and left on the 30th frame.
  std::vector<std::string> log = take();
  // One enter, 29 updates and one exit make 31. Idle has no HookLog, so the return to it adds
  // nothing.
  ASSERT_EQ(log.size(), 31u);
  EXPECT_EQ(log.front(), "enter Stagger");
  EXPECT_EQ(std::count(log.begin(), log.end(), "update Stagger"), 29);
  EXPECT_EQ(log.back(), "exit Stagger");
  a.reset_trigger("Unused");
  EXPECT_FALSE(a.get_bool("Unused"));
}

TEST_F(AnimatorTest, AnAnyStateTransitionMayKeepFromRestartingItsOwnState) {
  // Dead stays true for the whole test, so the any-state condition holds at each update. Only
  // can_transition_to_self being false keeps the state from being entered again every frame.
  add("Die", R"({"controller": "Die", "parameters": [{"name": "Dead", "type": "bool"}],
    "layers": [{"name": "L", "states": [{"name": "Idle", "loop": true},
                                         {"name": "Dead", "length": 1, "behaviours": [{"type": "HookLog"}]}],
     "any_state_transitions": [{"to": "Dead", "can_transition_to_self": false,
                                "conditions": [{"parameter": "Dead", "mode": "true"}]}]}]})");
  Animator& a = spawn("Die");
  a.set_bool("Dead", true);
  frames(30);
  std::vector<std::string> log = take();
  // A restart would show as further "enter Dead" entries, which the state's name alone could not
  // reveal.
  EXPECT_EQ(std::count(log.begin(), log.end(), "enter Dead"), 1);
  EXPECT_EQ(a.current_state_name(), "Dead");
}

// Cross-fades and timed transitions: how many 1/60 s frames the blend lasts.
struct FadeCase {
  const char* what;
  // True when the duration is in seconds, false when it is a fraction of the length of the state
  // being left.
  bool fixed;
  float duration;
  int frames;  // updates after the one that starts it
};

const FadeCase kFades[] = {
    {"a quarter of a 2 s state", false, 0.25f, 30},
    {"0.3 seconds", true, 0.3f, 18},
    {"a tenth of a 2 s state", false, 0.1f, 12},
};

class AnimatorFadeTest : public AnimatorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(AnimatorFadeTest, BlendsForItsDurationWithBothStatesUpdating) {
  const FadeCase& c = GetParam();
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  frames(1);
  // Drops "enter Idle" so that the checks below see only the blend.
  take();
  if (c.fixed) a.cross_fade_in_fixed_time("Walk", c.duration);
  else a.cross_fade("Walk", c.duration);
  EXPECT_FALSE(a.is_in_transition());  // takes effect at the next update
  frames(1);
  // Walk is entered before Idle's update is logged, and it gets no update of its own in the frame
  // that starts the blend.
  EXPECT_EQ(take(), (std::vector<std::string>{"enter Walk", "update Idle"}));
  EXPECT_TRUE(a.is_in_transition());
  // During a blend the state being left stays the current one; the new state is reported through
  // next_state_info() until the blend ends.
  EXPECT_EQ(a.current_state_name(), "Idle");
  EXPECT_TRUE(a.next_state_info().is_name("Walk"));
  // Stops one frame short of the end, so that the last frame can be checked by itself.
  frames(c.frames - 1);
  EXPECT_TRUE(a.is_in_transition()) << c.what;
  EXPECT_EQ(take().size(), 2u * (c.frames - 1));  // both states updated each frame
  frames(1);
  EXPECT_FALSE(a.is_in_transition()) << c.what;
  EXPECT_EQ(a.current_state_name(), "Walk");
  // On the last frame Idle is left without another update, and Walk goes on updating with no
  // second enter.
  EXPECT_EQ(take(), (std::vector<std::string>{"exit Idle", "update Walk"}));
  // Walk's time ran during the blend: one second per pass.
  EXPECT_NEAR(a.normalized_time(), c.frames * kDt, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Durations, AnimatorFadeTest, ::testing::ValuesIn(kFades));

TEST_F(AnimatorTest, ACrossFadeOfNoDurationIsASwitch) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  frames(1);
  take();
  a.cross_fade("Walk", 0);
  frames(1);
  EXPECT_FALSE(a.is_in_transition());
  EXPECT_EQ(a.current_state_name(), "Walk");
  // A switch leaves the old state before it enters the new one, whereas a blend enters first and
  // exits at its end.
  EXPECT_EQ(take(), (std::vector<std::string>{"exit Idle", "enter Walk"}));
}

TEST_F(AnimatorTest, PlayGoesOnWithAPlayingStateUnlessGivenATime) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  a.set_bool("Go", true);  // keeps Walk from returning to Idle
  a.play("Walk");
  EXPECT_EQ(a.current_state_name(), "Idle");  // applies at the next update
  // Walk is entered on the first of these frames, so 30 of them add time: 0.5 s of a 1 s pass.
  // With Go false this would be Walk's exit point.
  frames(31);
  EXPECT_EQ(a.current_state_name(), "Walk");
  EXPECT_NEAR(a.normalized_time(), 0.5f, 1e-4f);
  take();
  a.play("Walk");  // already playing: nothing happens
  frames(1);
  EXPECT_EQ(take(), std::vector<std::string>{"update Walk"});
  EXPECT_NEAR(a.normalized_time(), 0.5f + kDt, 1e-4f);
  a.play("Walk", 0, 0.0f);  // an explicit time restarts it
  frames(1);
  // The restart runs both hooks on the same state, and the update that does it adds no time, so
  // the state stands at exactly 0 afterwards.
  EXPECT_EQ(take(), (std::vector<std::string>{"exit Walk", "enter Walk"}));
  EXPECT_FLOAT_EQ(a.normalized_time(), 0);
}

TEST_F(AnimatorTest, APlayDuringABlendCutsItShort) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  frames(1);
  // Half of Idle's 2 s is a blend of 60 frames, so it is still under way when the play request
  // comes five frames later.
  a.cross_fade("Walk", 0.5f);
  frames(5);
  take();
  a.play("Wave");
  frames(1);
  EXPECT_FALSE(a.is_in_transition());
  EXPECT_EQ(a.current_state_name(), "Wave");
  // Both states of the blend are left, the current one first. Wave is entered as well, but it logs
  // nothing.
  EXPECT_EQ(take(), (std::vector<std::string>{"exit Idle", "exit Walk"}));
}

TEST_F(AnimatorTest, ATimingScriptEndsItsStateAtAPointOfItsTime) {
  add("Melee", R"({"controller": "Melee", "parameters": [{"name": "AttackID", "type": "int"}],
    "layers": [{"name": "Base Layer", "states": [
      {"name": "Idle", "loop": true, "transitions": [{"to": "Attack", "conditions": [{"parameter": "AttackID", "mode": "equals", "threshold": 3}]}]},
      {"name": "Attack", "length": 0.5, "behaviours": [{"type": "ReleaseAt", "fields": {"release_at": 0.81}}]}]}]})");
  Animator& a = spawn("Melee");
  // A second animator on the same controller, left in Idle, to show that behaviour objects are not
  // shared between animators.
  Animator& other = spawn("Melee", "Enemy");
  frames(1);
  a.set_integer("AttackID", 3);
  // This one update takes the transition and runs the entry hook, so the 3 is already gone when it
  // is read back below.
  frames(1);
  EXPECT_EQ(a.current_state_name(), "Attack");
  EXPECT_EQ(a.get_integer("AttackID"), 0);  // the entered hook cleared it
  auto* script = a.get_behaviour<ReleaseAt>("Attack");
  ASSERT_NE(script, nullptr);
  EXPECT_FLOAT_EQ(script->release_at, 0.81f);  // set from the controller file
  EXPECT_NE(script, other.get_behaviour<ReleaseAt>("Attack"));  // each animator has its own
  // 24 updates reach 0.4 s, or 0.8 of the state, which is short of 0.81; the 25th reaches 0.833
  // and asks for Idle. The 26th makes the switch without running the hook, so the count stays at
  // 25.
  frames(30);  // past 0.81 of 0.5 s on the 25th update; the play lands one update later
  EXPECT_EQ(a.current_state_name(), "Idle");
  // The behaviour object outlives its state: the pointer fetched during the attack is still read
  // after Idle has taken over.
  EXPECT_EQ(script->updates, 25);
  EXPECT_EQ(other.get_behaviour<ReleaseAt>("Attack")->updates, 0);
}

TEST_F(AnimatorTest, LayersRunSideBySide) {
  // Upper names its default state, so it starts in Aim although Rest is listed first. Idle gives
  // no length and passes in 1 s, as the check of layer 0 shows.
  add("Two", R"({"controller": "Two", "layers": [
    {"name": "Base Layer", "states": [{"name": "Idle", "loop": true}]},
    {"name": "Upper", "default_state": "Aim", "states": [{"name": "Rest", "loop": true}, {"name": "Aim", "length": 0.5, "loop": true}]}]})");
  Animator& a = spawn("Two");
  // 30 frames of time are 0.5 s, which is half of Idle's pass and one whole pass of Aim.
  frames(31);
  EXPECT_EQ(a.layer_count(), 2);
  EXPECT_EQ(a.layer_index("Upper"), 1);
  EXPECT_EQ(a.current_state_name(1), "Aim");
  EXPECT_NEAR(a.normalized_time(0), 0.5f, 1e-4f);
  EXPECT_NEAR(a.normalized_time(1), 1.0f, 1e-4f);
  // The second argument is the layer; layer 0 has to stay in Idle.
  a.play("Rest", 1);
  frames(1);
  EXPECT_EQ(a.current_state_name(1), "Rest");
  EXPECT_EQ(a.current_state_name(0), "Idle");
}

TEST_F(AnimatorTest, DisablingResetsUnlessToldToKeepItsState) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  Animator& kept = spawn("Loco", "Kept");
  kept.keep_state_on_disable = true;
  for (Animator* x : {&a, &kept}) {
    x->play("Walk");
    x->set_float("Speed", 2);
  }
  frames(10);
  // One animator is stopped by its own switch and the other through its object;
  // keep_state_on_disable has to hold for the second way.
  a.set_enabled(false);
  kept.object().set_active(false);
  frames(10);  // a disabled animator does not advance
  // Walk was entered on the first of the ten frames before the stop, so nine of them count; the
  // ten after it add nothing.
  EXPECT_NEAR(kept.normalized_time(), 9 * kDt, 1e-4f);
  a.set_enabled(true);
  kept.object().set_active(true);
  // Back on, the plain animator has lost both its state and its parameter values: it stands in the
  // default state with Speed at 0.
  EXPECT_EQ(a.current_state_name(), "Idle");
  EXPECT_FLOAT_EQ(a.get_float("Speed"), 0);
  EXPECT_EQ(kept.current_state_name(), "Walk");
  EXPECT_FLOAT_EQ(kept.get_float("Speed"), 2);
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZeroAndRunsAtItsOwnSpeed) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  Animator& fast = spawn("Loco", "Fast");
  fast.speed = 2;
  // 60 frames of time are 1 s: half of Idle's 2 s pass at speed 1 and a whole pass at speed 2.
  frames(61);
  EXPECT_NEAR(a.normalized_time(), 0.5f, 1e-4f);
  EXPECT_NEAR(fast.normalized_time(), 1.0f, 1e-4f);
  // Frames still run at this scale, but they carry no time, so the state stays where it was.
  world.time().time_scale = 0;
  frames(60);
  EXPECT_NEAR(a.normalized_time(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, NamesTheControllerLacksAreSkipped) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  a.set_float("Nope", 1);
  a.set_bool("Speed", true);  // wrong type
  a.play("Nowhere");
  // The third argument of cross_fade() is the layer, and this controller has only layer 0.
  a.cross_fade("Walk", 0.2f, 5);  // no such layer
  frames(2);
  EXPECT_EQ(a.current_state_name(), "Idle");
  EXPECT_FALSE(a.is_in_transition());
  EXPECT_FLOAT_EQ(a.get_float("Speed"), 0);
  EXPECT_FALSE(a.has_parameter("Nope"));
  // Asking for a layer that is not there gives an empty name.
  EXPECT_EQ(a.current_state_name(7), "");
}

TEST_F(AnimatorTest, ControllersComeFromTheirDirectoryAndBadOnesAreReported) {
  // The process number in the name keeps test runs that go on at the same time out of each other's
  // files.
  auto dir = std::filesystem::temp_directory_path() / ("bt_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the system reads them.
  std::ofstream(dir / "Disk.json") << R"({"controller": "Disk", "layers": [{"name": "L", "states": [{"name": "Spin", "loop": true}]}]})";
  std::ofstream(dir / "Broken.json") << R"({"controller": "Broken", "layers": [{"name": "L", "states": []}]})";
  system.set_controller_directory(dir);
  Animator& good = spawn("Disk");
  Animator& bad = spawn("Broken", "Other");
  // A name with a path in it is refused as a name, so its fault speaks of the name and not of a
  // file.
  Animator& sneaky = spawn("../Disk", "Sneaky");
  frames(1);
  EXPECT_EQ(good.current_state_name(), "Spin");
  EXPECT_EQ(bad.runtime_controller(), nullptr);
  EXPECT_EQ(sneaky.runtime_controller(), nullptr);
  // The faults come in the order of the spawns, one for each bad controller; the good one adds
  // none.
  std::vector<std::string> errors = system.take_load_errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], (dir / "Broken.json").string() + ": /layers/0/states: a layer needs at least one state");
  EXPECT_EQ(errors[1], "animator controller '../Disk' is not a plain file name");
  std::filesystem::remove_all(dir);
}

TEST_F(AnimatorTest, RequestsAreTracedOnlyWhenAsked) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco", "Enemy1");
  a.play("Walk");
  frames(1);
  EXPECT_EQ(world.trace().count("anim"), 0);
  system.trace_requests = true;
  // The line is recorded by the call itself, so no frame is needed before the check.
  a.cross_fade_in_fixed_time("Idle", 0.07f);
  EXPECT_TRUE(world.trace().contains("anim", "Enemy1 cross-fades to Idle over 0.07 s"));
}

TEST_F(AnimatorTest, AHookMaySwapTheControllerUnderItself) {
  add("Loco", kLocomotion);
  // SwapController comes before HookLog in the list, so a missing "enter Start" shows that the
  // remaining hooks of the old state were dropped.
  add("Swapper", R"({"controller": "Swapper", "layers": [{"name": "L", "states": [
    {"name": "Start", "loop": true, "behaviours": [{"type": "SwapController"}, {"type": "HookLog"}]}]}]})");
  // Served from the controllers added above, so no file is read.
  SwapController::next = system.find_controller("Loco");
  Animator& a = spawn("Swapper");
  frames(1);
  EXPECT_TRUE(take().empty());  // the swap stopped the rest of that update
  frames(1);
  EXPECT_EQ(take(), std::vector<std::string>{"enter Idle"});
  EXPECT_EQ(a.runtime_controller()->name, "Loco");
  // The static would otherwise hold the controller beyond this test.
  SwapController::next.reset();
}

TEST_F(AnimatorTest, EventListsCanPlayAndTrigger) {
  add("Loco", kLocomotion);
  Animator& a = spawn("Loco");
  // call() finds the method by its name, so a wrong name or argument shows up as a false result
  // instead of a compile error.
  EXPECT_TRUE(a.call("play", std::string("Wave")));
  EXPECT_FALSE(a.call("play", 3));  // a wrong argument is a failed call, not a crash
  // The failed call left the earlier request in place, and this update carries it out.
  frames(1);
  EXPECT_EQ(a.current_state_name(), "Wave");
}

}  // namespace
}  // namespace bt
