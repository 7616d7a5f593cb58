/*
 * ShowRewardedAd records which reward is owed, and GiveReward later pays it from two conditions:
 * this component's rewardType and the isAdAvailable flag kept in world state.
 */
#include "game/services/rewarded_ad_manager.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/level/game_manager.h"

BT_ENUM_NAMES(game::RewardType, {"none", 0}, {"isMoney", 1}, {"isItem", 2}, {"IsLevelUnlocked", 3})

namespace game {

BT_REGISTER_COMPONENT(RewardedAdManager)
void RewardedAdManager::reflect(bt::ClassBuilder<RewardedAdManager>& c) {
  c.field("rewardType", &RewardedAdManager::rewardType)
      .field("gm", &RewardedAdManager::gm)
      .method("GiveReward", &RewardedAdManager::GiveReward);
}

RewardedAdManager::Shared& RewardedAdManager::shared(bt::World& world) { return world.state<Shared>(); }

void RewardedAdManager::start() {
  if (world().find("GameManager")) gm = GameManager::find(world());
}

void RewardedAdManager::ShowRewardedAd(RewardType type) { rewardType = type; }

bt::Routine RewardedAdManager::GiveReward() {
  co_await bt::wait_seconds(1);
  Shared& s = shared(world());
  // Both conditions are read after the one-second wait, so a change made during it counts. Types
  // other than isMoney pay nothing and leave both values as they were.
  if (s.isAdAvailable && rewardType == RewardType::isMoney) {
    if (gm) gm->AddCash(kCashReward);
    rewardType = RewardType::none;
    s.isAdAvailable = false;
  }
}

}  // namespace game
