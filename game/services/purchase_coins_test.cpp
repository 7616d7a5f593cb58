// The rewarded-video offer and the time offer, on the shipped menu scene, and the pending cash
// reward in a level.
#include <gtest/gtest.h>

#include "engine/services/ad_networks.h"
#include "game/front_end/progress_keys.h"
#include "game/services/ads_manager.h"
#include "game/services/purchase_coins.h"
#include "game/services/rewarded_ad_manager.h"
#include "game/testing/level_fixture.h"
#include "game/testing/menu_fixture.h"

namespace game {
namespace {

// The main menu with the consent settled and the networks initialised; `videos` says whether
// the rewarded-video networks have anything to show.
struct Offer {
  // Coins and fill model are set before the launch: PurchaseCoins reads its coins once in start(),
  // and the networks must find the model in place before they load their first videos.
  explicit Offer(bool videos, int coins = 0) {
    f.consent_given();
    if (coins) f.save.set_int(progress::kEarnedCoins, coins);
    if (!videos) {
      bt::AdFillModel model;
      bt::AdFillRule never;
      never.fill = bt::AdFill::Never;
      // All three networks are emptied, because the placement rotates and has a fall-back: one
      // network with a video could be enough to show it.
      for (auto n : {bt::AdNetwork::AdMob, bt::AdNetwork::IronSource, bt::AdNetwork::EngineAds})
        model.set_rule(n, bt::AdKind::RewardedVideo, never);
      f.world().system<bt::AdNetworks>()->set_fill_model(model);
    }
    MainMenuController::shared(f.world()).showmainmenudirect = true;
    f.launch();
    f.seconds(6);  // the networks have loaded what they will
    offer = f.world().find_component<PurchaseCoins>();
    EXPECT_NE(offer, nullptr);
  }
  testing::MenuFixture f;
  PurchaseCoins* offer = nullptr;
};

TEST(RewardedOffer, WithAVideoThePopupClosesAndNoNoticeShows) {
  Offer o(true);
  o.offer->WatchVideo("showpopup");
  EXPECT_TRUE(o.f.active("Canvas/MainMenu/RewardVideoPopup"));
  o.offer->WatchVideo("showad");
  EXPECT_FALSE(o.f.active("Canvas/MainMenu/RewardVideoPopup"));
  EXPECT_FALSE(o.f.active("Canvas/MainMenu/VideoNotAvailable"));
}

// The checks at 0.9 s and 1.1 s lie on either side of kNoticeSeconds, which is 1.
TEST(RewardedOffer, WithoutAVideoTheNoticeShowsForOneSecond) {
  Offer o(false);
  o.offer->WatchVideo("showpopup");
  o.offer->WatchVideo("showad");
  EXPECT_FALSE(o.f.active("Canvas/MainMenu/RewardVideoPopup"));
  EXPECT_TRUE(o.f.active("Canvas/MainMenu/VideoNotAvailable"));
  o.f.seconds(0.9);
  EXPECT_TRUE(o.f.active("Canvas/MainMenu/VideoNotAvailable"));
  o.f.seconds(0.2);
  EXPECT_FALSE(o.f.active("Canvas/MainMenu/VideoNotAvailable"));
  EXPECT_EQ(o.f.save.get_int(progress::kLevelsUnlocked, -1), -1) << "nothing granted";
}

// Both presses come with no frame between them, so the second falls within the failure latch. The
// latch holds back the fall-back but not the rotation: the index goes from 0 to 1 and back to 0.
TEST(RewardedOffer, TwoPressesUseTwoConsecutiveRotationEntries) {
  Offer o(false);
  auto& p = AdsManager::Instance(o.f.world())->adPlaceholdersList[6];
  ASSERT_GE(p.rewardedAds.size(), 2u);
  o.offer->WatchVideo("showad");
  o.offer->WatchVideo("showad");
  EXPECT_TRUE(o.f.world().trace().contains("ad", "placement 6: rewarded video asked of ironSource"));
  EXPECT_TRUE(o.f.world().trace().contains("ad", "placement 6: rewarded video asked of engine ads"));
  EXPECT_EQ(p.rewardedAdCallIndex, 0) << "two entries used, back at the first";
}

// One command differs in its capitals, the other in a trailing space. Neither matches a branch of
// WatchVideo, so the popup stays closed.
TEST(RewardedOffer, CommandsAreComparedExactly) {
  Offer o(true);
  o.offer->WatchVideo("ShowPopup");
  o.offer->WatchVideo("showpopup ");
  EXPECT_FALSE(o.f.active("Canvas/MainMenu/RewardVideoPopup"));
}

TEST(TimeOffer, PaysWithExactlyThePriceAndOnlyShowsTheNoticeOneCoinShort) {
  struct Case {
    int coins;
    bool paid;
  } cases[] = {{50, true}, {49, false}};
  for (const auto& c : cases) {
    Offer o(true, c.coins);
    // Opens the offer first, so that time stands still and a scale of 1 afterwards can only come
    // from the payment. With 50 coins, 50 < 50 is false and the price is taken; with 49 the method
    // returns early and the scale stays 0.
    o.offer->IncreaseTimeAct(true);
    EXPECT_EQ(o.f.world().time().time_scale, 0);
    o.offer->BuyTime(50);
    EXPECT_EQ(o.f.save.get_int(progress::kEarnedCoins), c.paid ? 0 : c.coins);
    EXPECT_EQ(o.f.world().time().time_scale, c.paid ? 1 : 0) << c.coins << " coins";
    EXPECT_EQ(o.offer->NotEnouhCoins->active_self(), !c.paid);
    EXPECT_EQ(o.offer->increaseTime->active_self(), !c.paid) << "paying closes the offer";
    if (c.paid) {
      // The text changes because BuyTime calls the menu's UpdateCoins after the store has the new
      // amount.
      EXPECT_EQ(o.f.menu().earnedCoinsText->text(), "0") << "the menu's coin text follows";
    }
  }
}

// The cases that are not paid end at 500, so the 550 of the money case is a reward of 50. Their
// type reads back unchanged, while the paid one is reset to none and cannot be taken for pending
// again.
TEST(PendingReward, OnlyMoneyIsPaidAndOtherTypesStayPending) {
  struct Case {
    RewardType type;
    float cash;
    RewardType after;
  } cases[] = {{RewardType::isMoney, 550, RewardType::none},
               {RewardType::isItem, 500, RewardType::isItem},
               {RewardType::IsLevelUnlocked, 500, RewardType::IsLevelUnlocked}};
  for (const auto& c : cases) {
    testing::LevelFixture f;
    f.start();
    f.world.time().time_scale = 1;
    auto& o = f.world.create_object("Rewards");
    auto& rewards = o.add_component<RewardedAdManager>();
    f.frame();
    // Shared by the class and not held by this component, so it is set through the world before
    // the request.
    RewardedAdManager::shared(f.world).isAdAvailable = true;
    rewards.ShowRewardedAd(c.type);
    // The routine is started by the test itself, so the payment does not wait for a video to end.
    rewards.start_routine("GiveReward");
    f.seconds(1.1);
    EXPECT_FLOAT_EQ(f.gm->cashEarned, c.cash);
    EXPECT_EQ(rewards.rewardType, c.after);
  }
}

}  // namespace
}  // namespace game
