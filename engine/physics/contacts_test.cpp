// Trigger and collision hooks derived from each step's contact pairs, and the layer matrix.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt {
namespace {

// Writes every contact hook it hears as "<label> <hook> <other object>".
class ContactLog : public Component {
  BT_COMPONENT(ContactLog, Component)
 public:
  // Must point to a log before a hook can fire, since put() dereferences it unchecked; listen()
  // sets it.
  std::vector<std::string>* out = nullptr;
  std::string label;
  // Written on enter only, so after an exit it still holds the contact that began last.
  Collision last;
  void on_trigger_enter(Collider& o) override { put("trigger_enter", o); }
  void on_trigger_stay(Collider& o) override { put("trigger_stay", o); }
  void on_trigger_exit(Collider& o) override { put("trigger_exit", o); }
  void on_collision_enter(const Collision& c) override {
    last = c;
    put("collision_enter", *c.collider);
  }
  void on_collision_exit(const Collision& c) override { put("collision_exit", *c.collider); }

 private:
  // The middle word is the hook and the last is the name of the collider on the other side, so for
  // a child collider it is the child's name, not the body's. Tests compare whole lines, so this
  // spacing is part of what they check.
  void put(const char* hook, Collider& o) { out->push_back(label + " " + hook + " " + o.name()); }
};
BT_REGISTER_COMPONENT(ContactLog)
void ContactLog::reflect(ClassBuilder<ContactLog>&) {}

// Has a hook of the frame loop, none of contacts.
class Spinner : public Component {
  BT_COMPONENT(Spinner, Component)
 public:
  void update() override {}
};
BT_REGISTER_COMPONENT(Spinner)
void Spinner::reflect(ClassBuilder<Spinner>&) {}

// Inherits its hooks.
class InheritsLog : public ContactLog {
  BT_COMPONENT(InheritsLog, ContactLog)
};
BT_REGISTER_COMPONENT(InheritsLog)
void InheritsLog::reflect(ClassBuilder<InheritsLog>&) {}

// No registration of its own: it reads as a Spinner, but its hook must be called.
class UnregisteredListener : public Spinner {
 public:
  // The class has neither BT_COMPONENT nor a registration, so what is known of its hooks cannot
  // come from its type: looked up as a Spinner it would have none. The counter shows whether the
  // override is really reached.
  int enters = 0;
  void on_collision_enter(const Collision&) override { ++enters; }
};

// Hears triggers only as they begin, and counts them.
class EnterCounter : public Component {
  BT_COMPONENT(EnterCounter, Component)
 public:
  int enters = 0;
  void on_trigger_enter(Collider&) override { ++enters; }
};
BT_REGISTER_COMPONENT(EnterCounter)
void EnterCounter::reflect(ClassBuilder<EnterCounter>&) {}

// On a trigger's first step, deactivates what entered, or puts a listener on its own object.
class EnterAction : public Component {
  BT_COMPONENT(EnterAction, Component)
 public:
  // Both actions are independent and may be combined; the deactivation then runs before the
  // callback.
  bool deactivate = false;
  std::function<void()> on_enter;
  void on_trigger_enter(Collider& other) override {
    if (deactivate) other.object().set_active(false);
    if (on_enter) on_enter();
  }
};
BT_REGISTER_COMPONENT(EnterAction)
void EnterAction::reflect(ClassBuilder<EnterAction>&) {}

class ContactsTest : public ::testing::Test {
 protected:
  // The distances in the tests count on one physics step per 0.02 s frame: at 5 units/s a body
  // moves 0.1 per step, and 60 steps last 1.2 s.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  // Hands over the lines and leaves the log empty, so each call sees only what was reported since
  // the one before it.
  std::vector<std::string> take() { return std::exchange(log, {}); }
  int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Returns the component so that a test can disable it or read `last` afterwards. Several
  // listeners on one object stay distinguishable by label.
  ContactLog& listen(SceneObject& o, std::string label) {
    auto& l = o.add_component<ContactLog>();
    l.out = &log;
    l.label = std::move(label);
    return l;
  }
  // A trigger with no Rigidbody, hence static: it reports only what comes in with a body.
  SceneObject& zone(std::string name, Vec3 at, Vec3 size) {
    SceneObject& o = world.create_object(std::move(name));
    o.transform().set_position(at);
    auto& box = o.add_component<BoxCollider>();
    box.size = size;
    box.is_trigger = true;
    return o;
  }
  SceneObject& box(std::string name, Vec3 at, Vec3 size) {
    SceneObject& o = world.create_object(std::move(name));
    o.transform().set_position(at);
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  // Gravity is off unless asked for, so a ball keeps the velocity it is given and its position
  // follows from the step count.
  Rigidbody& ball(std::string name, Vec3 at, bool gravity = false) {
    SceneObject& o = world.create_object(std::move(name));
    o.transform().set_position(at);
    o.add_component<SphereCollider>().radius = 0.5f;
    Rigidbody& rb = o.add_component<Rigidbody>();
    rb.use_gravity = gravity;
    return rb;
  }
  World world;
  // Has to stay below `world`: members are initialised in order of declaration, and install()
  // needs a constructed world.
  PhysicsWorld& physics = PhysicsWorld::install(world);
  std::vector<std::string> log;
};

TEST_F(ContactsTest, TriggerEntersStaysEveryStepAndExits) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {2, 2, 2});
  listen(z, "zone");
  Rigidbody& rb = ball("Ball", {-3, 0, 0});
  listen(rb.object(), "ball");
  rb.set_velocity({5, 0, 0});  // 0.1 per step; inside while x in (-1.5, 1.5)
  steps(10);                   // x = -2: not yet
  EXPECT_TRUE(take().empty());
  // Twelve more steps take x to about -0.8, past the edge at -1.5, which is the zone's half size
  // of 1 plus the radius of 0.5.
  steps(12);
  auto first = take();
  // Asserted, not expected, because the lines below index into the list. The entering step alone
  // gives four: an enter and a stay for each side, both enters first.
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(first[0], "zone trigger_enter Ball");
  EXPECT_EQ(first[1], "ball trigger_enter Zone");
  EXPECT_EQ(first[2], "zone trigger_stay Ball") << "the entering step stays too";
  int stays = count(first, "zone trigger_stay Ball");
  // After 52 steps in all x is about 2.2, beyond 1.5, so the exit falls in this batch.
  steps(30);
  auto rest = take();
  stays += count(rest, "zone trigger_stay Ball");
  EXPECT_EQ(count(first, "zone trigger_enter Ball") + count(rest, "zone trigger_enter Ball"), 1);
  EXPECT_EQ(count(rest, "zone trigger_exit Ball"), 1);
  EXPECT_EQ(count(rest, "ball trigger_exit Zone"), 1);
  EXPECT_NEAR(stays, 30, 2) << "3 units of overlap at 0.1 per step";
  EXPECT_EQ(count(rest, "zone trigger_stay Ball") + count(first, "zone trigger_stay Ball"),
            count(rest, "ball trigger_stay Zone") + count(first, "ball trigger_stay Zone"));
}

