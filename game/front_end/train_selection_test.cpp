// Train selection and purchase on the shipped menu scene: what is displayed, bought and
// selected, at the edges of the balance and of the train list.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/testing/menu_fixture.h"
#include "game/train/move_all_direction.h"

namespace game {
namespace {

// The menu opened on the train selection, as after a level's next button.
class TrainSelection : public ::testing::Test {
 protected:
  // The save and the flag are filled in before launch, since the menu reads them as it opens. Zero
  // coins leaves the balance key out, while a negative amount is written like any other.
  void open(int coins = 0) {
    f.consent_given();
    if (coins) f.save.set_int(progress::kEarnedCoins, coins);
    MainMenuController::shared(f.world()).selectionshow = true;
    f.launch();
  }
  testing::MenuFixture f;
};

TEST_F(TrainSelection, AFreshInstallShowsTrainOneOwnedAndSelected) {
  open();
  EXPECT_TRUE(f.active("PreviewTrains/Train1"));
  EXPECT_FALSE(f.active("Canvas/MainMenu/TrainSelection/BuyTrain1")) << "train 1 is never for sale";
  EXPECT_TRUE(f.button("StartButton")->interactable());
  EXPECT_EQ(f.store().get_int(progress::kSelectedTrain), 1);
  // Only an absent key can return the odd default of -5; a stored 0 or 1 would show up.
  EXPECT_EQ(f.save.get_int(progress::bullet_trains_key(1), -5), -5) << "train 1's key is never written";
}

TEST_F(TrainSelection, ALockedTrainOffersItsBuyButtonAndKeepsTheSelection) {
  open();
  ASSERT_TRUE(f.press("RightArrow"));
  EXPECT_EQ(f.menu().Train_No, 2);
  EXPECT_TRUE(f.active("Canvas/MainMenu/TrainSelection/BuyTrain2"));
  EXPECT_FALSE(f.active("PreviewTrains/Train1"));
  EXPECT_FALSE(f.button("StartButton")->interactable());
  // Looking at a locked train must not select it: train 1 was hidden before the redisplay, so
  // neither branch that stores the selection ran.
  EXPECT_EQ(f.store().get_int(progress::kSelectedTrain), 1);
  EXPECT_TRUE(f.active("Canvas/MainMenu/TrainSelection/LeftArrow"));
}

// Two steps reach train 3 and the third finds no train to move to, so it displays 3 again; the way
// back ends at train 1 in the same manner. The extra call at each end is the one under test.
TEST_F(TrainSelection, TheArrowsStopAtBothEnds) {
  open();
  f.menu().Next();
  f.menu().Next();
  EXPECT_EQ(f.menu().Train_No, 3);
  EXPECT_FALSE(f.active("Canvas/MainMenu/TrainSelection/RightArrow")) << "hidden on train 3";
  f.menu().Next();
  EXPECT_EQ(f.menu().Train_No, 3) << "train 3 shown again";
  EXPECT_TRUE(f.active("PreviewTrains/Train3"));
  f.menu().Left();
  f.menu().Left();
  f.menu().Left();
  EXPECT_EQ(f.menu().Train_No, 1);
  EXPECT_FALSE(f.active("Canvas/MainMenu/TrainSelection/LeftArrow")) << "hidden on train 1";
}

struct Purchase {
  const char* name;
  int coins;
  bool bought;
};

class TrainPurchase : public TrainSelection, public ::testing::WithParamInterface<Purchase> {};

// Around the price of 200: a balance of 200 pays and ends at 0, 199 is refused and stays whole,
// and -50 is refused too.
TEST_P(TrainPurchase, PaysOnlyWhenTheBalanceCoversThePrice) {
  const Purchase& p = GetParam();
  open(p.coins);
  // Train 2 has to be on display first, because the purchase applies to Train_No and not to the
  // button pressed.
  f.press("RightArrow");
  ASSERT_TRUE(f.press("BuyTrain2"));  // 200 coins
  EXPECT_EQ(f.active("Canvas/MainMenu/TrainSelection/NotEnoughCoins"), !p.bought);
  EXPECT_EQ(f.active("Canvas/MainMenu/TrainSelection/Congratulations"), p.bought);
  // The default of 1 makes a key that was never written read as locked, the expected state after a
  // refusal.
  EXPECT_EQ(f.save.get_int(progress::bullet_trains_key(2), 1), p.bought ? 0 : 1);
  EXPECT_EQ(f.save.get_int(progress::kEarnedCoins), p.bought ? p.coins - 200 : p.coins);
  // A purchase selects the train as well, since the redisplay finds it owned. After a refusal the
  // selection made at opening, train 1, remains.
  EXPECT_EQ(f.save.get_int(progress::kSelectedTrain), p.bought ? 2 : 1);
  EXPECT_EQ(f.button("StartButton")->interactable(), p.bought);
  if (p.bought) {
    EXPECT_EQ(f.menu().earnedCoinsText->text(), std::to_string(p.coins - 200));
    EXPECT_EQ(f.menu().mainPanelCoinTxt->text(), std::to_string(p.coins - 200)) << "the main menu's text too";
  }
}

INSTANTIATE_TEST_SUITE_P(Balance, TrainPurchase,
                         ::testing::Values(Purchase{"PriceEqualsTheBalance", 200, true},
                                           Purchase{"OneCoinShort", 199, false},
                                           Purchase{"ANegativeBalance", -50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The purchase sets trainISselected, which holds back StartTrain for the trains displayed
// afterwards.
TEST_F(TrainSelection, AfterAPurchaseAnotherTrainIsShownWithoutADriveIn) {
  open(500);
  f.press("RightArrow");
  f.press("BuyTrain2");
  f.press("CongratulationsOK");
  f.seconds(1);
  f.press("RightArrow");
  auto* mover = f.world().find("PreviewTrains/Train3")->get_component<moveAllDirection>();
  // A drive-in would have begun rolling after a quarter second, so a full second is enough to show
  // that none started.
  f.seconds(1);
  EXPECT_FALSE(mover->MoveBackrward) << "no drive-in once a train was bought in this visit";
}

// Train 3 is owned from the start, so browsing to it stores 3, and passing the locked train 2
// changes nothing. The reload creates a controller with Train_No back at 1, and displaying that
// train overwrites the stored 3.
TEST_F(TrainSelection, EachMenuLoadStartsAtTrainOneAndSelectsIt) {
  f.save.set_int(progress::bullet_trains_key(3), 0);
  open();
  f.menu().Next();
  f.menu().Next();
  EXPECT_EQ(f.store().get_int(progress::kSelectedTrain), 3);
  f.world().load_scene_now(0);
  f.frame();
  EXPECT_EQ(f.menu().Train_No, 1);
  EXPECT_EQ(f.store().get_int(progress::kSelectedTrain), 1);
}

TEST(MoveAllDirectionTest, TheDriveInPlacesTheTrainAndRollsItFromAQuarterSecond) {
  struct Case {
    int shown;
    float height;
  } cases[] = {{1, 2.27f}, {2, 2.89f}, {3, 2.89f}};
  for (const auto& c : cases) {
    bt::World world;
    auto& menu_object = world.create_object("Menu");
    // A bare world with no menu scene: the controller is here to supply the number of the train
    // shown, on which the start height depends.
    menu_object.add_component<MainMenuController>().Train_No = c.shown;
    auto& train = world.create_object("Train");
    auto& mover = train.add_component<moveAllDirection>();
    mover.StartTrain();
    EXPECT_NEAR(train.transform().position().y, c.height, 1e-4) << "train " << c.shown;
    // 12 frames are 0.2 seconds, just short of the roll's start. The 60 after them pass it, and
    // the distance is then measured over a separate full second, so the delay does not count.
    for (int i = 0; i < 12; ++i) world.run_frame(1.0f / 60);  // 0.2 s
    EXPECT_FALSE(mover.MoveBackrward);
    for (int i = 0; i < 60; ++i) world.run_frame(1.0f / 60);
    EXPECT_TRUE(mover.MoveBackrward);
    float z = train.transform().position().z;
    for (int i = 0; i < 60; ++i) world.run_frame(1.0f / 60);
    EXPECT_NEAR(train.transform().position().z - z, 20, 0.05) << "20 units a second along +z";
  }
}

TEST(MoveAllDirectionTest, StoppingStepsDownOneUnitEveryStepAndThenStands) {
  bt::World world;
  auto& train = world.create_object("Train");
  auto& mover = train.add_component<moveAllDirection>();
  mover.TranslateSpeed = 20;
  mover.MoveBackrward = true;
  mover.StopTrain();
  // The stop does not act at once: the speed is still whole here and loses its first unit only
  // after a delay, within the 17 frames below.
  EXPECT_EQ(mover.TranslateSpeed, 20);
  for (int i = 0; i < 17; ++i) world.run_frame(1.0f / 60);  // 0.283 s
  EXPECT_EQ(mover.TranslateSpeed, 19);
  // Going from 20 to 0 takes twenty steps. With the frames above, 377 in all or about 6.3 seconds,
  // they must all have finished.
  for (int i = 0; i < 6 * 60; ++i) world.run_frame(1.0f / 60);
  EXPECT_EQ(mover.TranslateSpeed, 0);
  EXPECT_FALSE(mover.MoveBackrward) << "stopped for good";
}

TEST(MoveAllDirectionTest, OpposedMovesCancel) {
  bt::World world;
  auto& o = world.create_object("Both");
  auto& mover = o.add_component<moveAllDirection>();
  // Both flags are set together, so each frame's two moves must cancel; half a second of frames
  // would let any difference add up.
  mover.Moveforward = mover.MoveBackrward = true;
  for (int i = 0; i < 30; ++i) world.run_frame(1.0f / 60);
  EXPECT_NEAR(o.transform().position().z, 0, 1e-4);
}

}  // namespace
}  // namespace game
