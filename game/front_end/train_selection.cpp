// The train selection screen of the menu: browsing the three preview trains, buying one with
// earned coins, and storing the last owned train displayed as the selected one.

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/car_camera_follow.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/front_end/ui_steps.h"
#include "game/train/move_all_direction.h"

namespace game {

using ui::set_active;

bt::SceneObject* MainMenuController::train(int number) const {
  if (number < 1 || number > static_cast<int>(trainObj.size())) return nullptr;
  return trainObj[number - 1].get();
}

// Brings the screen in line with Train_No: preview, drive-in, buy button, start button and stored
// selection. It does not hide the train shown before, so Next and Left do that before they change
// the number.
void MainMenuController::DisplaySelectedTrain() {
  bt::KeyValueStore& store = world().store();
  bt::SceneObject* shown = train(Train_No);
  set_active(shown, true);
  // BuyTrain sets trainISselected before it redisplays, so the train just bought stays where it
  // stands instead of driving in again.
  if (!trainISselected && shown)
    if (auto* mover = shown->get_component<moveAllDirection>()) mover->StartTrain();
  bt::SceneObject* buy = Train_No >= 1 && Train_No <= static_cast<int>(buybuttons.size()) ? buybuttons[Train_No - 1].get() : nullptr;
  // A missing key reads as 1, locked. That branch leaves kSelectedTrain alone, so the last owned
  // train stays selected while a locked one is on view.
  if (store.get_int(progress::bullet_trains_key(Train_No), 1) == 1) {
    set_active(buy, true);
    ui::set_interactable(go_Start.get(), false);
  } else {
    set_active(buy, false);
    ui::set_interactable(go_Start.get(), true);
    store.set_int(progress::kSelectedTrain, Train_No);
  }
  // With no key stored, train 1 has just taken the locked branch, so its buy button is hidden
  // again here and the block below turns the start button back on. That block tests whether train
  // 1 is visible, not the number: if train 1 were still active while train 2 is displayed, a
  // locked train 2 would be stored as selected.
  if (!buybuttons.empty()) set_active(buybuttons[0].get(), false);
  // Train 1 is free: it is selectable without its key ever being written.
  if (bt::SceneObject* first = train(1); first && first->active_in_hierarchy()) {
    ui::set_interactable(go_Start.get(), true);
    store.set_int(progress::kSelectedTrain, Train_No);
  }
}

namespace {
void stop_source(bt::AudioSource* source) {
  if (source) source->stop();
}

void follow(bt::SceneObject* camera, bt::SceneObject* target) {
  if (!camera) return;
  if (auto* f = camera->get_component<bt::CarCameraFollow>()) f->target = target;
}
}  // namespace

// The arrow test uses the number before the step: at 2 the move ends on train 3, so the right
// arrow goes. At 3 nothing moves and the same train is displayed again.
void MainMenuController::Next() {
  stop_source(horn.get());
  stop_source(speedlow.get());
  if (auto* own = get_component<bt::AudioSource>()) own->play();
  if (Train_No > 1) set_active(RightObj.get(), false);
  // Clears every buy button within both lists; the redisplay then brings back at most the one for
  // the current train.
  for (std::size_t i = 0; i < trainObj.size() && i < buybuttons.size(); ++i) set_active(buybuttons[i].get(), false);
  if (Train_No <= 2) {
    // Must come before the increment, while Train_No still names the old train.
    set_active(train(Train_No), false);
    set_active(LeftObj.get(), true);
    ++Train_No;
    follow(Camera_train.get(), train(Train_No));
  }
  DisplaySelectedTrain();
}

void MainMenuController::Left() {
  stop_source(horn.get());
  stop_source(speedlow.get());
  if (auto* own = get_component<bt::AudioSource>()) own->play();
  // Mirrors Next: from 2 the step ends on train 1, where the left arrow has nowhere to go.
  if (Train_No <= 2) set_active(LeftObj.get(), false);
  for (std::size_t i = 0; i < trainObj.size() && i < buybuttons.size(); ++i) set_active(buybuttons[i].get(), false);
  if (Train_No > 1) {
    set_active(train(Train_No), false);
    set_active(RightObj.get(), true);
    --Train_No;
    follow(Camera_train.get(), train(Train_No));
  }
  DisplaySelectedTrain();
}

// Buys the train on display, with the price passed in by the caller. This first look at the
// balance picks the message; buy_train checks again inside its transaction.
void MainMenuController::BuyTrain(int val) {
  bt::KeyValueStore& store = world().store();
  EarnedCoins = store.get_int(progress::kEarnedCoins);
  if (auto* own = get_component<bt::AudioSource>()) own->play();
  if (EarnedCoins < val) {
    set_active(NotEnoughCoins.get(), true);
    world().trace().record("shop", "train " + std::to_string(Train_No) + " costs " + std::to_string(val) +
                                       ", the balance is " + std::to_string(EarnedCoins) + ": not enough coins");
    return;
  }
  trainISselected = true;
  progress::buy_train(store, Train_No, val);
  // Runs after the purchase is saved, because it reads the train's key: 0 now hides the buy
  // button, enables start and stores the train as selected.
  DisplaySelectedTrain();
  EarnedCoins = store.get_int(progress::kEarnedCoins, 0);
  show_coins();
  world().trace().record("shop", "train " + std::to_string(Train_No) + " bought for " + std::to_string(val) +
                                     ", the balance is " + std::to_string(EarnedCoins));
  set_active(congratulationPnl.get(), true);
}

void MainMenuController::UpdateCoins() {
  ui::set_text(earnedCoinsText.get(), std::to_string(world().store().get_int(progress::kEarnedCoins)));
}

}  // namespace game