TEST_F(ContactsTest, TriggerHooksReachDisabledComponentsCollisionHooksDoNot) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {2, 2, 2});
  listen(z, "zone").set_enabled(false);
  SceneObject& floor = box("Floor", {0, -5, 0}, {10, 1, 10});
  listen(floor, "floor").set_enabled(false);
  Rigidbody& rb = ball("Ball", {0, 0, 0}, true);
  steps(60);
  auto lines = take();
  EXPECT_EQ(count(lines, "zone trigger_enter Ball"), 1);
  EXPECT_EQ(count(lines, "zone trigger_exit Ball"), 1);
  EXPECT_EQ(count(lines, "floor collision_enter Ball"), 0);
  // The floor's top is at -5 + 0.5 = -4.5 and the radius adds 0.5. Resting there proves that the
  // collision took place, so the missing enter line is due to the disabled listener.
  EXPECT_NEAR(rb.transform().position().y, -4, 0.05f) << "it lies on the floor";
}

TEST_F(ContactsTest, CollisionBeginsAndEndsWithDetails) {
  SceneObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  listen(floor, "floor");
  Rigidbody& rb = ball("Ball", {0, 2, 0}, true);
  ContactLog& ball_log = listen(rb.object(), "ball");
  steps(60);
  auto lines = take();
  EXPECT_EQ(count(lines, "floor collision_enter Ball"), 1);
  EXPECT_EQ(count(lines, "ball collision_enter Floor"), 1);
  EXPECT_EQ(count(lines, "floor collision_exit Ball"), 0) << "a ball at rest stays in contact";
  // Seen from the ball, the other side is the floor, which has no body, hence the null rigidbody.
  const Collision& c = ball_log.last;
  EXPECT_EQ(c.object, &floor);
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f) << "normals point toward the receiver";
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
  // The value is positive while the ball moves down, so it is the other side's velocity less the
  // receiver's. With gravity at 9.81, a fall of 1.5 units from y = 2 to 0.5 gives about 5.4.
  EXPECT_GT(c.relative_velocity.y, 5) << "the floor meets the falling ball from below";

  rb.set_velocity({0, 5, 0});
  steps(5);
  lines = take();
  EXPECT_EQ(count(lines, "floor collision_exit Ball"), 1);
  EXPECT_EQ(count(lines, "ball collision_exit Floor"), 1);
}

