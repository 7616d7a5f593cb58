// Settings, the rating flow and the exit panel on the shipped menu scene.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/ui/panel_animation.h"
#include "game/front_end/exit_panel.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/testing/menu_fixture.h"

namespace game {
namespace {

// The main menu, opened directly with the consent settled.
struct Menu {
  // Consent and the start flag must be set before launch, because the menu reads the flag as its
  // scene opens. The 2.5 seconds then let the timed opening run, so each test begins on the main
  // menu.
  Menu() {
    f.consent_given();
    MainMenuController::shared(f.world()).showmainmenudirect = true;
    f.launch();
    f.seconds(2.5);
  }
  // A queued key takes effect only when a frame runs, so the helper runs one before the caller
  // checks anything.
  void back_key() {
    f.world().system<bt::InputSystem>()->queue(bt::InputAction::key("Escape"));
    f.frame();
  }
  testing::MenuFixture f;
};

TEST(MenuSettings, LowQualityStoresZeroAndDisablesItsOwnButton) {
  Menu m;
  m.f.menu().LowQ();
  EXPECT_EQ(m.f.save.get_int(progress::kGraphics), 0);
  EXPECT_FALSE(m.f.button("LowQuality")->interactable());
  EXPECT_TRUE(m.f.button("HighQuality")->interactable());
  // The reload builds a new menu scene, so the button states checked afterwards can come only from
  // the stored 0 and not from the LowQ call above.
  m.f.world().load_scene_now(0);
  m.f.seconds(5.2);  // a first entry: the menu starts after the disclaimer
  EXPECT_FALSE(m.f.button("LowQuality")->interactable()) << "the next menu start applies the stored quality";
}

TEST(MenuRating, ThreeStarsLeadToTheFeedbackPanelAndEndTheFlow) {
  Menu m;
  // Opened by hand, bypassing the prompt's own conditions, so that the routine has a panel to
  // close.
  m.f.menu().enjoyingPanel->set_active(true);
  m.f.menu().Star_Rate_Work(3);
  EXPECT_TRUE(m.f.world().trace().contains("analytics", "\"Rating Ingame : 3\""));
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(m.f.active("Canvas/MainMenu/EnjoyingPanel/Star" + std::to_string(i) + "Lit"), i <= 3) << "star " << i;
  // The routine waits one second: at 0.9 nothing may have changed, and at 1.1 the panel swap and
  // the stored key must both be there.
  m.f.seconds(0.9);
  EXPECT_FALSE(m.f.active("Canvas/MainMenu/FeedbackPanel"));
  // The default of -1 tells an absent key from a stored 0.
  EXPECT_EQ(m.f.save.get_int(progress::kRate, -1), -1);
  m.f.seconds(0.2);
  EXPECT_TRUE(m.f.active("Canvas/MainMenu/FeedbackPanel"));
  EXPECT_FALSE(m.f.active("Canvas/MainMenu/EnjoyingPanel"));
  EXPECT_EQ(m.f.save.get_int(progress::kRate), 1);
}

TEST(MenuRating, FourStarsThankAndLeaveRateAloneUntilThePlayerAccepts) {
  Menu m;
  m.f.menu().enjoyingPanel->set_active(true);
  m.f.menu().Star_Rate_Work(4);
  m.f.seconds(1.1);
  EXPECT_TRUE(m.f.active("Canvas/MainMenu/ThankYouPanel"));
  // The thanks alone store nothing. Only the button press below, which goes through RatingSTar,
  // writes kRate, and through Rate also kRatePanel.
  EXPECT_EQ(m.f.save.get_int(progress::kRate, -1), -1);
  ASSERT_TRUE(m.f.press("RateOnStore"));
  EXPECT_EQ(m.f.save.get_int(progress::kRate), 1);
  EXPECT_EQ(m.f.save.get_int(progress::kRatePanel), 1);
  EXPECT_TRUE(m.f.world().trace().contains("web", "browser opened \"https://play.google.com/store/apps/details"));
  EXPECT_TRUE(m.f.world().trace().contains("analytics", "\"Agrees To Rate On Store\""));
  EXPECT_FALSE(m.f.active("Canvas/MainMenu/ThankYouPanel"));
}

// 4 and 8 unlocked levels prompt, 3 does not. The third case has the rating stored as done, and
// the fourth reaches the train selection from the main menu instead of from a level, so neither
// prompts. A rate of -1 leaves the key out.
TEST(MenuRating, ThePromptOpensOnEveryFourthLevelOnTheWayFromALevelUntilRated) {
  struct Case {
    int unlocked, rate;
    bool selection, prompt;
  } cases[] = {{4, -1, true, true}, {8, -1, true, true}, {4, 1, true, false}, {4, -1, false, false}, {3, -1, true, false}};
  for (const auto& c : cases) {
    testing::MenuFixture f;
    f.consent_given();
    f.save.set_int(progress::kLevelsUnlocked, c.unlocked);
    if (c.rate >= 0) f.save.set_int(progress::kRate, c.rate);
    MainMenuController::shared(f.world()).selectionshow = c.selection;
    f.launch();
    // With the flag set the train selection is up almost at once. Without it the test sits through
    // the first entry, presses play and waits out the timed move, so that both kinds of case stand
    // on the same screen before the next press.
    f.seconds(c.selection ? 0.5 : 5.5);
    if (!c.selection) {
      f.menu().PlayButton();
      f.seconds(5.5);
    }
    f.menu().PlayButtonTrainSelec();
    f.seconds(1.1);
    EXPECT_EQ(f.active("Canvas/MainMenu/EnjoyingPanel"), c.prompt) << c.unlocked << " unlocked, rate " << c.rate;
  }
}

TEST(ExitPanel, BackOpensItAndStopsTimeBackAgainDoesNothingAndClosingRestartsTime) {
  Menu m;
  auto* panel = m.f.world().find("Exit/ExitPanel")->get_component<bt::PanelAnimation>();
  m.back_key();
  EXPECT_TRUE(panel->is_open());
  EXPECT_EQ(m.f.world().time().time_scale, 0);
  EXPECT_TRUE(m.f.world().trace().contains("ad", "placement 7: interstitial asked of"));
  m.f.seconds(1);
  m.back_key();
  EXPECT_TRUE(panel->is_open()) << "a second back leaves it open";
  // The trace counts openings, so it also catches a second back that closed and reopened the
  // panel, which is_open() alone would miss.
  EXPECT_EQ(m.f.count("panel", "ExitPanel opened"), 1);
  ASSERT_TRUE(m.f.press("ExitNo"));
  EXPECT_FALSE(panel->is_open());
  EXPECT_EQ(m.f.world().time().time_scale, 1);
}

TEST(ExitPanel, TheMenuButtonOpensItAndQuitEndsTheRun) {
  Menu m;
  m.f.menu().exit();
  EXPECT_TRUE(m.f.world().find("Exit/ExitPanel")->get_component<bt::PanelAnimation>()->is_open());
  // Gives the panel time to open before its button is pressed.
  m.f.seconds(0.6);
  ASSERT_TRUE(m.f.press("ExitYes"));
  EXPECT_TRUE(m.f.world().quit_requested());
}

TEST(ExitPanel, AReloadedMenuKeepsTheFirstExitObjectAndAdManager) {
  Menu m;
  // Inside this namespace exit names the component type, not the C library function.
  exit* first = exit::instanc(m.f.world());
  ASSERT_NE(first, nullptr);
  m.f.world().load_scene_now(0);
  // The exit object outlives the scene load while the reloaded scene brings its own copy; these
  // frames give the copy time to remove itself.
  m.f.frame(2);
  EXPECT_EQ(exit::instanc(m.f.world()), first);
  EXPECT_EQ(m.f.world().find_components<exit>(true).size(), 1u) << "the new copy removed itself";
  m.back_key();
  // Two live copies would each answer the key and record two openings.
  EXPECT_EQ(m.f.count("panel", "ExitPanel opened"), 1) << "one panel answers the back key";
}

}  // namespace
}  // namespace game
