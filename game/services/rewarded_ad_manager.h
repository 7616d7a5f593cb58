#pragma once
// A pending rewarded-video reward and its timed cash payout in a level.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class GameManager;

enum class RewardType { none = 0, isMoney = 1, isItem = 2, IsLevelUnlocked = 3 };

class RewardedAdManager : public bt::Component {
  BT_COMPONENT(RewardedAdManager, bt::Component)
 public:
  // Class-wide: one copy per run.
  struct Shared {
    bool isAdAvailable = false;  // a watched video may be paid out
  };
  static Shared& shared(bt::World& world);

  static constexpr float kCashReward = 50;

  RewardType rewardType = RewardType::none;
  bt::Ref<GameManager> gm;

  void ShowRewardedAd(RewardType type);
  bt::Routine GiveReward();
  void start() override;
};

}  // namespace game