TEST_F(ContactsTest, PairsNobodyHearsAreKeptSoAListenerAddedLaterHearsOnlyWhatComesAfter) {
  SceneObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody& rb = ball("Ball", {0, 0.5f, 0}, true);
  steps(30);
  EXPECT_EQ(physics.touching_pair_count(), 1) << "counted though no component hears it";
  // Added while the ball already rests on the floor, so the pair is older than its listener.
  ContactLog& floor_log = listen(floor, "floor");
  steps(10);
  EXPECT_TRUE(take().empty()) << "the contact began before anyone listened";
  // Lifting the ball ends the old contact. The exit is heard although this listener never got the
  // enter, and five steps are too few for the ball to land again and add a second line.
  rb.transform().set_position({0, 3, 0});
  steps(5);
  EXPECT_EQ(take(), std::vector<std::string>{"floor collision_exit Ball"});
  steps(60);
  auto landing = take();
  ASSERT_FALSE(landing.empty());
  EXPECT_EQ(landing.front(), "floor collision_enter Ball");
  EXPECT_FALSE(floor_log.last.contacts.empty()) << "a heard pair comes with its points";
}

TEST_F(ContactsTest, AListenerDestroyedLeavesTheOthersOnItsObjectHearing) {
  SceneObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  ContactLog& first = listen(floor, "first");
  listen(floor, "second");
  // Goes before there is a ball, so the contact begins with only the second listener left on the
  // floor.
  world.destroy(first);
  steps(1);
  ball("Ball", {0, 1, 0}, true);
  steps(40);
  // Comparing the whole log also rules out a line from the destroyed listener, a doubled enter and
  // a bounce.
  EXPECT_EQ(take(), std::vector<std::string>{"second collision_enter Ball"});
}

TEST_F(ContactsTest, AClassHearsContactsWhenItOrABaseHasAContactHookOrItIsNotRegistered) {
  SceneObject& o = world.create_object("O");
  // The ContactLog components here have no `out`, so a contact on this object would write through
  // a null pointer.
  o.transform().set_position({50, 0, 0});  // out of the way of the ball below
  EXPECT_TRUE(o.add_component<ContactLog>().hears_contacts());
  EXPECT_TRUE(o.add_component<InheritsLog>().hears_contacts());
  EXPECT_FALSE(o.add_component<Spinner>().hears_contacts());
  EXPECT_FALSE(o.add_component<BoxCollider>().hears_contacts());
  EXPECT_TRUE(o.add_component<UnregisteredListener>().hears_contacts());

  box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody& rb = ball("Ball", {0, 1, 0}, true);
  // The same class on a body that does land: the answer of hears_contacts() is checked above, the
  // actual call here.
  auto& listener = rb.object().add_component<UnregisteredListener>();
  steps(60);
  EXPECT_EQ(listener.enters, 1);
}

