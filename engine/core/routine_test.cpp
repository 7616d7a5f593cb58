// Timed routines, delayed calls, named messages and event lists.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// The tests read log, pings and value to see which routines and calls ran, in what order and how
// often.
class Worker : public Component {
  BT_COMPONENT(Worker, Component)
 public:
  std::vector<std::string> log;
  int pings = 0;
  int value = 0;

  // Logs a tick, then waits one second of game time, so "done" comes n seconds after the start.
  // Count(2) logs tick0 at once, tick1 at 1 s and done at 2 s; Count(0) logs done at once, without
  // a wait.
  Routine Count(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("tick" + std::to_string(i));
      co_await wait_seconds(1);
    }
    log.push_back("done");
  }
  Routine RealTimer() {
    co_await wait_real_seconds(0.5);
    log.push_back("real");
  }
  Routine OneFrame() {
    log.push_back("before");
    co_await next_frame();
    log.push_back("after");
  }
  Routine WaitsForOther() {
    // By the time this returns, the inner routine has logged tick0 and reached its first wait. It
    // also has a higher id than this one, which decides who is looked at first in a frame.
    RoutineHandle h = start_routine("Count", 2);
    co_await h;
    log.push_back("other ended");
  }
  Routine StepWaiter() {
    // Has no end of its own: it runs until it is stopped or its component goes.
    for (;;) {
      co_await next_fixed_step();
      ++value;
    }
  }
  // Not in the table: code may still start it through the member.
  Routine Unlisted() {
    for (;;) {
      co_await next_frame();
      ++value;
    }
  }
  void Ping() { ++pings; }
  void SetValue(int v) { value = v; }
  void NotListed() { ++pings; }
};
BT_REGISTER_COMPONENT(Worker)
void Worker::reflect(ClassBuilder<Worker>& c) {
  // Names entered here are the ones that starts, stops, delayed calls, messages and event entries
  // can find. Unlisted and NotListed are left out on purpose of the tests that use a method the
  // table lacks.
  c.field("value", &Worker::value)
      .method("Count", &Worker::Count)
      .method("RealTimer", &Worker::RealTimer)
      .method("OneFrame", &Worker::OneFrame)
      .method("WaitsForOther", &Worker::WaitsForOther)
      .method("StepWaiter", &Worker::StepWaiter)
      .method("Ping", &Worker::Ping)
      .method("SetValue", &Worker::SetValue);
}

class RoutineTest : public ::testing::Test {
 protected:
  // Ten frames make 1 s at time scale 1, and each frame holds five physics steps. The waits and
  // counts in the tests are worked out from these two figures.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.1f);
  }
  // The order of these members matters: obj and w are references into world, and members are
  // initialized in the order they are declared.
  World world;
  SceneObject& obj = world.create_object("Worker");
  Worker& w = obj.add_component<Worker>();
};

// With n = 3 the ticks fall at the start, on frame 10 and on frame 20, and "done" on frame 30. The
// checks after 9 and 10 frames pin the first wait to a full second.
TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenByGameTime) {
  ASSERT_TRUE(w.start_routine("Count", 3).valid());
  EXPECT_EQ(w.log, (std::vector<std::string>{"tick0"}));
  frames(9);  // 0.9 s
  EXPECT_EQ(w.log.size(), 1u);
  frames(1);
  EXPECT_EQ(w.log.size(), 2u);
  frames(20);
  EXPECT_EQ(w.log.back(), "done");
}

// Stopping a suspended routine ends it right away, so the running count is 0 before another frame
// has run. The 20 frames then show that neither copy left a wait behind that still resumes.
TEST_F(RoutineTest, SecondStartRunsBesideAndStopByNameStopsBoth) {
  w.start_routine("Count", 5);
  w.start_routine("Count", 5);
  EXPECT_EQ(w.log.size(), 2u);
  EXPECT_EQ(world.scheduler().running_count(), 2);
  w.stop_routine("Count");
  EXPECT_EQ(world.scheduler().running_count(), 0);
  frames(20);
  EXPECT_EQ(w.log.size(), 2u);
}

