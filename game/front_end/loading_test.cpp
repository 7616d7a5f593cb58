// The menu scene's three entries, chosen by the start flags the levels leave behind: what shows
// and when, on the shipped menu scene.
#include <gtest/gtest.h>

#include "game/front_end/main_menu_controller.h"
#include "game/front_end/play_ui_anim.h"
#include "game/front_end/rotate_loading.h"
#include "game/testing/menu_fixture.h"

namespace game {
namespace {

// One row of the entry table: the two start flags and what must then show. A menu_after of 0 means
// the menu is up after launch, so the timing check is skipped.
struct Entry {
  const char* name;
  bool showmainmenudirect, selectionshow;
  bool disclaimer_at_start;   // still up after the first frame
  double menu_after;          // seconds until the main menu controller's object is active
  const char* screen;         // the screen shown once it is
  const char* hidden_screen;  // and the one that is not
};

class MenuEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(MenuEntry, ShowsItsScreenAtItsTime) {
  const Entry& e = GetParam();
  testing::MenuFixture f;
  // Both flags are set before launch because loading::start reads them once to choose the entry.
  MainMenuController::shared(f.world()).showmainmenudirect = e.showmainmenudirect;
  MainMenuController::shared(f.world()).selectionshow = e.selectionshow;
  f.launch();
  EXPECT_EQ(f.active("Canvas/StartUp/Disclaimer"), e.disclaimer_at_start);
  if (e.menu_after > 0) {
    // For the first entry this stops at 4.9 s and the next step at 5.1 s, on either side of the 5
    // s at which st activates the menu.
    f.seconds(e.menu_after - 0.1);
    EXPECT_FALSE(f.active("Canvas/MainMenu")) << "not before " << e.menu_after << " s";
    f.seconds(0.2);
  }
  EXPECT_TRUE(f.active("Canvas/MainMenu"));
  EXPECT_TRUE(f.active("Canvas/Consent")) << "the consent object comes with the menu";
  EXPECT_FALSE(f.active("Canvas/StartUp")) << "the start-up screen is gone";
  EXPECT_TRUE(f.active(e.screen));
  EXPECT_FALSE(f.active(e.hidden_screen));
}

// The first entry's 5 is the 3 s of the disclaimer plus the 2 s after it; the other entries open
// their screen in start itself.
INSTANTIATE_TEST_SUITE_P(
    Flags, MenuEntry,
    ::testing::Values(Entry{"FirstEntry", false, false, true, 5, "Canvas/MainMenu/MMPanel", "Canvas/MainMenu/TrainSelection"},
                      Entry{"DirectToMainMenu", true, false, false, 0, "Canvas/MainMenu/MMPanel",
                            "Canvas/MainMenu/TrainSelection"},
                      Entry{"ToTrainSelection", false, true, false, 0, "Canvas/MainMenu/TrainSelection",
                            "Canvas/MainMenu/MMPanel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuEntryTimings, TheDisclaimerStandsThreeSecondsAndTheMenuComesTwoLater) {
  testing::MenuFixture f;
  f.launch();
  // The steps end at 2.9, 3.1 and 5.1 s: just before and just after the disclaimer goes, then just
  // after the menu comes.
  f.seconds(2.9);
  EXPECT_TRUE(f.active("Canvas/StartUp/Disclaimer"));
  f.seconds(0.2);
  EXPECT_FALSE(f.active("Canvas/StartUp/Disclaimer"));
  EXPECT_FALSE(f.active("Canvas/MainMenu"));
  f.seconds(2);
  EXPECT_TRUE(f.active("Canvas/Consent/ConsentDialog")) << "a fresh install is asked";
  EXPECT_TRUE(f.active("Canvas/MainMenu/MMPanel"));
  // A fresh save has no unlocked count, which start reads as 1, so the first button is enabled and
  // the second is not.
  EXPECT_TRUE(f.button("Level1")->interactable());
  EXPECT_FALSE(f.button("Level2")->interactable());
}

TEST(MenuEntryTimings, TheDirectEntryClearsItsFlagTwoSecondsLaterSoANextOpensTheSelection) {
  testing::MenuFixture f;
  // A reference to the shared state, so it shows the change direct_mm makes without being fetched
  // again.
  auto& flags = MainMenuController::shared(f.world());
  flags.showmainmenudirect = true;
  f.launch();
  // direct_mm clears the flag after its 2 s wait; the checks fall at 1.9 and 2.1 s.
  f.seconds(1.9);
  EXPECT_TRUE(flags.showmainmenudirect);
  f.seconds(0.2);
  EXPECT_FALSE(flags.showmainmenudirect);
  EXPECT_TRUE(f.active("Canvas/MainMenu/MMPanel"));
  EXPECT_FALSE(f.active("Canvas/MainMenu/Loading")) << "the direct entry takes the overlay down";
}

TEST(MenuEntryTimings, TheSelectionFlagStaysThroughMenuVisits) {
  testing::MenuFixture f;
  MainMenuController::shared(f.world()).selectionshow = true;
  f.launch();
  f.seconds(3);
  // Loads the menu scene again in the same world: its components start afresh while the shared
  // flags live on.
  f.world().load_scene_now(0);
  f.frame();
  EXPECT_TRUE(MainMenuController::shared(f.world()).selectionshow) << "only a level's main-menu button clears it";
  EXPECT_TRUE(f.active("Canvas/MainMenu/TrainSelection"));
  EXPECT_EQ(f.store().get_int("SelectedTrain"), 1) << "the display starts at train 1 and selects it";
}

TEST(MainMenuItems, EachItemAnimatesAfterItsOwnDelay) {
  testing::MenuFixture f;
  f.launch();
  // st activates the menu at 5 s, and the menu's start then schedules each item with its own
  // delay; 0.05 s lets that happen.
  f.seconds(5.05);  // the menu has just started
  auto& menu = f.menu();
  ASSERT_GE(menu.MMItems.size(), 2u);
  PlayUIAnim* first = menu.MMItems[0]->get_component<PlayUIAnim>();
  PlayUIAnim* second = menu.MMItems[1]->get_component<PlayUIAnim>();
  // The second wait below is the difference of the two delays, so it must be above zero for the
  // order to be seen.
  ASSERT_LT(first->delay, second->delay);
  // Counted beforehand, so that the check at the end measures only what the second item adds.
  int before = f.count("panel", menu.MMItems[1]->name() + " opened");
  f.seconds(first->delay);
  EXPECT_EQ(f.count("panel", menu.MMItems[0]->name() + " opened"), 1);
  f.seconds(second->delay - first->delay);
  EXPECT_EQ(f.count("panel", menu.MMItems[1]->name() + " opened"), before + 1);
}

TEST(RotateLoadingTest, TurnsSpeedOverSeventyFiveDegreesEachFrameWhateverItsLength) {
  bt::World world;
  auto& o = world.create_object("Spinner");
  // 150 / 75 is 2 degrees a frame, so two frames give 4 whatever their lengths. Turning 150
  // degrees per second would give 2.5 + 5 = 7.5 instead.
  o.add_component<RotateLoading>().speed = 150;
  world.run_frame(1.0f / 60);
  world.run_frame(1.0f / 30);
  EXPECT_NEAR(o.transform().local_euler_angles().z, 4, 1e-3) << "2 degrees a frame, not per second";
}

}  // namespace
}  // namespace game
