// Level selection, level loading and the rewarded unlock on the shipped menu scene, including
// stored counts that a hand-edited or foreign save may hold.
#include <gtest/gtest.h>

#include "engine/services/analytics.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/testing/menu_fixture.h"
#include "game/testing/transaction_log.h"

namespace game {
namespace {

// Brings up the menu by its direct entry, so the tests needn't wait out the disclaimer.
struct LevelSelection {
  // The menu after a level's main-menu button, with `unlocked` levels stored (-1: none).
  void open(int unlocked) {
    f.consent_given();
    // The save and the flag must be set before launch, because the start methods read them once; a
    // count of -1 leaves the key unwritten, which start reads as 1.
    if (unlocked >= 0) f.save.set_int(progress::kLevelsUnlocked, unlocked);
    MainMenuController::shared(f.world()).showmainmenudirect = true;
    f.launch();
  }
  int interactable_levels() {
    int n = 0;
    for (auto& b : f.menu().allLevels) n += b->interactable() ? 1 : 0;
    return n;
  }
  testing::MenuFixture f;
};

TEST(LevelSelectionButtons, TheStoredCountEnablesThatManyButtonsHeldToTheList) {
  // The list has ten buttons, so the count is held to 1..10: 0 and -4 give 1, and 99 gives 10.
  struct Case {
    int stored, enabled;
  } cases[] = {{-1, 1}, {3, 3}, {10, 10}, {0, 1}, {-4, 1}, {99, 10}};
  for (const auto& c : cases) {
    LevelSelection t;
    t.open(c.stored);
    EXPECT_EQ(t.interactable_levels(), c.enabled) << "stored " << c.stored;
    EXPECT_TRUE(t.f.button("Level1")->interactable()) << "level 1 is always playable";
  }
}

TEST(LevelSelectionLoading, ChoosingLevelTwoStoresItAnnouncesItAndLoadsItAfterFiveSeconds) {
  LevelSelection t;
  t.open(3);
  testing::MenuFixture& f = t.f;
  f.menu().LoadLevel(2);  // the button's binding
  EXPECT_EQ(f.save.get_int(progress::kCurrLevel), 2);
  EXPECT_EQ(MainMenuController::shared(f.world()).currentLevel, 2);
  EXPECT_TRUE(f.world().trace().contains("analytics", "\"LevelProgression\" \"Started\" = \"Level2\""));
  // LoadingLevel waits 1 s behind the fade before it asks for the ad and shows the bar; 1.05 s is
  // just past that.
  f.seconds(1.05);
  EXPECT_TRUE(f.world().trace().contains("ad", "placement 2: interstitial asked of"));
  EXPECT_TRUE(f.active("Canvas/MainMenu/LoadingBar"));
  // The scene loads at 1 + 4 = 5 s. This step ends at 1.05 + 3.85 = 4.9 s and the next at 5.1 s,
  // one on each side.
  f.seconds(3.85);
  EXPECT_EQ(f.world().loaded_scene_index(), 0) << "not before 5 s";
  f.seconds(0.2);
  EXPECT_EQ(f.world().loaded_scene_index(), 2);
  EXPECT_EQ(f.count("loading", "loading bar at 100%"), 1) << "the bar filled in the 4 s";
}

TEST(LevelSelectionLoading, ALockedButtonRefusesTheTap) {
  LevelSelection t;
  t.open(1);
  testing::MenuFixture& f = t.f;
  EXPECT_FALSE(f.press("Level2"));
  // Read with default -1, so an absent key can be told from any level number stored by LoadLevel.
  EXPECT_EQ(f.save.get_int(progress::kCurrLevel, -1), -1);
}

TEST(LevelSelectionReward, TheUnlockCountsAgainstTheStoredValueInOneTransaction) {
  LevelSelection t;
  t.open(3);
  // The log goes in after the menu has opened, so the writes it sees come from RewardComplete and
  // not from start-up.
  testing::TransactionLog log(t.f.store());
  t.f.world().set_store(&log);
  t.f.menu().RewardComplete();
  EXPECT_GT(log.written_in(progress::kLevelsUnlocked), 0);
  EXPECT_EQ(t.f.save.get_int(progress::kLevelsUnlocked), 4);
}

TEST(LevelSelectionReward, ARewardedVideoUnlocksOneMoreLevelUntilAllAre) {
  struct Case {
    int stored, after;
    // At 10 and at 99 the count has already reached the ten buttons, so RewardComplete returns
    // early: no write and no event.
    bool event;
  } cases[] = {{3, 4, true}, {9, 10, true}, {10, 10, false}, {99, 99, false}};
  for (const auto& c : cases) {
    LevelSelection t;
    t.open(c.stored);
    t.f.menu().RewardComplete();
    EXPECT_EQ(t.f.save.get_int(progress::kLevelsUnlocked), c.after) << "stored " << c.stored;
    EXPECT_EQ(t.f.world().trace().contains("analytics", "ShowReward:RewardGive :RewardComplete"), c.event);
    EXPECT_EQ(t.interactable_levels(), std::min(c.after, 10));
  }
}

TEST(LevelSelectionMoves, MainMenuToTrainSelectionTakesFiveSecondsWithTheBarFillingAtPointThreeFive) {
  testing::MenuFixture f;
  f.consent_given();
  MainMenuController::shared(f.world()).showmainmenudirect = true;
  f.launch();
  // direct_mm ends 2 s after the menu starts; waiting past it keeps its panel changes out of the
  // move tested here.
  f.seconds(2.5);
  ASSERT_TRUE(f.press("PlayButton"));
  f.seconds(1.05);
  EXPECT_TRUE(f.active("Canvas/MainMenu/Loading"));
  EXPECT_FALSE(f.active("Canvas/MainMenu/MMPanel"));
  f.seconds(2);
  // It is 3.05 s since the press and the bar started after 1 s, so it has run 2.05 s: 0.35 * 2.05
  // is about 0.72.
  EXPECT_NEAR(f.menu().load_fill, 0.35f * 2.05f, 0.01f) << "filling since the end of the first second";
  // Up to 4.9 s after the press, then to 5.1 s: MMToTS opens the selection at 1 + 3 + 1 = 5 s.
  f.seconds(1.85);
  EXPECT_FALSE(f.active("Canvas/MainMenu/TrainSelection"));
  f.seconds(0.2);
  EXPECT_TRUE(f.active("Canvas/MainMenu/TrainSelection"));
  EXPECT_TRUE(f.active("PreviewTrains/Train1"));
  EXPECT_FALSE(f.active("Canvas/MainMenu/LoadingBar"));
}

}  // namespace
}  // namespace game
