// The opening cut-scenes with their captions and fades, the hand-over to the player from each
// path that has one, and the door sequence after the first stop.
#include "game/sequences/cut_scene_manager.h"

#include <gtest/gtest.h>

#include "game/testing/sequence_fixture.h"

namespace game {
namespace {

class ManagerFixture : public testing::SequenceFixture {
 public:
  explicit ManagerFixture(int cut_scenes, bool captions = true) : cut_scenes_(cut_scenes), captions_(captions) {}

  void build_sequences() override {
    manager->hasCutscene = true;
    manager->cutscn_No = 5;
    manager->cutscn_No_delay = 2;
    for (int i = 0; i < cut_scenes_; ++i) {
      auto& scene = world.create_object("CutScene" + std::to_string(i));
      scene.set_active(false);
      manager->Intro_CutScenes.emplace_back(&scene);
      if (!captions_) continue;
      auto& overlay = world.create_object("CaptionBlack" + std::to_string(i), canvas);
      overlay.set_active(false);
      manager->cutscenes_Texts_Black.emplace_back(&overlay);
      manager->cutscenes_Texts_Cam.emplace_back(&panel("CaptionCam" + std::to_string(i), true));
    }
    props = &world.create_object("CutScenes_Samaan");
  }

  bool scene_active(int i) { return manager->Intro_CutScenes[i]->active_self(); }
  bool caption_open(int i) { return panel_open(manager->cutscenes_Texts_Cam[i]); }
  bool overlay_shown(int i) { return manager->cutscenes_Texts_Black[i]->active_self(); }

  bt::SceneObject* props = nullptr;

 private:
  int cut_scenes_;
  bool captions_;
};

struct OneSceneState {
  double at;
  bool scene, caption, fade, overlay, intro_toggled, handed_over;
};

TEST(CutSceneManagerOpening, OneCutSceneFadesAroundItsEndAndHandsOver) {
  ManagerFixture f(1);
  f.begin();
  const bool intro_before = f.intro_open();
  f.manager->StartCutScenes(0);
  // cutscn_No 5, cutscn_No_delay 2: caption at 1 s, closed with the fade at 6 s, overlay at
  // 8 s, everything off with the fade back at 10 s, hand-over at 10.25 s.
  const OneSceneState steps[] = {
      {0.5, true, false, false, false, false, false},  {5.9, true, true, false, false, false, false},
      {6.1, true, false, true, false, false, false},   {8.1, true, false, true, true, false, false},
      {10.1, false, false, false, false, true, false}, {10.3, false, false, false, false, true, true},
  };
  for (const auto& s : steps) {
    f.run_to(s.at);
    SCOPED_TRACE("at " + std::to_string(s.at) + " s");
    EXPECT_EQ(f.scene_active(0), s.scene);
    EXPECT_EQ(f.caption_open(0), s.caption);
    EXPECT_EQ(f.fade_open(), s.fade);
    EXPECT_EQ(f.overlay_shown(0), s.overlay);
    EXPECT_EQ(f.intro_open() != intro_before, s.intro_toggled);
    EXPECT_EQ(f.player_camera_on(), s.handed_over);
    EXPECT_EQ(f.frozen(), s.handed_over);
    EXPECT_EQ(f.props->active_self(), !s.handed_over);
  }
  EXPECT_EQ(f.manager->currentCutScene, 1);
  EXPECT_EQ(f.world.trace().count("cutscene", "control handed to the player (train frozen)"), 1);
}

TEST(CutSceneManagerOpening, EmptyCaptionListsKeepTheTimings) {
  ManagerFixture f(1, /*captions=*/false);
  f.begin();
  f.manager->StartCutScenes(0);
  f.run_to(5.9);
  EXPECT_FALSE(f.fade_open());
  f.run_to(6.1);
  EXPECT_TRUE(f.fade_open());
  f.run_to(10.1);
  EXPECT_FALSE(f.scene_active(0));
  EXPECT_FALSE(f.player_camera_on());
  f.run_to(10.3);
  EXPECT_TRUE(f.player_camera_on());
  EXPECT_TRUE(f.frozen());
}

// With two cut-scenes the second plays without fades; whether the last hands over depends on
// its own events setting the flag again.
TEST(CutSceneManagerOpening, TheLastOfSeveralHandsOverOnlyWhenItsEventsSayItEnded) {
  for (bool said_ended : {false, true}) {
    SCOPED_TRACE(said_ended ? "mycutsceneEnded(true) during the second" : "the flag never set again");
    ManagerFixture f(2);
    f.begin();
    f.manager->StartCutScenes(0);
    f.run_to(10.1);
    EXPECT_FALSE(f.scene_active(0));
    EXPECT_TRUE(f.scene_active(1));
    EXPECT_FALSE(f.manager->cutsceneFalse);
    EXPECT_FALSE(f.fade_open());
    f.run_to(16.1);  // the second's caption closes: no fade while the flag is clear
    EXPECT_FALSE(f.fade_open());
    if (said_ended) f.manager->mycutsceneEnded(true);
    f.run_to(20.5);
    EXPECT_EQ(f.scene_active(1), !said_ended);
    EXPECT_EQ(f.player_camera_on(), said_ended);
    EXPECT_EQ(f.frozen(), said_ended);  // the released train stays released without a hand-over
    EXPECT_EQ(f.manager->currentCutScene, 2);
  }
}

TEST(CutSceneManagerDoors, DoorSequenceRestoresTheLevelAndHandsOver) {
  for (int cut_scenes : {1, 2}) {
    SCOPED_TRACE(std::to_string(cut_scenes) + " opening cut-scene(s)");
    ManagerFixture f(cut_scenes);
    f.begin();
    auto& walker = f.world.create_object("Pedestrian");
    f.manager->pedestrian.emplace_back(&walker);
    f.manager->pedestrian.emplace_back(nullptr);  // an unset entry is skipped
    auto& closed = f.world.create_object("Train_Door_Closed");
    for (int i = 0; i < cut_scenes; ++i) f.manager->Intro_CutScenes[i]->set_active(true);
    f.water->set_active(false);
    const bool intro_before = f.intro_open();

    f.manager->train_Door_closed();
    EXPECT_TRUE(f.fade_open());
    f.run_to(2.1);
    EXPECT_NE(f.intro_open(), intro_before);
    f.run_to(3.1);
    EXPECT_FALSE(f.fade_open());
    EXPECT_FALSE(closed.active_self());
    if (cut_scenes > 1) {
      EXPECT_FALSE(f.scene_active(1));
    }
    EXPECT_TRUE(f.scene_active(0));  // only the station's cut-scene goes
    EXPECT_FALSE(f.player_camera_on());
    f.run_to(3.3);
    EXPECT_TRUE(f.water->active_self());
    EXPECT_FALSE(walker.active_self());
    EXPECT_FALSE(f.props->active_self());
    EXPECT_NEAR(f.light_pitch(), -6, 1e-3);
    EXPECT_TRUE(f.fog());
    EXPECT_TRUE(f.player_camera_on());
    EXPECT_TRUE(f.frozen());
  }
}

TEST(CutSceneManagerIntro, TheUIControllersIntroStartsTheFirstCutScene) {
  ManagerFixture f(1);
  f.start();  // the intro runs at time scale 0 until the title's waits pass
  f.world.time().time_scale = 1;
  f.seconds(4.9);
  EXPECT_FALSE(f.scene_active(0));
  f.seconds(0.3);
  EXPECT_TRUE(f.scene_active(0));
  EXPECT_EQ(f.world.trace().count("cutscene", "cut-scene 0 starts (CutScene0)"), 1);
}

}  // namespace
}  // namespace game
