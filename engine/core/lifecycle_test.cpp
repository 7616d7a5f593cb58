// The frame loop and lifecycle promises: hook order, late activation, mid-frame spawning,
// deferred destruction, and time scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

std::vector<std::string>* g_log = nullptr;

class Logger : public Component {
  BT_COMPONENT(Logger, Component)
 public:
  std::string label = "L";
  // Counted, not logged, so the number of physics steps in a frame does not disturb the hook order
  // the tests compare.
  int fixed_steps = 0;
  void log(const std::string& what) {
    if (g_log) g_log->push_back(label + "." + what);
  }
  void awake() override { log("awake"); }
  void on_enable() override { log("enable"); }
  void on_disable() override { log("disable"); }
  void start() override { log("start"); }
  void update() override { log("update"); }
  void fixed_update() override { ++fixed_steps; }
  void late_update() override { log("late"); }
  void on_destroy() override { log("destroy"); }
};
BT_REGISTER_COMPONENT(Logger)
void Logger::reflect(ClassBuilder<Logger>& c) { c.field("label", &Logger::label); }

// Spawns a Logger on a new object during its first update.
class Spawner : public Component {
  BT_COMPONENT(Spawner, Component)
 public:
  bool spawned = false;
  void update() override {
    if (spawned) return;
    spawned = true;
    // Without the batch, awake and enable would run inside add_component and log under the default
    // label "L". The batch closes at the end of this update, and the hooks run then.
    World::LoadBatch batch(world());  // fields set before its hooks, as a spawned template
    auto& o = world().create_object("Spawned");
    o.add_component<Logger>().label = "S";
  }
};
BT_REGISTER_COMPONENT(Spawner)
void Spawner::reflect(ClassBuilder<Spawner>&) {}

// Watches another component: its destroy hook logs whether that one still reads as live, and
// its update may destroy a victim at once.
class Watcher : public Component {
  BT_COMPONENT(Watcher, Component)
 public:
  Ref<Logger> watched;
  SceneObject* victim = nullptr;
  void update() override {
    // The pointer is cleared before the destruction, so later updates do not touch the freed
    // object again.
    if (victim) world().destroy_immediate(*std::exchange(victim, nullptr));
  }
  void on_destroy() override {
    // A Ref converts to false once its target is destroyed, which is what this hook records.
    if (g_log) g_log->push_back(watched ? "W.sees-live" : "W.sees-gone");
  }
};
BT_REGISTER_COMPONENT(Watcher)
void Watcher::reflect(ClassBuilder<Watcher>&) {}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // Runs before the fixture's members are destroyed, so a hook called while the World goes down
  // finds no log and writes nothing.
  void TearDown() override { g_log = nullptr; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(1.0f / 60);
  }
  // Empties the log as it returns it, so each check sees only the hooks since the previous take.
  std::vector<std::string> take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
  World world;
};

TEST_F(LifecycleTest, LoadedObjectsAllWakeBeforeAnyStart) {
  {
    World::LoadBatch batch(world);
    auto& a = world.create_object("A");
    a.add_component<Logger>().label = "A";
    auto& b = world.create_object("B", &a);
    b.add_component<Logger>().label = "B";
    EXPECT_TRUE(log.empty()) << "no hooks while the batch is open";
  }
  // Awake and enable run as a pair for each component, parent first, as the batch closes. Start
  // waits for the next frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable"}));
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update", "A.late", "B.late"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenFirstActivated) {
  SceneObject* late = nullptr;
  {
    World::LoadBatch batch(world);
    late = &world.create_object("Late");
    late->add_component<Logger>().label = "Late";
    // Switched off while the batch is still open, so closing it runs no hook for this object.
    late->set_active(false);
  }
  frames(2);
  EXPECT_TRUE(take().empty());
  late->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"Late.awake", "Late.enable"}));
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"Late.start", "Late.update", "Late.late"}));
  // Both switches call their hooks at once, with no frame in between.
  late->set_active(false);
  late->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"Late.disable", "Late.enable"})) << "awake and start run once";
}

TEST_F(LifecycleTest, ComponentSpawnedMidFrameStartsThatFrameAndUpdatesNext) {
  world.create_object("Root").add_component<Spawner>();
  frames(1);
  // The new component misses the update and late update of the frame that spawned it, though its
  // start runs in that frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"S.awake", "S.enable", "S.start"}));
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"S.update", "S.late"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartUntilEnabled) {
  auto& o = world.create_object("O");
  auto& l = o.add_component<Logger>();
  // No batch is open, so awake and enable have already run inside add_component. What disabling
  // holds back is start.
  l.set_enabled(false);
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"L.awake", "L.enable", "L.disable"}));
  l.set_enabled(true);
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"L.enable", "L.start", "L.update", "L.late"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  auto& o = world.create_object("Doomed");
  o.add_component<Logger>().label = "D";
  auto& child = world.create_object("Child", &o);
  child.add_component<Logger>().label = "C";
  Ref<SceneObject> ref(o);
  frames(1);
  take();
  world.destroy(o);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  EXPECT_EQ(world.find("Doomed"), nullptr) << "but no longer found";
  // The doomed objects get no update in this frame. At its end the whole tree is disabled, parent
  // first, before the first destroy hook runs.
  frames(1);
  EXPECT_FALSE(ref);
  auto l = take();
  EXPECT_EQ(l, (std::vector<std::string>{"D.disable", "C.disable", "D.destroy", "C.destroy"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  auto& o = world.create_object("O");
  auto& l = o.add_component<Logger>();
  frames(1);
  take();
  world.destroy(l);
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"L.disable", "L.destroy"})) << "a doomed component gets no more updates";
  EXPECT_EQ(o.get_component<Logger>(), nullptr);
  EXPECT_EQ(world.find("O"), &o);
}