// The ten frames bring 1 s of real time but no game time, so the 0.5 s real wait ends while Count
// stays at tick0. Once the scale is back at 1, another ten frames complete its game second.
TEST_F(RoutineTest, GameWaitsHoldAtTimeScaleZeroRealWaitsRun) {
  world.time().time_scale = 0;
  w.start_routine("Count", 2);
  w.start_routine("RealTimer");
  frames(10);
  EXPECT_EQ(w.log, (std::vector<std::string>{"tick0", "real"}));
  world.time().time_scale = 1;
  frames(10);
  EXPECT_EQ(w.log.back(), "tick1");
}

TEST_F(RoutineTest, EvenAZeroWaitResumesInALaterFrame) {
  w.start_routine("OneFrame");
  EXPECT_EQ(w.log, (std::vector<std::string>{"before"}));
  frames(1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"before", "after"}));
}

// Count(2) ends in frame 20. The waiting routine started first and is looked at first in that
// frame, when Count is still running, so it goes on one frame later, in frame 21.
TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
  w.start_routine("WaitsForOther");
  frames(20);
  EXPECT_EQ(w.log.back(), "done");
  frames(1);
  EXPECT_EQ(w.log.back(), "other ended");
}

// The routine waits again inside the step that resumed it, and that new wait belongs to the next
// step, so value rises by exactly one a step.
TEST_F(RoutineTest, PhysicsStepWaitsCountSteps) {
  w.start_routine("StepWaiter");
  frames(10);  // 1 s: 50 steps
  EXPECT_EQ(w.value, 50);
}

// The first ten frames add tick1 although the component is disabled. Switching the object off and
// on again must not revive the routine, which would otherwise log tick2 within the 30 frames.
TEST_F(RoutineTest, DeactivationEndsRoutinesDisablingDoesNot) {
  w.start_routine("Count", 5);
  w.set_enabled(false);
  frames(10);
  EXPECT_EQ(w.log.size(), 2u) << "a disabled component's routines go on";
  obj.set_active(false);
  obj.set_active(true);
  frames(30);
  EXPECT_EQ(w.log.size(), 2u) << "deactivation ended it";
}

// With an error string passed in, the caller gets the reason as text and a handle that is not
// valid.
TEST_F(RoutineTest, StartFailuresAreReportedNotThrown) {
  std::string error;
  EXPECT_FALSE(w.start_routine("Nope", {}, &error).valid());
  EXPECT_EQ(error, "Worker has no routine Nope");
  EXPECT_FALSE(w.start_routine("Count", std::string("x"), &error).valid());
  EXPECT_EQ(error, "Count takes int, got string \"x\"");
}

TEST_F(RoutineTest, DelayedCallsCountGameTimeAndSurviveDisabling) {
  w.invoke("Ping", 0.5f);
  w.invoke_repeating("SetValue", 0.1f, 0.1f);  // a method with a parameter is called without one: skipped safely
  w.set_enabled(false);
  // Four frames reach 0.4 s and the fifth 0.5 s, which is when the first Ping is due.
  frames(4);
  EXPECT_EQ(w.pings, 0);
  frames(1);
  EXPECT_EQ(w.pings, 1);
  // A delay of 0 is due at once, but game time has to move past the moment of the call first. It
  // therefore waits out the five frames at scale 0 and fires in the first one at scale 1.
  world.time().time_scale = 0;
  w.invoke("Ping", 0);
  frames(5);
  EXPECT_EQ(w.pings, 1) << "nothing fires at time scale 0";
  world.time().time_scale = 1;
  frames(1);
  EXPECT_EQ(w.pings, 2);
  EXPECT_TRUE(w.is_invoking("SetValue"));
  // Without a name this cancels the component's delayed calls together, the repeating SetValue
  // included.
  w.cancel_invoke();
  EXPECT_FALSE(w.is_invoking("SetValue"));
}

