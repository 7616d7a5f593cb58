// The level selection screen of the menu: choosing a level (stored, announced, loaded behind
// the loading bar) and the level unlocked by a watched rewarded video.

#include "engine/core/world.h"
#include "game/front_end/analytics_events.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/front_end/ui_steps.h"
#include "game/services/ads.h"

namespace game {

using ui::set_active;

void MainMenuController::LoadLevel(int levelno) {
  world().store().set_int(progress::kCurrLevel, levelno);
  shared(world()).currentLevel = levelno;
  start_routine("LoadingLevel", levelno);
  set_active(_inter_mm.get(), true);
  set_active(_inter_loading.get(), false);
  analytics::send_level_progression(world(), "Started");
}

bt::Routine MainMenuController::LoadingLevel(int levelno) {
  toggle(FadePanel.get());
  co_await bt::wait_seconds(1);
  load_fill = 0;
  set_bar_fill(0);
  start_routine("CallConsoliAd", ads::kLevelLoading);
  toggle(FadePanel.get());
  set_active(LSPanel.get(), false);
  set_active(MMPanel.get(), false);
  show_loading_overlay();
  set_active(loadingBARmain.get(), true);
  start_bar(kLevelLoadingFill);
  co_await bt::wait_seconds(4);
  world().load_scene(levelno);
}

bt::Routine MainMenuController::CallConsoliAd(int index) {
  ads::show_interstitial(world(), index);
  co_await bt::wait_seconds(0);
}

void MainMenuController::RewardComplete() {
  if (LevelsUnlocked >= static_cast<int>(allLevels.size())) return;
  bt::KeyValueStore& store = world().store();
  // Against the count as stored: another copy of the game may have unlocked one meanwhile.
  store.transaction([&] {
    store.set_int(progress::kLevelsUnlocked, store.get_int(progress::kLevelsUnlocked, 1) + 1);
  });
  LevelsUnlocked = store.get_int(progress::kLevelsUnlocked, 1);
  enable_unlocked_levels();
  analytics::send_named_event(world(), "ShowReward:RewardGive :RewardComplete");
}

}  // namespace game
