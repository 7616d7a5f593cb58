/*
 * Runs the menu's video offer and time offer. WatchVideo turns the popups' command strings into
 * opening, closing or asking for a video; when there is none, a notice appears and a routine takes
 * it down again. The time offer stops game time while it is open. BuyTime compares the price with
 * currentCoins, which is read from the store at start and again after a purchase, then pays
 * through the store and closes the offer.
 */
#include "game/services/purchase_coins.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/front_end/ui_steps.h"
#include "game/services/ads.h"

namespace game {

BT_REGISTER_COMPONENT(PurchaseCoins)
void PurchaseCoins::reflect(bt::ClassBuilder<PurchaseCoins>& c) {
  c.field("RewardVideoPOpup", &PurchaseCoins::RewardVideoPOpup)
      .field("VideoNotAvalible", &PurchaseCoins::VideoNotAvalible)
      .field("RewardVideoPOpup_time", &PurchaseCoins::RewardVideoPOpup_time)
      .field("increaseTime", &PurchaseCoins::increaseTime)
      .field("NotEnouhCoins", &PurchaseCoins::NotEnouhCoins)
      .field("currentCoins", &PurchaseCoins::currentCoins)
      .method("WatchVideo", &PurchaseCoins::WatchVideo)
      .method("ShowAd_LevelsUnlocked", &PurchaseCoins::ShowAd_LevelsUnlocked)
      .method("ActTime", &PurchaseCoins::ActTime)
      .method("IncreaseTimeAct", &PurchaseCoins::IncreaseTimeAct)
      .method("BuyTime", &PurchaseCoins::BuyTime)
      .method("Notavail", &PurchaseCoins::Notavail);
}

using ui::set_active;

void PurchaseCoins::start() { currentCoins = world().store().get_int(progress::kEarnedCoins, 0); }

void PurchaseCoins::WatchVideo(std::string command) {
  if (command == "showpopup") set_active(RewardVideoPOpup.get(), true);
  else if (command == "hidePopup") set_active(RewardVideoPOpup.get(), false);
  else if (command == "showad") {
    ShowAd_LevelsUnlocked();
    set_active(RewardVideoPOpup.get(), false);
  } else if (command == "showpopup_time") set_active(RewardVideoPOpup_time.get(), true);
  else if (command == "hidePopup_time" || command == "showad_time") set_active(RewardVideoPOpup_time.get(), false);
}

void PurchaseCoins::ShowAd_LevelsUnlocked() {
  // True means that a video was shown, not that it was watched to the end. The unlock is therefore
  // not granted here but comes through the ad manager.
  if (ads::show_rewarded_video(world(), ads::kRewardedVideo)) {
    set_active(RewardVideoPOpup.get(), false);
    return;
  }
  set_active(VideoNotAvalible.get(), true);
  set_active(RewardVideoPOpup.get(), false);
  // Started by name, so the string must match the name registered in reflect().
  start_routine("Notavail");
}

bt::Routine PurchaseCoins::Notavail() {
  co_await bt::wait_seconds(kNoticeSeconds);
  set_active(VideoNotAvalible.get(), false);
}

// Unlike IncreaseTimeAct, this leaves the time scale alone.
void PurchaseCoins::ActTime(bool ac) { set_active(increaseTime.get(), ac); }

// Closing sets the scale to 1, whatever it was before the offer opened.
void PurchaseCoins::IncreaseTimeAct(bool ac) {
  set_active(increaseTime.get(), ac);
  world().time().time_scale = ac ? 0 : 1;
}

void PurchaseCoins::BuyTime(int c) {
  // Having exactly the price is enough: 50 coins buy at 50 and leave 0, while 49 bring up the
  // notice. That path returns with the offer still open and time still stopped.
  if (currentCoins < c) {
    set_active(NotEnouhCoins.get(), true);
    return;
  }
  bt::KeyValueStore& store = world().store();
  store.transaction([&] {
    // Widened to 64 bits before the sign changes, because negating the lowest int would overflow.
    store.set_int(progress::kEarnedCoins, progress::add_coins(store.get_int(progress::kEarnedCoins), -std::int64_t{c}));
  });
  // Read back and not computed here, so that the copy matches whatever add_coins let into the
  // store.
  currentCoins = store.get_int(progress::kEarnedCoins, 0);
  if (auto* menu = world().find_component<MainMenuController>()) menu->UpdateCoins();
  IncreaseTimeAct(false);
}

}  // namespace game