// A start through the member takes the name from the table, so both ways of starting and both ways
// of stopping meet under "Count".
TEST_F(RoutineTest, StartedAndStoppedThroughTheMemberUnderTheTablesName) {
  RoutineHandle h = w.start_routine(&Worker::Count, 3);
  ASSERT_TRUE(h.valid());
  EXPECT_EQ(h.state()->name, "Count") << "content can stop it by name";
  w.start_routine("Count", 3);
  w.stop_routine(&Worker::Count);
  frames(30);
  EXPECT_EQ(w.log, (std::vector<std::string>{"tick0", "tick0"})) << "the member stops the one started by name too";

  w.start_routine(&Worker::Count, 3);
  w.stop_routine("Count");
  frames(30);
  EXPECT_EQ(w.log.size(), 3u);

  // Both routines raise value: Unlisted once a frame, StepWaiter five times. After the stop two
  // frames add 10; they would add 12 if Unlisted still ran, and 2 or 0 if StepWaiter had been
  // stopped.
  w.start_routine(&Worker::Unlisted);
  w.start_routine(&Worker::StepWaiter);
  frames(2);
  w.stop_routine(&Worker::Unlisted);
  int after_stop = w.value;
  frames(2);
  EXPECT_EQ(w.value, after_stop + 10) << "only the unlisted routine stopped; 5 physics steps a frame go on";
  EXPECT_EQ(world.trace().count("fault"), 0);
}

TEST_F(RoutineTest, DelayedCallsThroughTheMember) {
  w.invoke(&Worker::Ping, 0.5f);
  EXPECT_TRUE(w.is_invoking(&Worker::Ping));
  EXPECT_TRUE(w.is_invoking("Ping")) << "the same call as by name";
  frames(5);
  EXPECT_EQ(w.pings, 1);
  // One ping came from the single call, and the repeats at 0.1, 0.2 and 0.3 s add three, which
  // gives the 4 that must still stand after the cancel.
  w.invoke_repeating(&Worker::Ping, 0.1f, 0.1f);
  frames(3);
  w.cancel_invoke(&Worker::Ping);
  frames(5);
  EXPECT_EQ(w.pings, 4);
  EXPECT_EQ(world.trace().count("fault"), 0);

  // The call is refused when it is made, not when it would be due, so is_invoking is false at
  // once.
  w.invoke(&Worker::NotListed, 0.1f);
  EXPECT_FALSE(w.is_invoking(&Worker::NotListed));
  frames(2);
  EXPECT_EQ(w.pings, 4);
  EXPECT_EQ(world.trace().count("fault", "a delayed call needs"), 1) << "a method the table lacks is reported";
}

// Each case acts on the same world. The trace is cleared before the act, so the count of one fault
// belongs to that case alone.
TEST_F(RoutineTest, WrongNamesAreFaultsInTheTrace) {
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* fault;  // null: no fault
  } cases[] = {
      {"unknown routine", [&] { w.start_routine("Nope"); }, "Worker (Worker): Worker has no routine Nope"},
      {"argument that does not fit", [&] { w.start_routine("Count", true); }, "Count takes int, got bool true"},
      {"stopping an unknown routine", [&] { w.stop_routine("Nope"); }, "Worker has no routine Nope to stop"},
      {"stopping a listed routine that is not running", [&] { w.stop_routine("Count"); }, nullptr},
      {"stopping a routine started under a name of its own",
       [&] {
         // The name "Custom" is not in the table, yet stopping it is no fault, because a routine
         // of that name is running.
         w.start_routine(w.Count(1), "Custom");
         w.stop_routine("Custom");
       },
       nullptr},
      {"delayed call of an unknown method", [&] { w.invoke("Pong", 1); }, "Worker has no method Pong"},
      {"delayed call of a method with a parameter", [&] { w.invoke_repeating("SetValue", 1, 1); },
       "SetValue takes int; a delayed call passes none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.trace().clear();
    c.act();
    auto faults = world.trace().of_kind("fault");
    if (!c.fault) {
      EXPECT_TRUE(faults.empty());
      continue;
    }
    ASSERT_EQ(faults.size(), 1u);
    // The expected text is matched as a part of the message, so most cases can leave out the
    // leading object and class names.
    EXPECT_NE(faults[0]->text.find(c.fault), std::string::npos) << faults[0]->text;
    EXPECT_EQ(faults[0]->data["object"], "Worker");
  }
}

