// The in-game UI controller: intro, pause and resume, level end with its progress writes,
// analytics and ad requests, and the ways out of a level.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/services/ads_manager.h"
#include "game/testing/level_fixture.h"

namespace game {
namespace {

// Checks UIController inside a fixture level, from the frozen start through pausing and level end
// to leaving the scene. The fixture adds an ad manager before the level runs, and its helpers turn
// the trace and the analytics events into plain lists that tests compare whole, so an extra or
// missing entry fails as well as a wrong one. Time is stepped by hand, with the time scale left at
// 0 wherever a test has to show that a wait uses real time.
class UiFixture : public testing::LevelFixture {
 public:
  using LevelFixture::LevelFixture;
  // The run's ad manager, with an interstitial rotation on every placement a level asks for.
  void build_level() override {
    auto& o = world.create_object("AdsManager");
    auto& ads = o.add_component<AdsManager>();
    // Eight entries cover indexes 0 to 7, which takes in placements 3, 4 and 5 that these tests
    // expect.
    ads.adPlaceholdersList.resize(8);
    for (auto& p : ads.adPlaceholdersList) p.interstitialAds = {InterstitialAdNetwork::EngineAds};
  }
  // The placements asked for, in order, as the timeline shows them.
  std::vector<int> interstitials_asked() {
    std::vector<int> out;
    for (const auto* e : world.trace().of_kind("ad"))
      if (e->text.find("interstitial asked of") != std::string::npos && e->text.find("fall-back") == std::string::npos)
        out.push_back(std::stoi(e->text.substr(std::string("placement ").size())));
    return out;
  }
  std::vector<std::string> progression() const {
    std::vector<std::string> out;
    // Each parameter becomes one string of event name, key and value, such as "LevelProgression
    // Next=Level0".
    for (const auto& e : analytics->events())
      for (const auto& [k, v] : e.parameters.items()) out.push_back(e.name + " " + k + "=" + v.get<std::string>());
    return out;
  }
};

TEST(UIControllerStart, StopsGameTimeAndRunsTheIntroOnlyWhenTimeRuns) {
  UiFixture f;
  f.start();
  EXPECT_EQ(f.world.time().time_scale, 0);
  // The default of 7 would come back if the key were missing, so reading 0 proves that start wrote
  // it.
  EXPECT_EQ(f.store.get_int(progress::kGPToLS, 7), 0);
  EXPECT_TRUE(UIController::shared(f.world).isSteering);
  f.seconds(10);
  EXPECT_EQ(f.world.trace().count("panel", "LevelTitle"), 1) << "the intro waits for game time";
  f.world.time().time_scale = 1;
  // The intro's two waits of 2.5 s end at 5 s, so 5.1 s takes in the second title toggle, the fade
  // and the tutorial panel.
  f.seconds(5.1);
  EXPECT_EQ(f.world.trace().count("panel", "LevelTitle"), 2);
  EXPECT_EQ(f.world.trace().count("panel", "FadePanel"), 1);
  EXPECT_EQ(f.world.trace().count("panel", "TutorialIntro"), 1);
}

TEST(UIControllerPause, PausingAsksForTwoInterstitialsAndResumeRestoresTime) {
  UiFixture f;
  f.start();
  // Start left the scale at 0, so it is raised first to make the 0 after PauseGame a real change.
  f.world.time().time_scale = 1;
  f.ui->PauseGame();
  EXPECT_EQ(f.interstitials_asked(), (std::vector<int>{3, 3})) << "placement 3 twice in the same frame";
  EXPECT_EQ(f.world.time().time_scale, 0);
  EXPECT_FALSE(f.ui->controls->active_self());
  EXPECT_TRUE(f.ui->PausePanel->active_self());
  EXPECT_TRUE(f.world.trace().contains("sound", "click"));
  f.ui->ResumeGame();
  EXPECT_EQ(f.world.time().time_scale, 1);
  EXPECT_TRUE(f.ui->controls->active_self());
  EXPECT_FALSE(f.ui->PausePanel->active_self());
}

TEST(UIControllerLevelEnd, CompleteUnlocksPaysAndReports) {
  struct Case {
    // An unlocked value of -1 leaves the key unset. The rows cover a first completion, a normal
    // step from 3 to 4, the ceiling at 10, and a replay of level 2 that must not lower 7.
    int scene, unlocked, expected;
  } cases[] = {{1, -1, 2}, {3, 3, 4}, {10, 10, 10}, {2, 7, 7}};
  for (const auto& c : cases) {
    UiFixture f(c.scene);
    if (c.unlocked >= 0) f.store.set_int(progress::kLevelsUnlocked, c.unlocked);
    // The analytics event takes its level from this key, not from the scene index, so it is set to
    // match.
    f.store.set_int(progress::kCurrLevel, c.scene);
    f.start();
    f.ui->LevelComplete();
    EXPECT_EQ(f.store.get_int(progress::kLevelsUnlocked), c.expected) << "scene " << c.scene;
    // The payment is 100 in every row, including the replay and the last level.
    EXPECT_EQ(f.store.get_int(progress::kEarnedCoins), 100);
    EXPECT_TRUE(f.ui->LevelCompletePanel->active_self());
    EXPECT_FALSE(f.ui->InGameUI->active_self());
    EXPECT_EQ(f.interstitials_asked(), (std::vector<int>{4}));
    EXPECT_EQ(f.progression(),
              (std::vector<std::string>{"LevelProgression Completed=Level" + std::to_string(c.scene)}));
  }
}

TEST(UIControllerLevelEnd, FailedRoutineStopsTimeAndShowsThePanel) {
  UiFixture f;
  f.start();
  f.world.time().time_scale = 1;
  // The argument is a delay in seconds: the panel is still hidden at 1.9 s and is up by 2.1 s.
  f.gm->LevelFailed_Direct(2);
  f.seconds(1.9);
  EXPECT_FALSE(f.ui->LevelFailedPanel->active_self());
  f.seconds(0.2);
  EXPECT_TRUE(f.ui->LevelFailedPanel->active_self());
  EXPECT_EQ(f.world.time().time_scale, 0);
  EXPECT_EQ(f.interstitials_asked(), (std::vector<int>{5}));
  EXPECT_EQ(f.progression(), (std::vector<std::string>{"LevelProgression Failed=Level0"}))
      << "currLevel read without default";
}

TEST(UIControllerLeaving, NextFromTheLastLevelWaitsNineSecondsAndKeepsTheMenuFlags) {
  UiFixture f(10);
  f.start();
  f.ui->LoadNextLevel();
  // The routine waits 1 s for the fade and 8 s on the loading panel, so 8.9 s falls just before
  // the load and 9.1 s just after it.
  f.seconds(8.9);
  EXPECT_EQ(f.world.loaded_scene_index(), 10) << "real-time waits run at time scale 0";
  EXPECT_TRUE(f.ui->loading->active_self());
  f.seconds(0.2);
  EXPECT_EQ(f.world.loaded_scene_index(), 0);
  // Neither flag was set on this path, so both still hold false.
  EXPECT_FALSE(MainMenuController::shared(f.world).selectionshow || MainMenuController::shared(f.world).showmainmenudirect);
}

TEST(UIControllerLeaving, NextFromALevelOpensTheTrainSelection) {
  UiFixture f(3);
  f.start();
  f.ui->LoadNextLevel();
  // The time scale is still 0 here, so the load after the 1 s fade shows that this wait too runs
  // on real time.
  f.seconds(1.1);
  EXPECT_EQ(f.world.loaded_scene_index(), 0);
  EXPECT_TRUE(MainMenuController::shared(f.world).selectionshow);
  EXPECT_FALSE(MainMenuController::shared(f.world).showmainmenudirect);
  EXPECT_EQ(f.progression(), (std::vector<std::string>{"LevelProgression Next=Level0"}));
}

TEST(UIControllerLeaving, MainMenuAndRestart) {
  UiFixture f(3);
  f.start();
  f.ui->GoToMainMenu();
  // One frame is enough, since this way out has no fade to wait for.
  f.frame();
  EXPECT_EQ(f.world.loaded_scene_index(), 0);
  EXPECT_TRUE(MainMenuController::shared(f.world).showmainmenudirect);
  EXPECT_FALSE(MainMenuController::shared(f.world).selectionshow);
  // A second fixture brings its own World, so the menu flags and scene change from the first half
  // cannot affect the restart.
  UiFixture g(3);
  g.start();
  g.ui->Restart();
  g.frame();
  EXPECT_EQ(g.world.loaded_scene_index(), 3);
  EXPECT_EQ(g.progression(), (std::vector<std::string>{"LevelProgression Restart=Level0"}));
}

TEST(UIControllerDriveInput, TwoSwapsReturnToTheSteeringWheel) {
  UiFixture f;
  f.start();
  auto& steer = f.world.create_object("Steer");
  auto& buttons = f.world.create_object("Buttons");
  f.ui->steerUI_Car = &steer;
  f.ui->buttonUI_Car = &buttons;
  // Start set isSteering to true, so the first swap must bring up the buttons and the second the
  // wheel.
  f.ui->ChangeDriveInput();
  EXPECT_FALSE(steer.active_self());
  EXPECT_TRUE(buttons.active_self());
  f.ui->ChangeDriveInput();
  EXPECT_TRUE(UIController::shared(f.world).isSteering);
  EXPECT_TRUE(steer.active_self());
  EXPECT_FALSE(buttons.active_self());
}

}  // namespace
}  // namespace game
