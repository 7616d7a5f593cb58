// The frame loop visits a component in a hook's loop only when its class overrides that hook:
// what a class inherits counts, a class derived without its own registration gets every
// loop, and the order stays the order of creation.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

std::vector<std::string>* g_calls = nullptr;

void note(const Component& c, const char* hook) {
  if (g_calls) g_calls->push_back(c.name() + "." + hook);
}

class Quiet : public Component {
  BT_COMPONENT(Quiet, Component)
};
BT_REGISTER_COMPONENT(Quiet)
void Quiet::reflect(ClassBuilder<Quiet>&) {}

class Ticker : public Component {
  BT_COMPONENT(Ticker, Component)

 private:  // hooks need not be public to count
  void update() override { note(*this, "update"); }
  void late_update() override { note(*this, "late"); }
};
BT_REGISTER_COMPONENT(Ticker)
void Ticker::reflect(ClassBuilder<Ticker>&) {}

// Overrides nothing itself; its base's hooks still run.
class InheritsTicker : public Ticker {
  BT_COMPONENT(InheritsTicker, Ticker)
};
BT_REGISTER_COMPONENT(InheritsTicker)
void InheritsTicker::reflect(ClassBuilder<InheritsTicker>&) {}

// No registration of its own: it reads as a Quiet, but its update must run.
class UnregisteredUpdater : public Quiet {
 public:
  void update() override { note(*this, "update"); }
};

class Stepper : public Component {
  BT_COMPONENT(Stepper, Component)
 public:
  void fixed_update() override { note(*this, "fixed"); }
  void on_gui() override { note(*this, "gui"); }
};
BT_REGISTER_COMPONENT(Stepper)
void Stepper::reflect(ClassBuilder<Stepper>&) {}

class FrameHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  template <class T>
  T& make(const char* name) {
    return world.create_object(name).add_component<T>();
  }
  std::vector<std::string> frame() {
    calls.clear();
    world.run_frame(0.02f);  // one physics step
    return calls;
  }
  std::vector<std::string> calls;
  World world;
};

TEST_F(FrameHooksTest, EachLoopReachesTheClassesWithThatHookInCreationOrder) {
  make<Ticker>("A");
  make<Quiet>("Q");
  make<InheritsTicker>("B");
  make<UnregisteredUpdater>("C");
  make<Stepper>("D");
  make<Ticker>("E");
  frame();
  EXPECT_EQ(frame(), (std::vector<std::string>{"D.fixed", "A.update", "B.update", "C.update", "E.update", "A.late",
                                               "B.late", "E.late", "D.gui"}));
}

TEST_F(FrameHooksTest, DestroyedComponentsLeaveTheLoopsAndNewOnesJoinThem) {
  Ticker& a = make<Ticker>("A");
  Ticker& b = make<Ticker>("B");
  make<Stepper>("D");
  frame();
  world.destroy(b.object());
  EXPECT_EQ(frame(), (std::vector<std::string>{"D.fixed", "A.update", "A.late", "D.gui"}))
      << "a doomed object gets no more hooks";
  world.destroy_immediate(a.object());
  make<Ticker>("F");
  EXPECT_EQ(frame(), (std::vector<std::string>{"D.fixed", "F.update", "F.late", "D.gui"}));
}

// Turns another component on from its update.
class Enabler : public Component {
  BT_COMPONENT(Enabler, Component)
 public:
  Component* target = nullptr;
  void update() override {
    note(*this, "update");
    if (target) target->set_enabled(true);
  }
};
BT_REGISTER_COMPONENT(Enabler)
void Enabler::reflect(ClassBuilder<Enabler>&) {}

TEST_F(FrameHooksTest, ComponentsTurnedOffAreSkippedAndComeBackInTheirPlace) {
  Ticker& a = make<Ticker>("A");
  Ticker& b = make<Ticker>("B");
  make<Ticker>("C");
  frame();
  b.set_enabled(false);
  a.object().set_active(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"C.update", "C.late"}));
  b.set_enabled(true);
  a.object().set_active(true);
  EXPECT_EQ(frame(), (std::vector<std::string>{"A.update", "B.update", "C.update", "A.late", "B.late", "C.late"}));
}

TEST_F(FrameHooksTest, AComponentTurnedOnByAnEarlierOneUpdatesInTheSameFrame) {
  Enabler& e = make<Enabler>("E");
  Ticker& t = make<Ticker>("T");
  frame();
  t.set_enabled(false);
  e.target = &t;
  EXPECT_EQ(frame(), (std::vector<std::string>{"E.update", "T.update", "T.late"}));
}

}  // namespace
}  // namespace bt