// An entry that does not fit is reported and the list goes on to the next, hence three faults from
// one invoke.
TEST_F(RoutineTest, EventEntriesThatStopFittingAreFaultsNotSilence) {
  auto& other = world.create_object("Other");
  EventList list;
  // Loading checks entries; code can still build one that does not fit.
  list.entries.push_back({Ref<SceneObject>(obj), "Worker", "SetValue", std::string("nine")});
  list.entries.push_back({Ref<SceneObject>(obj), "Worker", "Count", 1.5f});
  // The class name "SceneObject" addresses the object itself instead of a component. The int 1 is
  // not turned into true, so the object stays active.
  list.entries.push_back({Ref<SceneObject>(other), "SceneObject", "SetActive", 1});
  list.invoke();
  EXPECT_EQ(world.trace().count("fault"), 3);
  EXPECT_EQ(world.trace().count("fault", "SetValue takes int, got string \"nine\""), 1);
  EXPECT_EQ(world.trace().count("fault", "Other (SceneObject): SetActive takes bool"), 1);
  EXPECT_TRUE(other.active_self());
}

// The call would be due at 0.5 s and the frames run to 1 s, so a call that outlived its component
// would have come due in between.
TEST_F(RoutineTest, DelayedCallsDieWithTheirComponent) {
  w.invoke("Ping", 0.5f);
  world.destroy(w);
  frames(10);
  EXPECT_FALSE(world.scheduler().is_invoking(w, "Ping"));
}

// Only the component is disabled here; the object stays active, which send_message requires.
TEST_F(RoutineTest, NamedMessagesReachDisabledComponentsAndNeedNoReceiver) {
  w.set_enabled(false);
  obj.send_message("Ping");
  obj.send_message("SetValue", 7);
  obj.send_message("NobodyHasThis", 1);
  EXPECT_EQ(w.pings, 1);
  EXPECT_EQ(w.value, 7);
}

// call returns its failure as a result with ok and error. Types must match without conversion:
// true is not taken as 1, and 4.0f is refused for an int although it is a whole number.
TEST_F(RoutineTest, CallsThatDoNotFitAreValues) {
  EXPECT_TRUE(w.call("SetValue", 3));
  EXPECT_EQ(w.value, 3);
  EXPECT_EQ(w.call("SetValue", true).error, "SetValue takes int, got bool true");
  EXPECT_EQ(w.call("Ping", 1).error, "Ping takes no argument, got int 1");
  EXPECT_EQ(w.call("Missing").error, "Worker has no method Missing");
  EXPECT_TRUE(w.call("SetValue", 4.0f).ok == false);
}

// The entries are made while their targets exist, and one target is destroyed afterwards. The
// first entry therefore points at a missing object, and the later ones must still run.
TEST_F(RoutineTest, EventListsCallInOrderAndSkipMissingTargets) {
  auto& other = world.create_object("Other");
  auto& w2 = other.add_component<Worker>();
  auto& gone = world.create_object("Gone");
  gone.add_component<Worker>();
  EventList list;
  list.entries.push_back({Ref<SceneObject>(gone), "Worker", "Ping", {}});
  list.entries.push_back({Ref<SceneObject>(other), "Worker", "SetValue", 9});
  list.entries.push_back({Ref<SceneObject>(obj), "Worker", "Count", 1});
  list.entries.push_back({Ref<SceneObject>(other), "SceneObject", "SetActive", false});
  world.destroy(gone);
  frames(1);
  list.invoke();
  EXPECT_EQ(w2.value, 9);
  EXPECT_EQ(w.log.front(), "tick0") << "an entry may start a routine by name";
  EXPECT_FALSE(other.active_self());
}

}  // namespace
}  // namespace bt
