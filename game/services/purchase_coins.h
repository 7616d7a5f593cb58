#pragma once
// The rewarded-video offer in the menu (a watched video unlocks one more level, through the ad
// manager and the menu controller) and the time offer, paid with earned coins.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class PurchaseCoins : public bt::Component {
  BT_COMPONENT(PurchaseCoins, bt::Component)
 public:
  bt::Ref<bt::SceneObject> RewardVideoPOpup;
  bt::Ref<bt::SceneObject> VideoNotAvalible;
  bt::Ref<bt::SceneObject> RewardVideoPOpup_time;
  bt::Ref<bt::SceneObject> increaseTime;
  bt::Ref<bt::SceneObject> NotEnouhCoins;
  int currentCoins = 0;

  static constexpr double kNoticeSeconds = 1;

  // The popups' command entry: "showpopup", "hidePopup", "showad", "showpopup_time",
  // "hidePopup_time", "showad_time"; anything else does nothing.
  void WatchVideo(std::string command);
  void ShowAd_LevelsUnlocked();
  void ActTime(bool ac);
  void IncreaseTimeAct(bool ac);
  void BuyTime(int c);

  void start() override;

 private:
  bt::Routine Notavail();
};

}  // namespace game