TEST_F(ContactsTest, EachClassHasTheContactHooksItOrABaseOverrides) {
  SceneObject& o = world.create_object("O");
  o.transform().set_position({50, 0, 0});
  // The table holds references to components while more are added to the same object, so it relies
  // on add_component leaving the earlier ones where they are. The unregistered class is expected
  // to have the full mask although it overrides a single hook.
  const struct {
    const char* name;
    Component& component;
    unsigned hooks;
  } cases[] = {{"every hook", o.add_component<ContactLog>(), kAllContactHooks},
               {"inherited", o.add_component<InheritsLog>(), kAllContactHooks},
               {"entering only", o.add_component<EnterCounter>(), kTriggerEnterHook},
               {"none", o.add_component<Spinner>(), 0u},
               {"not registered", o.add_component<UnregisteredListener>(), kAllContactHooks}};
  for (const auto& c : cases) EXPECT_EQ(c.component.contact_hooks(), c.hooks) << c.name;
}

// A class heard on one hook only leaves the others to whoever has them: on the same object,
// on the other side of the pair, or on a body's object.
TEST_F(ContactsTest, AHookGoesToEveryComponentThatHasItBesideOnesThatHaveOthersOnly) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {2, 2, 2});
  // Added before the log, so the first component on the zone has the enter hook alone; the stays
  // and the exit must still get past it to the log.
  auto& zone_enters = z.add_component<EnterCounter>();
  listen(z, "zone");
  Rigidbody& rb = ball("Ball", {-3, 0, 0});
  auto& ball_enters = rb.object().add_component<EnterCounter>();
  rb.set_velocity({5, 0, 0});
  // The ball goes from x = -3 to 3 and leaves the overlap at 1.5.
  steps(60);  // in and out again
  auto lines = take();
  EXPECT_EQ(zone_enters.enters, 1);
  EXPECT_EQ(ball_enters.enters, 1);
  EXPECT_EQ(count(lines, "zone trigger_enter Ball"), 1);
  EXPECT_NEAR(count(lines, "zone trigger_stay Ball"), 30, 2);
  EXPECT_EQ(count(lines, "zone trigger_exit Ball"), 1);
}

TEST_F(ContactsTest, StaticPairsReportNothingBodiesOfEitherKindDo) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  listen(z, "zone");
  box("Wall", {0, 0, 0}, {1, 1, 1});  // static inside a static trigger
  Rigidbody& cart = ball("Cart", {1, 0, 0});
  cart.is_kinematic = true;
  steps(3);
  auto lines = take();
  EXPECT_EQ(count(lines, "zone trigger_enter Wall"), 0);
  EXPECT_EQ(count(lines, "zone trigger_enter Cart"), 1) << "a kinematic body counts";
  // Three steps give three stays, as the step of the enter counts too.
  EXPECT_EQ(count(lines, "zone trigger_stay Cart"), 3);
}

TEST_F(ContactsTest, ColliderLeavingByDeactivationOrDestructionSendsNoExit) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  listen(z, "zone");
  Rigidbody& a = ball("A", {-1, 0, 0});
  Rigidbody& b = ball("B", {1, 0, 0});
  steps(2);
  // Drops the enters and stays of the arrival, so that the checks below see only what follows the
  // removal.
  take();
  a.object().set_active(false);
  world.destroy(b.object());
  steps(5);
  auto lines = take();
  EXPECT_EQ(count(lines, "zone trigger_exit A"), 0);
  EXPECT_EQ(count(lines, "zone trigger_exit B"), 0);
  EXPECT_EQ(count(lines, "zone trigger_stay A"), 0);

  // A new enter, not just resumed stays, shows that the pair was forgotten when the object went
  // inactive.
  a.object().set_active(true);
  steps(1);
  lines = take();
  EXPECT_EQ(count(lines, "zone trigger_enter A"), 1) << "back inside: it enters again";

  // Disabling the collider alone does the same.
  a.object().get_component<SphereCollider>()->set_enabled(false);
  steps(2);
  lines = take();
  EXPECT_EQ(count(lines, "zone trigger_exit A"), 0);
  EXPECT_EQ(count(lines, "zone trigger_stay A"), 0);
}

