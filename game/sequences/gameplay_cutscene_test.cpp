// Station and end cut-scenes: the look they switch, the people counter each one raises, the
// door-exit object they hide, and the door helper that ends a station cut-scene.
#include "game/sequences/gameplay_cutscene.h"

#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "game/sequences/door_open.h"
#include "game/sequences/game_end_cutscene.h"
#include "game/testing/sequence_fixture.h"

namespace game {
namespace {

// Adds station cut-scene builders to the shared sequence fixture. Times passed to run_to count
// from t0, and the checks sit just before and just after each expected change.
class StationFixture : public testing::SequenceFixture {
 public:
  // A station cut-scene object, inactive until the level activates it, with one model per train.
  GamePlayCutscene& station(const std::string& name, int p_no) {
    auto& o = world.create_object(name);
    // Switched off before the component is added, so the counter and the train list are filled in
    // before activation starts the sequence.
    o.set_active(false);
    auto& cut = o.add_component<GamePlayCutscene>();
    cut.p_no = p_no;
    for (int i = 1; i <= 3; ++i) {
      // The models are children of the cut-scene object, so tests read active_self, each model's
      // own flag, which does not depend on whether the parent is on. Train 1 lands at index 0.
      auto& model = world.create_object(name + "Train" + std::to_string(i), &o);
      model.set_active(false);
      cut.PlayerTrain.emplace_back(&model);
    }
    return cut;
  }
  std::string people() { return text_of(ui->people_text_UI); }
};

// Follows one stop from end to end: the opening fade lasts until 2 s, the end is asked for at 5 s,
// its fade lasts until 7 s, and the object goes off 0.05 s later.
TEST(GamePlayCutscene, StationStopTimeline) {
  StationFixture f;
  f.begin();
  f.gm->levelEnemies = 3;
  GamePlayCutscene& cut = f.station("StationCut", 0);
  cut.object().set_active(true);
  f.frame();
  EXPECT_TRUE(f.fade_open());  // fade out at once
  // Still the level's look here: the switch waits until the screen has faded.
  EXPECT_TRUE(f.water->active_self());
  f.run_to(2.1);
  EXPECT_FALSE(f.fade_open());
  EXPECT_FALSE(f.water->active_self());
  EXPECT_FALSE(f.fog());
  EXPECT_NEAR(f.light_pitch(), 65.2f, 1e-3);

  f.run_to(5);
  cut.CutscnEnded();
  EXPECT_TRUE(f.fade_open());
  f.run_to(6.9);
  EXPECT_EQ(f.people(), "0 / 0");  // as the game manager wrote it at the start
  // The end came at 5 s and the fade takes 2 s, so 7.02 s falls between the counter's change at 7
  // s and the switch-off at 7.05 s. The counter reads p_no + 1 over levelEnemies, that is 0 + 1
  // over 3.
  f.run_to(7.02);
  EXPECT_FALSE(f.fade_open());
  EXPECT_EQ(f.people(), "1 / 3");
  EXPECT_TRUE(f.water->active_self());
  EXPECT_TRUE(f.fog());
  EXPECT_NEAR(f.light_pitch(), -6, 1e-3);
  EXPECT_TRUE(cut.object().active_self());
  f.run_to(7.1);
  EXPECT_FALSE(cut.object().active_self());
}

// Each cut-scene object counts from its own editor value: the counter shows that object's
// value, not a level-wide sum.
TEST(GamePlayCutscene, PeopleCounterAfterTwoStations) {
  struct Case {
    int first, second;
    const char* after_first;
    const char* after_second;
  };
  // With editor values 0 and 1 the counter reads 1 and then 2. With 0 and 0 both stations write 1,
  // so the second stop leaves the text as it was.
  for (const Case& c : {Case{0, 1, "1 / 4", "2 / 4"}, Case{0, 0, "1 / 4", "1 / 4"}}) {
    SCOPED_TRACE(std::to_string(c.first) + ", " + std::to_string(c.second));
    StationFixture f;
    f.begin();
    f.gm->levelEnemies = 4;
    GamePlayCutscene& a = f.station("StationA", c.first);
    GamePlayCutscene& b = f.station("StationB", c.second);
    a.object().set_active(true);
    // Each stop gets 3 s to open and 3 s to close. The closing needs 2.05 s, so the first station
    // is off by 5.05 s, before the second starts at 6 s.
    f.run_to(3);
    a.CutscnEnded();
    f.run_to(6);
    EXPECT_EQ(f.people(), c.after_first);
    b.object().set_active(true);
    f.run_to(9);
    b.CutscnEnded();
    f.run_to(12);
    EXPECT_EQ(f.people(), c.after_second);
    EXPECT_FALSE(a.object().active_self());
    EXPECT_FALSE(b.object().active_self());
  }
}

TEST(GamePlayCutscene, DoorExitObjectHiddenByTheFlag) {
  // The last two members are the expected active flags of the two door objects after the sequence.
  struct Case {
    bool doorbutton, has_new;
    bool exit_after, new_after;
  };
  // The third case clears the flag while the object it would hide does not exist: the plain exit
  // object must stay on and the sequence must still finish.
  for (const Case& c : {Case{true, true, false, true}, Case{false, true, true, false}, Case{false, false, true, false}}) {
    SCOPED_TRACE(std::string("doorbutton ") + (c.doorbutton ? "set" : "clear") + (c.has_new ? "" : ", no _NEW"));
    StationFixture f;
    f.begin();
    auto& exit = f.world.create_object("Train_Door_Exit");
    bt::SceneObject* exit_new = c.has_new ? &f.world.create_object("Train_Door_Exit_NEW") : nullptr;
    GamePlayCutscene& cut = f.station("StationCut", 0);
    cut.doorbutton = c.doorbutton;
    cut.object().set_active(true);
    f.run_to(3);
    cut.CutscnEnded();
    f.run_to(6);
    EXPECT_EQ(exit.active_self(), c.exit_after);
    if (exit_new) {
      EXPECT_EQ(exit_new->active_self(), c.new_after);
    }
    EXPECT_EQ(f.people(), "1 / 0");  // the rest of the sequence ran
    EXPECT_FALSE(cut.object().active_self());
  }
}

TEST(GamePlayCutscene, ShowsTheSelectedTrainsModelOnly) {
  StationFixture f;
  // Train numbers start at 1, so 2 selects PlayerTrain[1].
  f.store.set_int("SelectedTrain", 2);
  f.begin();
  GamePlayCutscene& cut = f.station("StationCut", 0);
  cut.PlayerTrain[2]->set_active(true);  // a model the designer left on stays as it was
  cut.object().set_active(true);
  f.frame();
  EXPECT_FALSE(cut.PlayerTrain[0]->active_self());
  EXPECT_TRUE(cut.PlayerTrain[1]->active_self());
  EXPECT_TRUE(cut.PlayerTrain[2]->active_self());
  EXPECT_EQ(cut.currentTrain.get(), cut.PlayerTrain[1].get());
}

TEST(DoorOpen, ExitSwapsTheDoorsAndEndsTheStationCutSceneSixSecondsLater) {
  StationFixture f;
  f.begin();
  GamePlayCutscene& cut = f.station("StationCut", 0);
  auto& door = cut.object().add_component<DoorOpen>();
  bt::SceneObject* doors[4];
  const char* names[] = {"Door7", "Door9", "NewDoor7", "NewDoor9"};
  // The first two are the old doors, on at the start; the last two are their replacements, off
  // until the swap.
  for (int i = 0; i < 4; ++i) {
    doors[i] = &f.world.create_object(names[i]);
    doors[i]->set_active(i < 2);
  }
  door.doorchange7 = doors[0];
  door.doorchange9 = doors[1];
  door.new_Door7 = doors[2];
  door.new_Door9 = doors[3];
  cut.object().set_active(true);
  f.frame();
  // Everything below is timed from the exit call, not from t0, because a frame has already run.
  const double t = f.world.time().time - f.t0;
  door.mydoorExit();
  EXPECT_FALSE(doors[0]->active_self());
  EXPECT_FALSE(doors[1]->active_self());
  // The old doors go at once while the new ones wait about a second, so for that time neither pair
  // is shown.
  EXPECT_FALSE(doors[2]->active_self());
  f.run_to(t + 1.05);
  EXPECT_TRUE(doors[2]->active_self());
  EXPECT_TRUE(doors[3]->active_self());
  f.run_to(t + 5.95);
  EXPECT_FALSE(f.fade_open());
  f.run_to(t + 6.05);
  EXPECT_TRUE(f.fade_open());  // the closing sequence's fade out
  // Six seconds to the end call, 2 s of fade and 0.05 s to the switch-off make 8.05 s, just inside
  // this check.
  f.run_to(t + 8.2);
  EXPECT_FALSE(cut.object().active_self());
  EXPECT_EQ(f.world.trace().count("doors", "train doors closed"), 1);
}

TEST(DoorOpen, DoorWorksStartTheManagersDoorSequence) {
  StationFixture f;
  f.begin();
  auto& holder = f.world.create_object("Doors");
  auto& door = holder.add_component<DoorOpen>();
  f.frame();  // its first frame finds the game manager
  // Restarts the clock that run_to measures from, so the times below count from myDoorworks.
  f.t0 = f.world.time().time;
  door.myDoorworks();
  f.run_to(5.9);
  EXPECT_FALSE(f.fade_open());
  f.run_to(6.1);
  EXPECT_TRUE(f.fade_open());
  f.run_to(9.4);
  EXPECT_TRUE(f.player_camera_on());
  EXPECT_TRUE(f.frozen());
}

TEST(GameEndCutscene, FadesInAndInvokesItsEventsTwoSecondsAfterItStarts) {
  StationFixture f;
  f.begin();
  auto& o = f.world.create_object("EndCut");
  o.set_active(false);
  auto& end = o.add_component<GameEndCutscene>();
  // Fog is turned on by hand so that the last fog check can tell whether the end cut-scene cleared
  // it, as a station cut-scene would.
  f.world.system<bt::RenderSystem>()->settings().fog = true;
  int events = 0;
  end.OnEnableEvents.add_listener([&] { ++events; });
  o.set_active(true);
  f.frame();
  EXPECT_TRUE(f.fade_open());
  f.run_to(1.9);
  EXPECT_EQ(events, 0);
  f.run_to(2.2);
  EXPECT_FALSE(f.fade_open());
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(f.fog());  // the end cut-scene keeps the level's look
  EXPECT_TRUE(o.active_self());
}

}  // namespace
}  // namespace game
