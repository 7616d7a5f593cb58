/*
 * Runs the main menu: start loads the stored progress and picks an opening from the shared start
 * flags, and the buttons then start routines that move between the main panel, train selection and
 * level selection. A move covers its panel changes with the fade panel, and the longer ones also
 * with the loading overlay. The loading bar runs beside them: a routine switches it on with
 * start_bar and fixed_update fills it from load_fill. The flags live in the world's state, so they
 * outlast this component when scenes change.
 */
#include "game/front_end/main_menu_controller.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "game/front_end/hint_loading.h"
#include "game/front_end/play_ui_anim.h"
#include "game/front_end/progress_keys.h"
#include "game/front_end/ui_steps.h"

namespace game {

BT_REGISTER_COMPONENT(MainMenuController)
void MainMenuController::reflect(bt::ClassBuilder<MainMenuController>& c) {
  using M = MainMenuController;
  // Routines are started by these strings, such as "MMToTS" in PlayButton, so a string changed
  // here must change at its start_routine call too.
  c.field("LevelsUnlocked", &M::LevelsUnlocked)
      .field("mainPanelCoinTxt", &M::mainPanelCoinTxt)
      .field("Button_Sound", &M::Button_Sound)
      .field("horn", &M::horn)
      .field("speedlow", &M::speedlow)
      .field("waypointEnd", &M::waypointEnd)
      .field("MMItems", &M::MMItems)
      .field("MMPanel", &M::MMPanel)
      .field("LSItems", &M::LSItems)
      .field("LSPanel", &M::LSPanel)
      .field("FadePanel", &M::FadePanel)
      .field("allLevels", &M::allLevels)
      .field("loading", &M::loading)
      .field("QZ_Splash", &M::QZ_Splash)
      .field("trainSelection", &M::trainSelection)
      .field("trainObj", &M::trainObj)
      .field("buybuttons", &M::buybuttons)
      .field("Train_No", &M::Train_No)
      .field("trainISselected", &M::trainISselected)
      .field("go_Start", &M::go_Start)
      .field("NotEnoughCoins", &M::NotEnoughCoins)
      .field("EarnedCoins", &M::EarnedCoins)
      .field("earnedCoinsText", &M::earnedCoinsText)
      .field("LeftObj", &M::LeftObj)
      .field("RightObj", &M::RightObj)
      .field("allTrainObj", &M::allTrainObj)
      .field("Camera_train", &M::Camera_train)
      .field("congratulationPnl", &M::congratulationPnl)
      .field("SettingsPanel", &M::SettingsPanel)
      .field("lowQ", &M::lowQ)
      .field("highQ", &M::highQ)
      .field("graphicsQuality", &M::graphicsQuality)
      .field("_inter_mm", &M::_inter_mm)
      .field("_inter_loading", &M::_inter_loading)
      .field("loadingBARmain", &M::loadingBARmain)
      .field("loadingbar", &M::loadingbar)
      .field("isBar", &M::isBar)
      .field("load_fill", &M::load_fill)
      .field("fill_Value", &M::fill_Value)
      .field("enjoyingPanel", &M::enjoyingPanel)
      .field("star_Img", &M::star_Img)
      .field("thankuPanel", &M::thankuPanel)
      .field("feedpanel", &M::feedpanel)
      .field("enjoyPanelno", &M::enjoyPanelno)
      .method("PlayButton", &M::PlayButton)
      .method("PlayButtonTrainSelec", &M::PlayButtonTrainSelec)
      .method("BackToMM", &M::BackToMM)
      .method("LSBackToTS", &M::LSBackToTS)
      .method("Direct_MM", &M::Direct_MM)
      .method("MainCall", &M::MainCall)
      .method("MMToTS", &M::MMToTS)
      .method("MMToLS", &M::MMToLS)
      .method("LSToMM", &M::LSToMM)
      .method("LSToTS", &M::LSToTS)
      .method("direct_mm", &M::direct_mm)
      .method("DisplaySelectedTrain", &M::DisplaySelectedTrain)
      .method("Next", &M::Next)
      .method("Left", &M::Left)
      .method("BuyTrain", &M::BuyTrain)
      .method("UpdateCoins", &M::UpdateCoins)
      .method("LoadLevel", &M::LoadLevel)
      .method("LoadingLevel", &M::LoadingLevel)
      .method("CallConsoliAd", &M::CallConsoliAd)
      .method("RewardComplete", &M::RewardComplete)
      .method("Settings", &M::Settings)
      .method("HighQ", &M::HighQ)
      .method("LowQ", &M::LowQ)
      .method("Rate", &M::Rate)
      .method("Star_Rate_Work", &M::Star_Rate_Work)
      .method("waitthannku", &M::waitthannku)
      .method("waitfeedpanel", &M::waitfeedpanel)
      .method("RatingSTar", &M::RatingSTar)
      .method("notNowRating", &M::notNowRating)
      .method("More", &M::More)
      .method("PrivacyPolicy", &M::PrivacyPolicy)
      .method("exit", &M::exit);
}

MainMenuController::Shared& MainMenuController::shared(bt::World& world) { return world.state<Shared>(); }

using ui::set_active;

void MainMenuController::toggle(bt::SceneObject* panel) { ui::toggle(panel); }

void MainMenuController::play_button_sound() {
  if (auto* a = get_component<bt::AudioSource>()) a->play_one_shot(Button_Sound);
}

void MainMenuController::set_bar_fill(float amount) {
  if (loadingbar) loadingbar->set_fill_amount(amount);
}

// The hints rotate while the overlay is up: deactivating it ends them.
void MainMenuController::show_loading_overlay() {
  if (!loading) return;
  // Taken before activation, so that a call while the overlay is already up doesn't start a second
  // chain of hints beside the running one.
  bool was_active = loading->active_self();
  loading->set_active(true);
  if (!was_active)
    if (auto* hints = loading->get_component<hintLoading>()) hints->start_routine("ShowHints");
}

void MainMenuController::show_coins() {
  ui::set_text(earnedCoinsText.get(), std::to_string(EarnedCoins));
  ui::set_text(mainPanelCoinTxt.get(), std::to_string(EarnedCoins));
}

// A stored count outside the list (0, or more than there are buttons) is held to the list:
// level 1 is always playable, and no index goes past the last button.
void MainMenuController::enable_unlocked_levels() {
  // With ten buttons, a stored 0 gives 1, 3 stays 3 and 99 gives 10.
  int n = std::clamp(LevelsUnlocked, 1, static_cast<int>(allLevels.size()));
  for (int i = 0; i < n; ++i) ui::set_interactable(allLevels[i].get(), true);
}

// Resets the pair to its resting state: _inter_mm off, _inter_loading on. LoadLevel swaps them
// when a level is chosen, and the moves to the selections and direct_mm set them back.
void MainMenuController::on_enable() {
  set_active(_inter_mm.get(), false);
  set_active(_inter_loading.get(), true);
}

void MainMenuController::start() {
  if (auto* render = world().system<bt::RenderSystem>()) render->screen().set_resolution(1280, 720, true);
  world().time().time_scale = 1;
  bt::KeyValueStore& store = world().store();
  EarnedCoins = store.get_int(progress::kEarnedCoins, 0);
  show_coins();
  LevelsUnlocked = store.get_int(progress::kLevelsUnlocked, 1);
  // A snapshot for the rating prompt: RewardComplete raises LevelsUnlocked but not this, so a
  // level unlocked by a video doesn't change whether the prompt is due on this visit.
  enjoyPanelno = LevelsUnlocked;
  graphicsQuality = store.get_int(progress::kGraphics, 1);
  // A stored value other than 0 or 1 applies neither setting.
  if (graphicsQuality == 0) LowQ();
  else if (graphicsQuality == 1) HighQ();

  const Shared& flags = shared(world());
  if (!flags.showmainmenudirect && !flags.selectionshow) {
    MainCall();
    toggle(FadePanel.get());
  } else if (flags.showmainmenudirect && !flags.selectionshow) {
    // Its first step hides the overlay that loading::start put up for this entry.
    start_routine("direct_mm");
  } else if (flags.selectionshow && !flags.showmainmenudirect) {
    // loading::start has already set up the train selection for this entry, so just the fade is
    // left to do.
    toggle(FadePanel.get());
  }
  enable_unlocked_levels();
}

// Leaves load_fill as it is: a bar that must begin empty needs it zeroed first, as LoadingLevel
// does. Clearing the quarter count lets a new run record its progress again.
void MainMenuController::start_bar(float fill_rate) {
  isBar = true;
  fill_Value = fill_rate;
  bar_quarters_shown_ = 0;
}

// The loading bar fills with the physics steps, so it stands still at time scale 0.
void MainMenuController::fixed_update() {
  if (!isBar) return;
  // At a rate of 0.35 the bar is full after about 2.9 s. load_fill itself keeps growing past 1
  // until isBar is cleared; the clamp applies to the shown amount.
  load_fill += bt::Time::fixed_delta() * fill_Value;
  const float fill = std::clamp(load_fill, 0.0f, 1.0f);
  set_bar_fill(fill);
  // The small addend makes up for float rounding: a sum of 0.24999 gives 0.99996 + 0.0001, which
  // truncates to quarter 1 and not 0.
  const int quarters = static_cast<int>(fill * 4 + 1e-4f);
  // Records a quarter when it is first reached, not on each physics step, so 100% is recorded once
  // per run.
  if (quarters > bar_quarters_shown_) {
    bar_quarters_shown_ = quarters;
    world().trace().record("loading", "loading bar at " + std::to_string(quarters * 25) + "%", {{"fill", fill}});
  }
}

// ---- Screen moves -------------------------------------------------------------------------

void MainMenuController::MainCall() {
  // Schedules each item's animation after that item's own delay, so the items can come in one
  // after another.
  for (auto& item : MMItems)
    if (item)
      if (auto* anim = item->get_component<PlayUIAnim>()) anim->invoke("PlayAnim", anim->delay);
}

void MainMenuController::PlayButton() {
  play_button_sound();
  start_routine("MMToTS");
}

void MainMenuController::PlayButtonTrainSelec() {
  play_button_sound();
  start_routine("MMToLS");
}

void MainMenuController::BackToMM() {
  play_button_sound();
  start_routine("LSToMM");
}

void MainMenuController::LSBackToTS() {
  play_button_sound();
  start_routine("LSToTS");
}

// Differs from direct_mm in case alone: this is the plain method, which starts the routine of that
// name.
void MainMenuController::Direct_MM() { start_routine("direct_mm"); }

// Main menu to train selection in 5 s: 1 s of fade, 3 s behind the overlay with the bar filling, 1
// s of fade again, then the swap of screens.
bt::Routine MainMenuController::MMToTS() {
  MainCall();
  toggle(FadePanel.get());
  co_await bt::wait_seconds(1);
  toggle(FadePanel.get());
  show_loading_overlay();
  set_active(loadingBARmain.get(), true);
  start_bar(kTrainSelectionFill);
  // Hidden only now that the overlay is up, so the panel isn't seen to vanish.
  set_active(MMPanel.get(), false);
  co_await bt::wait_seconds(3);
  toggle(FadePanel.get());
  co_await bt::wait_seconds(1);
  set_active(trainSelection.get(), true);
  set_active(loading.get(), false);
  // Stops fixed_update before the image is emptied, or the next physics step would fill it again
  // from load_fill. load_fill keeps its value here; LSToMM zeroes it on the way back.
  isBar = false;
  set_bar_fill(0);
  set_active(allTrainObj.get(), true);
  set_active(loadingBARmain.get(), false);
  DisplaySelectedTrain();
  set_active(_inter_mm.get(), false);
  set_active(_inter_loading.get(), true);
  toggle(FadePanel.get());
  co_await bt::wait_seconds(10);
}

// Started from the train selection's play button, not from the main panel, so it is the trains and
// their screen that it hides. Same 1 + 3 + 1 s as MMToTS, but it doesn't start the bar.
bt::Routine MainMenuController::MMToLS() {
  MainCall();
  toggle(FadePanel.get());
  co_await bt::wait_seconds(1);
  toggle(FadePanel.get());
  DisplaySelectedTrain();
  show_loading_overlay();
  set_active(allTrainObj.get(), false);
  set_active(trainSelection.get(), false);
  // Decided while the overlay is up, so the prompt appears during the wait and not over the level
  // list.
  if (rating_prompt_due()) set_active(enjoyingPanel.get(), true);
  co_await bt::wait_seconds(3);
  toggle(FadePanel.get());
  co_await bt::wait_seconds(1);
  set_active(LSPanel.get(), true);
  set_active(loading.get(), false);
  set_active(_inter_mm.get(), false);
  set_active(_inter_loading.get(), true);
  toggle(FadePanel.get());
}

// Every fourth unlocked level, on the way back from a level, until the rating flow has ended.
// "Rate" is read with default 0 here: only the end of the rating flow writes it (as 1), so a
// player who has not rated yet is one without the key.
bool MainMenuController::rating_prompt_due() const {
  // Counts of 4 and 8 qualify, 6 doesn't. 0 % 4 is also 0, so a count of 0 needs its own test.
  return enjoyPanelno != 0 && enjoyPanelno % 4 == 0 && world().store().get_int(progress::kRate, 0) != 1 &&
         shared(world()).selectionshow;
}

// Back from the level list to the trains in 2 s, behind the fade alone. load_fill is zeroed as
// well as the image, so the next bar doesn't start from the old fill.
bt::Routine MainMenuController::LSToTS() {
  load_fill = 0;
  set_bar_fill(0);
  toggle(FadePanel.get());
  co_await bt::wait_seconds(1);
  set_active(allTrainObj.get(), true);
  set_active(LSPanel.get(), false);
  co_await bt::wait_seconds(1);
  DisplaySelectedTrain();
  set_active(trainSelection.get(), true);
  toggle(FadePanel.get());
}

// Leaves the train selection for the main panel; the level list isn't touched. Zeroing load_fill
// here lets the bar of the next MMToTS start empty.
bt::Routine MainMenuController::LSToMM() {
  toggle(FadePanel.get());
  co_await bt::wait_seconds(1);
  load_fill = 0;
  set_bar_fill(0);
  set_active(trainSelection.get(), false);
  set_active(allTrainObj.get(), false);
  set_active(MMPanel.get(), true);
  // Called once the panel is active again, so that its items animate in as they did at start.
  MainCall();
  toggle(FadePanel.get());
}

bt::Routine MainMenuController::direct_mm() {
  MainCall();
  set_active(loading.get(), false);
  toggle(FadePanel.get());
  co_await bt::wait_seconds(2);
  set_active(_inter_mm.get(), false);
  set_active(_inter_loading.get(), true);
  set_active(MMPanel.get(), true);
  // Cleared so that the direct entry serves one visit: when the menu scene next starts,
  // selectionshow decides, unless a level has set this flag again.
  shared(world()).showmainmenudirect = false;
}

}  // namespace game