TEST_F(LifecycleTest, ObjectsDestroyedTogetherLeaveNoComponentBehind) {
  std::vector<SceneObject*> doomed;
  for (int i = 0; i < 3; ++i) {
    auto& o = world.create_object("D" + std::to_string(i));
    o.add_component<Logger>().label = "D" + std::to_string(i);
    doomed.push_back(&o);
  }
  // D0 stands before D2 in the list, so its Logger is already gone when the Watcher's destroy hook
  // looks at it.
  doomed[2]->add_component<Watcher>().watched = doomed[0]->get_component<Logger>();
  world.create_object("Keep").add_component<Logger>().label = "K";
  frames(1);
  // Created after the frame, so it is awake but its start is still pending. Destroying it must
  // drop that start, or "U.start" would show up in the next frame.
  auto& unstarted = world.create_object("Unstarted");
  unstarted.add_component<Logger>().label = "U";
  doomed.push_back(&unstarted);
  take();
  world.destroy_immediate(doomed);
  auto l = take();
  EXPECT_EQ(std::count(l.begin(), l.end(), "W.sees-gone"), 1) << "a component destroyed before reads as gone";
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"K.update", "K.late"})) << "no hook of a destroyed component runs";
  EXPECT_EQ(world.objects().size(), 1u);

  // Destroyed at once while the frame's updates are under way: the victim's update is skipped.
  auto& victim = world.create_object("Victim");
  // Updates follow creation order: Keep's Logger, this Watcher, then the Logger added to Victim
  // below. V.start runs before the updates, K.update follows, and the Watcher then destroys
  // Victim, so V.disable and V.destroy appear where V.update would have been.
  world.find("Keep")->add_component<Watcher>().victim = &victim;
  victim.add_component<Logger>().label = "V";
  take();
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"V.start", "K.update", "V.disable", "V.destroy", "K.late"}));
  EXPECT_EQ(world.find("Victim"), nullptr);
}

TEST_F(LifecycleTest, FixedStepsFollowTheScaledClock) {
  auto& l = world.create_object("O").add_component<Logger>();
  frames(60);  // one second at 60 Hz: 50 steps of 0.02 s
  EXPECT_EQ(l.fixed_steps, 50);
  world.time().time_scale = 0;
  // Real time keeps running at scale 0: after 120 frames of 1/60 s it reads 2 s, while game time
  // stays at 1 s.
  frames(60);
  EXPECT_EQ(l.fixed_steps, 50) << "no physics steps at time scale 0";
  EXPECT_NEAR(world.time().time, 1.0, 1e-6);
  EXPECT_NEAR(world.time().real_time, 2.0, 1e-6);
  world.time().time_scale = 2;
  // Half a second of real time at scale 2 is one second of game time, hence 50 more steps.
  frames(30);
  EXPECT_EQ(l.fixed_steps, 100);
}

TEST_F(LifecycleTest, GameDeltaIsCappedAtAThirdOfASecond) {
  world.run_frame(2.0f);
  // Only the game's delta is cut, from 2 s to 1/3 s; real time takes the full 2 s.
  EXPECT_NEAR(world.time().delta_time, 1.0f / 3, 1e-6);
  EXPECT_NEAR(world.time().real_time, 2.0, 1e-6);
}

TEST_F(LifecycleTest, FindingByNamePathTagAndType) {
  auto& a = world.create_object("A");
  auto& b = world.create_object("B", &a);
  auto& c = world.create_object("C", &b);
  c.set_tag("Train");
  c.add_component<Logger>();
  auto& hidden = world.create_object("Hidden", &a);
  hidden.add_component<Logger>().label = "H";
  hidden.set_active(false);
  EXPECT_EQ(world.find("C"), &c);
  EXPECT_EQ(world.find("A/B/C"), &c);
  EXPECT_EQ(world.find("B/C"), nullptr) << "a path starts at a root";
  EXPECT_EQ(world.find("Hidden"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(a.find_child("Hidden"), &hidden) << "children are found inactive too";
  EXPECT_EQ(world.find_with_tag("Train"), &c);
  // Hidden's Logger is left out because its object is inactive. Passing true counts it as well.
  EXPECT_EQ(world.find_components<Logger>().size(), 1u);
  EXPECT_EQ(world.find_components<Logger>(true).size(), 2u);
  // The search goes below direct children: the one found sits on C, a grandchild of A.
  EXPECT_EQ(a.get_components_in_children<Logger>().size(), 1u);
  EXPECT_EQ(a.get_components_in_children<Logger>(true).size(), 2u);
  EXPECT_EQ(c.path(), "A/B/C");
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjects) {
  int loads = 0;
  world.set_scene_loader([&](World& w, int index) {
    ++loads;
    w.create_object("Scene" + std::to_string(index));
  });
  // Loads at once, without a frame, so Keeper is created beside Scene0 and has to outlive it.
  world.load_scene_now(0);
  auto& keeper = world.create_object("Keeper");
  keeper.dont_destroy_on_load();
  world.load_scene(1);
  EXPECT_NE(world.find("Scene0"), nullptr) << "the load waits for the next frame";
  frames(1);
  EXPECT_EQ(world.find("Scene0"), nullptr);
  EXPECT_NE(world.find("Scene1"), nullptr);
  EXPECT_EQ(world.find("Keeper"), &keeper);
  EXPECT_EQ(world.loaded_scene_index(), 1);
  // One load came from load_scene_now and one from the queued load_scene, which ran the loader
  // once.
  EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace bt