// The stays of a step come after its enters and follow what their hooks did: a collider
// taken out by one gets no stay, a listener put in by one hears the stay of that same step.
TEST_F(ContactsTest, StaysFollowWhatTheEntersOfTheirStepDid) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  listen(z, "zone");
  // The log still hears the enter of the same step; it is the stay that must be missing, because
  // the ball is inactive by then.
  z.add_component<EnterAction>().deactivate = true;
  ball("Gone", {1, 0, 0});
  steps(2);
  auto lines = take();
  EXPECT_EQ(count(lines, "zone trigger_enter Gone"), 1);
  EXPECT_EQ(count(lines, "zone trigger_stay Gone"), 0) << "taken out by the zone's enter";

  SceneObject& quiet = zone("Quiet", {20, 0, 0}, {4, 4, 4});
  // Adds a component to the very object whose enter hooks are running. The ball stays inside, so
  // this happens once and a single listener is added.
  quiet.add_component<EnterAction>().on_enter = [&] { listen(quiet, "quiet"); };
  // Quiet spans x from 18 to 22 and Zone from -2 to 2, so the two halves of the test cannot mix.
  ball("Walker", {20, 0, 0});
  steps(1);
  lines = take();
  EXPECT_EQ(count(lines, "quiet trigger_stay Walker"), 1) << "heard from the step its listener came";
  steps(2);
  EXPECT_EQ(count(take(), "quiet trigger_stay Walker"), 2);
}

TEST_F(ContactsTest, CollidersOnChildrenJoinTheBodyAndTellItsObjectToo) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {2, 2, 2});
  listen(z, "zone");
  SceneObject& car = world.create_object("Car");
  car.transform().set_position({-4, 0, 0});
  Rigidbody& rb = car.add_component<Rigidbody>();
  rb.use_gravity = false;
  listen(car, "car");
  SceneObject& nose = world.create_object("Nose", &car);
  nose.transform().set_local_position({1.5f, 0, 0});
  nose.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  listen(nose, "nose");
  rb.set_velocity({5, 0, 0});
  // In 2 units of travel the car's origin gets from -4 to -2, short of the zone's edge at -1. The
  // nose's front starts at -4 + 1.5 + 0.25 = -2.25 and crosses that edge after about 13 steps.
  steps(20);  // the nose reaches the zone while the car's own origin is still outside
  auto lines = take();
  // The zone is told of the collider's own object, Nose, while the enter on the other side goes
  // both to the nose and to the car that carries the body.
  EXPECT_EQ(count(lines, "zone trigger_enter Nose"), 1);
  EXPECT_EQ(count(lines, "nose trigger_enter Zone"), 1);
  EXPECT_EQ(count(lines, "car trigger_enter Zone"), 1);
  EXPECT_EQ(nose.get_component<BoxCollider>()->attached_rigidbody(), &rb);
  EXPECT_NEAR(nose.transform().position().x, car.transform().position().x + 1.5f, 1e-4f) << "the child rides along";
}

