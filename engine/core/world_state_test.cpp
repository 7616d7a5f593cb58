// Class-wide values and kept managers belong to one World: not shared between Worlds, kept
// across scene loads, gone with their World.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// Speed_Dec starts at 2, not 0, so a default-constructed value can be told from a merely zeroed
// one.
struct Flags {
  bool isRighttrigger = false;
  int Speed_Dec = 2;
};

// Records its own destruction, to see when a World lets its values go.
struct Witness {
  // Null until a test sets it; a witness without a log is destroyed silently.
  std::vector<std::string>* log = nullptr;
  std::string label;
  ~Witness() {
    if (log) log->push_back(label);
  }
};
// Adds nothing but a second type, to show that values are kept apart by type.
struct OtherWitness : Witness {};

// Claims the slot for its own class in awake and, when refused, has its object destroyed. The
// outcome stays in kept for the tests to read.
class Manager : public Component {
  BT_COMPONENT(Manager, Component)
 public:
  bool kept = false;
  void awake() override {
    kept = world().keep_across_loads(*this);
    if (!kept) world().destroy(object());
  }
};
BT_REGISTER_COMPONENT(Manager)
void Manager::reflect(ClassBuilder<Manager>&) {}

// Inherits awake, so the same claim runs with a different dynamic class.
class OtherManager : public Manager {
  BT_COMPONENT(OtherManager, Manager)
};
BT_REGISTER_COMPONENT(OtherManager)
void OtherManager::reflect(ClassBuilder<OtherManager>&) {}

// Every scene holds a Manager, as every level holds the ad manager.
void scene_with_manager(World& w, int) { w.create_object("Ads").add_component<Manager>(); }

TEST(WorldState, TwoWorldsDoNotShareAndANewWorldStartsFromTheDefaults) {
  World a;
  World b;
  a.state<Flags>().isRighttrigger = true;
  a.state<Flags>().Speed_Dec = -1;
  EXPECT_FALSE(b.state<Flags>().isRighttrigger);
  EXPECT_EQ(b.state<Flags>().Speed_Dec, 2);
  EXPECT_TRUE(a.state<Flags>().isRighttrigger) << "the same value on every use";
  World c;
  EXPECT_EQ(c.state<Flags>().Speed_Dec, 2);
}

TEST(WorldState, ValuesAndTheKeptManagerSurviveSceneLoads) {
  World w;
  w.set_scene_loader(scene_with_manager);
  w.load_scene_now(1);
  w.state<Flags>().Speed_Dec = 7;
  Manager* first = w.kept<Manager>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->object().persistent());

  // Scene 2 comes first, then scene 1 again, so a second manager appears both in a new scene and
  // in one loaded before.
  for (int scene : {2, 1}) {
    SCOPED_TRACE(scene);
    w.load_scene(scene);
    // One frame is enough: the load applies at its start, and the refused manager goes in the
    // deferred destruction at its end, leaving one.
    w.run_frame(1.0f / 60);
    EXPECT_EQ(w.state<Flags>().Speed_Dec, 7);
    EXPECT_EQ(w.kept<Manager>(), first) << "the new scene's manager gives way to the kept one";
    EXPECT_EQ(w.find_components<Manager>().size(), 1u);
  }
}

TEST(WorldState, AKeptSlotIsPerExactClassAndFreedWhenItsHolderGoes) {
  World w;
  Manager& m = w.create_object("M").add_component<Manager>();
  OtherManager& o = w.create_object("O").add_component<OtherManager>();
  EXPECT_TRUE(m.kept);
  EXPECT_TRUE(o.kept) << "a derived class has a slot of its own";
  EXPECT_EQ(w.kept<Manager>(), &m);
  EXPECT_EQ(w.kept<OtherManager>(), &o);
  EXPECT_TRUE(w.keep_across_loads(m)) << "claiming again keeps the slot";

  // Destroyed at once, so the slot already reads as null on the next line, without a frame in
  // between.
  w.destroy_immediate(m.object());
  EXPECT_EQ(w.kept<Manager>(), nullptr);
  Manager& next = w.create_object("M2").add_component<Manager>();
  EXPECT_TRUE(next.kept);
  EXPECT_EQ(w.kept<Manager>(), &next);
}

TEST(WorldState, ValuesDieWithTheirWorldNewestFirst) {
  // Declared outside the block because the witnesses write to it while w is being destroyed; it
  // has to outlive the World.
  std::vector<std::string> log;
  {
    World w;
    Witness& first = w.state<Witness>();
    first.log = &log;
    first.label = "first";
    OtherWitness& second = w.state<OtherWitness>();
    second.log = &log;
    second.label = "second";
    EXPECT_EQ(w.state<Witness>().label, "first") << "a derived type is a value of its own";
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace bt
