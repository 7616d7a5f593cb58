// Trigger volumes on the physics: street lights near the player, the tag and name volumes
// that fire editor-bound events, the pose trigger, and the capture switch.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "game/world/near_far_detector.h"
#include "game/world/other_collider_namer.h"
#include "game/world/rotate_axis.h"
#include "game/world/show_hide_mouse.h"
#include "game/world/street_light.h"

namespace game {
namespace {

// A world with physics in which bodies are walked in and out of trigger boxes.
struct Street {
  Street() {
    // The tags the walkers may carry are added here, before a test makes its first object.
    for (const char* t : {"Player", "PlayerCar", "Enemy"}) world.tags_and_layers().add_tag(t);
    bt::AudioSystem::install(world).set_clip("chime", 1);
  }
  bt::SceneObject& walker(const std::string& name, const std::string& tag, bt::Vec3 at) {
    bt::World::LoadBatch batch(world);
    auto& o = world.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(at);
    o.add_component<bt::CapsuleCollider>();
    // Kinematic, so a walker stays where a test puts it instead of falling, and moves when its
    // position is set.
    o.add_component<bt::Rigidbody>().is_kinematic = true;
    return o;
  }
  // Opens no batch itself: each caller already holds one, so the components and fields it adds
  // afterwards belong to the same batch as the box.
  bt::SceneObject& volume(const std::string& name, bt::Vec3 at) {
    auto& o = world.create_object(name);
    o.transform().set_position(at);
    auto& box = o.add_component<bt::BoxCollider>();
    box.is_trigger = true;
    // Reaches 2 units each way from the centre, so a walker at 0.5 stands inside and one at 20 is
    // well clear.
    box.size = {4, 4, 4};
    return o;
  }
  // The default of three 0.02 s frames gives the physics time to report a move before the test
  // looks at its effect.
  void step(int n = 3) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  // Must stay the first member: members are initialised in order of declaration, and the two
  // systems below install themselves into it.
  bt::World world;
  bt::PhysicsWorld& physics = bt::PhysicsWorld::install(world);
  bt::RenderSystem& render = bt::RenderSystem::install(world);
};

// Each step after the first moves one walker only, so a change in the lamp can be put down to that
// walker entering or leaving.
TEST(streetLight, IsOnOnlyWhileThePlayerStandsInItsTrigger) {
  Street s;
  bt::Light* lamp = nullptr;
  {
    bt::World::LoadBatch batch(s.world);
    auto& o = s.volume("Lamp", {0, 0, 0});
    lamp = &o.add_component<bt::Light>();
    lamp->type = bt::LightType::Point;
    // Starts off, so that the light can only come on through the trigger.
    lamp->set_enabled(false);
    o.add_component<streetLight>();
  }
  bt::SceneObject& player = s.walker("Hero", "Player", {0, 0, -20});
  bt::SceneObject& enemy = s.walker("Thug", "Enemy", {0, 0, 20});
  s.step();
  EXPECT_FALSE(lamp->enabled());
  enemy.transform().set_position({0, 0, 0.5f});
  s.step();
  EXPECT_FALSE(lamp->enabled()) << "only the player switches it";
  // The player joins the enemy inside the box, which lets the enemy leave next while the player
  // still stands there.
  player.transform().set_position({0, 0, -0.5f});
  s.step();
  EXPECT_TRUE(lamp->enabled());
  enemy.transform().set_position({0, 0, 20});
  s.step();
  EXPECT_TRUE(lamp->enabled()) << "the enemy leaving changes nothing";
  player.transform().set_position({0, 0, -20});
  s.step();
  EXPECT_FALSE(lamp->enabled());
  // The trace must hold one switch each way. These counts would show a flicker between two state
  // checks, which the checks themselves would miss.
  EXPECT_EQ(s.world.trace().count("light", "Lamp on"), 1);
  EXPECT_EQ(s.world.trace().count("light", "Lamp off"), 1);
}

// Counts the calls its event lists make.
struct Calls {
  // Starts inactive, so that an enter event has a visible effect: the tests read the target's
  // active state to learn whether a list fired.
  explicit Calls(bt::World& world) : target(world.create_object("Gate")) { target.set_active(false); }
  // Gives a list with one entry, which names its component and method as text and carries `on` as
  // the argument. The entry points at the target, which belongs to the world.
  bt::EventList set_active(bool on) {
    bt::EventList list;
    list.entries.push_back({&target, "SceneObject", "SetActive", on});
    return list;
  }
  bt::SceneObject& target;
};

TEST(NearFarDetector, FiresForListedTagsOnEnterAndOnLeaveAndPlaysItsSound) {
  Street s;
  Calls gate(s.world);
  NearFarDetector* zone = nullptr;
  {
    bt::World::LoadBatch batch(s.world);
    auto& o = s.volume("Zone", {0, 0, 0});
    zone = &o.add_component<NearFarDetector>();
    zone->activatorTags = {"Player", "PlayerCar"};
    zone->TriggerEnter_Events = gate.set_active(true);
    zone->TriggerExit_Events = gate.set_active(false);
    auto& chime = o.add_component<bt::AudioSource>();
    // Off, so that each counted play comes from the detector and not from the source waking.
    chime.play_on_awake = false;
    chime.clip.name = "chime";
  }
  struct Case {
    const char* name;
    const char* tag;
    bool fires;
  } cases[] = {{"the player walking in", "Player", true},
               {"the player's car driving in", "PlayerCar", true},
               {"an enemy", "Enemy", false}};
  // The trace runs on through the loop, so the expected total is carried from case to case: 1 and
  // 2 for the player's enter and leave, 3 and 4 for the car's, and still 4 after the enemy.
  int chimes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bt::SceneObject& who = s.walker(c.name, c.tag, {0, 0, -20});
    s.step();
    who.transform().set_position({0, 0, 0});
    s.step();
    EXPECT_EQ(gate.target.active_self(), c.fires);
    if (c.fires) ++chimes;
    EXPECT_EQ(s.world.trace().count("sound", "chime played"), chimes);
    // Leaving closes the gate again, so the next case starts from the same state. For the enemy,
    // which opens nothing, it must simply stay closed.
    who.transform().set_position({0, 0, 20});
    s.step();
    EXPECT_FALSE(gate.target.active_self());
    if (c.fires) ++chimes;
    EXPECT_EQ(s.world.trace().count("sound", "chime played"), chimes);
  }
}

TEST(OtherColliderNamer, FiresForAnExactNameWhateverTheTagAndNotOnLeave) {
  Street s;
  Calls gate(s.world);
  {
    bt::World::LoadBatch batch(s.world);
    auto& o = s.volume("Zone", {0, 0, 0});
    auto& namer = o.add_component<OtherColliderNamer>();
    namer.activatorTags = {"Cousin"};
    namer.TriggerEnter_Events = gate.set_active(true);
  }
  // Carries the "Player" tag while the real match is untagged, so a test by tag would give the
  // wrong answer for both walkers.
  bt::SceneObject& near_miss = s.walker("Cousin2", "Player", {0, 0, -20});
  bt::SceneObject& cousin = s.walker("Cousin", "Untagged", {0, 0, 20});
  s.step();
  near_miss.transform().set_position({0, 0, 0});
  s.step();
  EXPECT_FALSE(gate.target.active_self()) << "a name that merely begins with it";
  // Half a unit off centre, because the near miss still stands at the origin.
  cousin.transform().set_position({0, 0, 0.5f});
  s.step();
  EXPECT_TRUE(gate.target.active_self());
  // Closed by hand, so that if leaving fired the enter list the gate would be seen to open again.
  gate.target.set_active(false);
  cousin.transform().set_position({0, 0, 20});
  s.step();
  EXPECT_FALSE(gate.target.active_self());
}

TEST(Rotate_Axis, PosesCharactersNamedCousinOnlyWhenChangeRotationIsSet) {
  // Each round builds its own street, so nothing posed in one can reach the other.
  for (bool change : {false, true}) {
    SCOPED_TRACE(change ? "changeRotation on" : "changeRotation off");
    Street s;
    {
      bt::World::LoadBatch batch(s.world);
      auto& pose = s.volume("Bench", {0, 0, 0}).add_component<Rotate_Axis>();
      pose.x = 0;
      // The y and z angles differ and are not zero, so swapped or dropped axes would show.
      pose.y = 90;
      pose.z = 10;
      pose.changeRotation = change;
    }
    // Holds the looked-for name at its end, which shows that the match is not tied to the start.
    bt::SceneObject& cousin = s.walker("LittleCousin", "Untagged", {0, 0, -20});
    // At x = 1 the stranger also ends up inside the box, so only the name keeps it from being
    // turned.
    bt::SceneObject& stranger = s.walker("Stranger", "Untagged", {1, 0, -20});
    // walker() makes kinematic bodies. This one must start dynamic, or the check below could not
    // tell a posed character from an untouched one.
    cousin.get_component<bt::Rigidbody>()->is_kinematic = false;
    s.step(1);
    cousin.transform().set_position({0, 0, 0});
    stranger.transform().set_position({1, 0, 0});
    s.step(1);
    const bt::Vec3 e = cousin.transform().local_euler_angles();
    EXPECT_NEAR(e.y, change ? 90 : 0, 1e-3f);
    EXPECT_NEAR(e.z, change ? 10 : 0, 1e-3f);
    EXPECT_EQ(cousin.get_component<bt::Rigidbody>()->is_kinematic, change);
    EXPECT_NEAR(stranger.transform().local_euler_angles().y, 0, 1e-3f);
  }
}

TEST(ShowHideMouse, BHidesTheControlsAndPointerVShowsThemAndBothHeldHide) {
  bt::World world;
  bt::UiSystem& ui = bt::UiSystem::install(world);
  bt::InputSystem& input = bt::InputSystem::install(world);
  ShowHideMouse* capture = nullptr;
  bt::Joystick* stick = nullptr;
  bt::SceneObject* canvas = nullptr;
  {
    bt::World::LoadBatch batch(world);
    canvas = &world.create_object("Canvas");
    auto& c = canvas->add_component<bt::Canvas>();
    stick = &world.create_object("TouchControls", canvas).add_component<bt::Joystick>();
    capture = &world.create_object("Capture").add_component<ShowHideMouse>();
    capture->_Canvas = &c;
    capture->TouchControls = stick;
  }
  // Turned off before the first frame, so that the joystick drawing afterwards proves start()
  // turned it on.
  stick->set_drawing(false);
  world.run_frame(1.0f / 60);
  bt::CanvasGroup* group = canvas->get_component<bt::CanvasGroup>();
  ASSERT_NE(group, nullptr) << "added on the first frame";
  EXPECT_TRUE(stick->drawing());
  EXPECT_FLOAT_EQ(group->alpha, 1);

  // Held for 0.1 s, about six frames of 1/60 s, so B is still down when V is queued one frame
  // later.
  input.queue(bt::InputAction::key("B", 0.1));
  world.run_frame(1.0f / 60);
  EXPECT_FLOAT_EQ(group->alpha, 0.001f);
  EXPECT_TRUE(canvas->active_self()) << "still taking touches";
  EXPECT_FALSE(stick->drawing());
  EXPECT_FALSE(ui.cursor_visible());

  input.queue(bt::InputAction::key("V", 0.1));
  world.run_frame(1.0f / 60);
  EXPECT_FALSE(stick->drawing()) << "B still held: hiding wins";
  // Ten frames last about 0.17 s, longer than either hold, so the next V is pressed with B up.
  for (int i = 0; i < 10; ++i) world.run_frame(1.0f / 60);
  input.queue(bt::InputAction::key("V", 0.1));
  world.run_frame(1.0f / 60);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(stick->drawing());
  EXPECT_TRUE(ui.cursor_visible());
}

}  // namespace
}  // namespace game