TEST_F(ContactsTest, TriggerOnABodyRidesWithIt) {
  SceneObject& wall = box("Wall", {5, 0, 0}, {1, 4, 4});
  listen(wall, "wall");
  Rigidbody& rb = ball("Probe", {0, 0, 0});
  SceneObject& sensor = world.create_object("Sensor", &rb.object());
  auto& s = sensor.add_component<BoxCollider>();
  s.is_trigger = true;
  s.size = {1, 1, 1};
  sensor.transform().set_local_position({2, 0, 0});
  listen(rb.object(), "probe");
  rb.set_velocity({5, 0, 0});
  steps(15);  // sensor front at 2.5 + 1.5 = 4, wall face at 4.5: not yet
  EXPECT_EQ(count(take(), "probe trigger_enter Wall"), 0);
  // The sensor's front is now at 5, inside the wall, but the ball's own front is only at 3. The
  // probe can therefore have heard the wall only through its child trigger.
  steps(10);
  auto lines = take();
  EXPECT_EQ(count(lines, "probe trigger_enter Wall"), 1);
  EXPECT_EQ(count(lines, "wall trigger_enter Sensor"), 1);
}

TEST_F(ContactsTest, LayerMatrixFiltersContactsAndTriggers) {
  SceneObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& z = zone("Zone", {0, 3, 0}, {10, 1, 10});
  listen(z, "zone");
  Rigidbody& ghost = ball("Ghost", {0, 5, 0}, true);
  ghost.object().set_layer(27);
  Rigidbody& solid = ball("Solid", {3, 5, 0}, true);
  // Set as (0, 27) and read back as (27, 0): the order of the layers does not matter. The pair
  // (27, 27) keeps its own setting.
  physics.ignore_layer_collision(0, 27, true);
  EXPECT_TRUE(physics.get_ignore_layer_collision(27, 0));
  EXPECT_FALSE(physics.get_ignore_layer_collision(27, 27));
  steps(100);
  EXPECT_LT(ghost.transform().position().y, -5) << "layer 27 falls through layer 0";
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
  auto lines = take();
  EXPECT_EQ(count(lines, "zone trigger_enter Ghost"), 0);
  EXPECT_EQ(count(lines, "zone trigger_enter Solid"), 1);
  (void)floor;

  // A layer changed at run time takes effect at the next step.
  solid.object().set_layer(27);
  // The ball was at rest on the floor, so the new layer has to end a standing contact, not just
  // prevent a later one.
  steps(50);
  EXPECT_LT(solid.transform().position().y, -1);
}

TEST_F(ContactsTest, ChangingTheMatrixForgetsThePairs) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  listen(z, "zone");
  ball("Ball", {0, 0, 0});
  steps(2);
  EXPECT_EQ(count(take(), "zone trigger_enter Ball"), 1);
  // Nothing in this test is on layer 5 or 6, yet the ball's pair with the zone is dropped as well:
  // it enters again with no exit before it.
  physics.ignore_layer_collision(5, 6, true);  // any change resets the pair state
  steps(1);
  auto lines = take();
  EXPECT_EQ(count(lines, "zone trigger_exit Ball"), 0);
  EXPECT_EQ(count(lines, "zone trigger_enter Ball"), 1);
  physics.ignore_layer_collision(5, 6, true);  // no change, no reset
  steps(1);
  EXPECT_EQ(count(take(), "zone trigger_enter Ball"), 0);

  // Zone and ball are both on layer 0, so this parts them. Their pair is dropped silently, as with
  // the change above, instead of ending with an exit.
  physics.ignore_layer_collision(0, 0, true);  // now they may not meet at all
  steps(1);
  lines = take();
  EXPECT_EQ(count(lines, "zone trigger_exit Ball"), 0);
  EXPECT_EQ(count(lines, "zone trigger_stay Ball"), 0);
}

TEST_F(ContactsTest, ATriggerFlagChangedAtRunTimeApplies) {
  SceneObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  listen(floor, "floor");
  Rigidbody& rb = ball("Ball", {0, 0.5f, 0}, true);
  steps(20);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
  // Changed under a ball that already rests on the floor. The pair must turn from a collision into
  // a trigger overlap, which lets the ball sink and reports a trigger enter although the two were
  // touching before.
  floor.get_component<BoxCollider>()->is_trigger = true;
  steps(20);
  EXPECT_LT(rb.transform().position().y, 0);
  auto lines = take();
  EXPECT_EQ(count(lines, "floor trigger_enter Ball"), 1);
}

}  // namespace
}  // namespace bt
