/*
 * Runs the level's screen from the opening title to the scene load that leaves the level. Starting
 * freezes game time and launches the intro, pausing and level end swap panels and ask for ads, and
 * the leaving methods load a scene directly or through a fading routine. The intro waits on game
 * time and so stands still at time scale 0, while the leaving routines wait in real time and work
 * from a frozen level. State that has to reach the next scene is kept per World and is set before
 * the load is requested.
 */
#include "game/level/ui_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/front_end/analytics_events.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/level/game_manager.h"
#include "game/sequences/cut_scene_manager.h"
#include "game/services/ads.h"
#include "game/train/train_collision.h"
#include "game/train/train_engine.h"

namespace game {

BT_REGISTER_COMPONENT(UIController)
void UIController::reflect(bt::ClassBuilder<UIController>& c) {
  // Routines are started by these strings, so a rename here has to be matched in the start_routine
  // calls below.
  c.field("gm", &UIController::gm)
      .field("controls", &UIController::controls)
      .field("InGameUI", &UIController::InGameUI)
      .field("vehicleControls", &UIController::vehicleControls)
      .field("steerUI_Car", &UIController::steerUI_Car)
      .field("buttonUI_Car", &UIController::buttonUI_Car)
      .field("LevelCompletePanel", &UIController::LevelCompletePanel)
      .field("LevelFailedPanel", &UIController::LevelFailedPanel)
      .field("PausePanel", &UIController::PausePanel)
      .field("FadePanel", &UIController::FadePanel)
      .field("loading", &UIController::loading)
      .field("levelTitle", &UIController::levelTitle)
      .field("Tutorial_Intro_Panel", &UIController::Tutorial_Intro_Panel)
      .field("blockedAreaText", &UIController::blockedAreaText)
      .field("cash_text_UI", &UIController::cash_text_UI)
      .field("people_text_UI", &UIController::people_text_UI)
      .field("lockPick_Count_UI", &UIController::lockPick_Count_UI)
      .field("throw_Count_UI", &UIController::throw_Count_UI)
      .field("gunAmmo_Count_UI", &UIController::gunAmmo_Count_UI)
      .field("EnterCarDoor_UI", &UIController::EnterCarDoor_UI)
      .field("ExitCarDoor_UI", &UIController::ExitCarDoor_UI)
      .field("LockPick_UI", &UIController::LockPick_UI)
      .field("InventoryPanel", &UIController::InventoryPanel)
      .field("Detail_Section", &UIController::Detail_Section)
      .field("noWeaponImage", &UIController::noWeaponImage)
      .field("buttonPress", &UIController::buttonPress)
      .method("StartingShashka", &UIController::StartingShashka)
      .method("PauseGame", &UIController::PauseGame)
      .method("ResumeGame", &UIController::ResumeGame)
      .method("LevelComplete", &UIController::LevelComplete)
      .method("LevelFailed", &UIController::LevelFailed)
      .method("LoadNextLevel", &UIController::LoadNextLevel)
      .method("Loading", &UIController::Loading)
      .method("GameFinishLoading", &UIController::GameFinishLoading)
      .method("Restart", &UIController::Restart)
      .method("GoToMainMenu", &UIController::GoToMainMenu)
      .method("ChangeDriveInput", &UIController::ChangeDriveInput)
      .method("CloseAllDetailPanels", &UIController::CloseAllDetailPanels)
      .method("CallConsoliAd", &UIController::CallConsoliAd);
}

namespace {
// A null object is skipped, so callers can pass references that a level leaves unset.
void set_active(bt::SceneObject* o, bool active) {
  if (o) o->set_active(active);
}

void play_source(bt::SceneObject* o) {
  if (!o) return;
  if (auto* a = o->get_component<bt::AudioSource>()) a->play();
}

// The cut-scene manager on the game manager's object, when the level has one.
CutSceneManager_New* cut_scene_manager(GameManager* gm) {
  return gm ? gm->get_component<CutSceneManager_New>() : nullptr;
}

// False when there is no game manager, no cut-scene manager on it, or its hasCutscene flag is off.
bool has_cut_scene(GameManager* gm) {
  CutSceneManager_New* m = cut_scene_manager(gm);
  return m && m->hasCutscene;
}
}  // namespace

// Flips the panel's animation instead of setting a given state, so the number of calls matters:
// the intro toggles the title once to bring it in and once more to take it out.
void UIController::toggle(bt::SceneObject* panel) {
  if (!panel) return;
  if (auto* p = panel->get_component<bt::PanelAnimation>()) p->toggle();
}

// The clip plays through the AudioSource on this controller's own object; without one the click is
// silent.
void UIController::play_click() {
  if (auto* a = get_component<bt::AudioSource>()) a->play_one_shot(buttonPress);
}

UIController::Shared& UIController::shared(bt::World& world) { return world.state<Shared>(); }

// The camera is looked up by name on each call, and a level without a "CarCamera" or a listener on
// it is left as it is.
void UIController::set_car_camera_listener(bool enabled) {
  if (bt::SceneObject* cam = world().find("CarCamera"))
    if (auto* l = cam->get_component<bt::AudioListener>()) l->set_enabled(enabled);
}

void UIController::start() {
  // With game time at 0 the intro gets only as far as its first wait, until other code sets the
  // time scale back.
  world().time().time_scale = 0;
  world().store().set_int(progress::kGPToLS, 0);
  // Must come before start_routine, because the intro reads gm in its first line to choose its
  // branch.
  gm = GameManager::find(world());
  // The flag outlives scene loads, so it is reset here; otherwise a level would begin with the
  // input chosen in the previous one.
  shared(world()).isSteering = true;
  start_routine("StartingShashka");
  if (auto* ui = world().system<bt::UiSystem>()) ui->set_cursor_visible(true);
}

bt::Routine UIController::StartingShashka() {
  // Read once before the waits, so the branch taken does not depend on changes made while the
  // title is showing.
  bool cut_scene = has_cut_scene(gm.get());
  toggle(levelTitle.get());
  co_await bt::wait_seconds(2.5);
  // Without a cut scene, the title is toggled again at 2.5 s of game time, and the fade and the
  // tutorial panel follow together at 5 s.
  if (!cut_scene) {
    toggle(levelTitle.get());
    play_source(levelTitle.get());
    co_await bt::wait_seconds(2.5);
    toggle(FadePanel.get());
    if (gm && gm->player_Cam) {
      // Only the third-person component is switched off; the Camera beside it is switched on, so
      // the player view still renders.
      if (auto* tp = gm->player_Cam->get_component<bt::vThirdPersonCamera>()) tp->set_enabled(false);
      if (auto* cam = gm->player_Cam->get_component<bt::Camera>()) cam->set_enabled(true);
    }
    toggle(Tutorial_Intro_Panel.get());
    if (auto* e = gm ? gm->active_engine() : nullptr) e->StopTheTrainInstance();
    if (bt::SceneObject* props = world().find("CutScenes_Samaan")) props->set_active(false);
  } else {
    play_source(levelTitle.get());
    toggle(levelTitle.get());
    co_await bt::wait_seconds(2.5);
    toggle(FadePanel.get());
    // Fetched again after the waits instead of being kept across them, so a manager that has gone
    // by then gives null and is skipped.
    if (CutSceneManager_New* m = cut_scene_manager(gm.get())) m->StartCutScenes(0);
  }
}

void UIController::PauseGame() {
  set_active(controls.get(), false);
  world().time().time_scale = 0;
  if (gm) {
    gm->PauseGame(0);
    gm->TrainSoundOff();  // the horn and brake sounds with the rolling one
  }
  set_car_camera_listener(false);
  play_click();
  set_active(PausePanel.get(), true);
  ads::show_interstitial(world(), ads::kPause);
  // The routine runs up to its first wait inside this call, so its ad request is made at once even
  // though the time scale is already 0.
  start_routine("CallConsoliAd", ads::kPause);
}

void UIController::ResumeGame() {
  set_active(controls.get(), true);
  world().time().time_scale = 1;
  if (gm) gm->PauseGame(1);
  // Only the rolling sound is started again here; the horn and brake sounds that pausing silenced
  // stay off.
  if (auto* e = gm ? gm->active_engine() : nullptr) play_source(e->_go_ChukakcukSound.get());
  set_car_camera_listener(true);
  play_click();
  set_active(PausePanel.get(), false);
}

void UIController::LevelComplete() {
  set_active(InGameUI.get(), false);
  set_active(vehicleControls.get(), false);
  set_active(LevelCompletePanel.get(), true);
  ads::show_interstitial(world(), ads::kLevelComplete);
  // The scene index serves as the level number: finishing scene 3 with 3 unlocked raises the count
  // to 4, while finishing scene 2 with 7 unlocked leaves it at 7.
  progress::record_level_complete(world().store(), world().loaded_scene_index());
  analytics::send_level_progression(world(), "Completed");
}

// Writes no progress and leaves the time scale alone, so stopping the game is up to the caller.
void UIController::LevelFailed() {
  set_active(InGameUI.get(), false);
  set_active(vehicleControls.get(), false);
  ads::show_interstitial(world(), ads::kLevelFailed);
  set_active(LevelFailedPanel.get(), true);
  analytics::send_level_progression(world(), "Failed");
}

void UIController::LoadNextLevel() {
  play_click();
  TrainCollision::shared(world()).oneTime = false;
  // Both routines end in scene 0. Scene 10 takes the longer one, which leaves the menu flags as
  // they were, while Loading sets them.
  if (world().loaded_scene_index() == 10) start_routine("GameFinishLoading");
  else start_routine("Loading");
  analytics::send_level_progression(world(), "Next");
}

void UIController::fade_in_real_time() {
  if (FadePanel)
    if (auto* p = FadePanel->get_component<bt::PanelAnimation>()) {
      // Leaving can begin at time scale 0, where a fade on game time would not move. Its 1 s
      // duration matches the 1 s real-time wait in both leaving routines, so change them together.
      p->set_real_time(true);
      p->set_duration(1);
    }
  toggle(FadePanel.get());
}

bt::Routine UIController::Loading() {
  fade_in_real_time();
  co_await bt::wait_real_seconds(1);
  toggle(FadePanel.get());
  set_active(loading.get(), true);
  // Set before the load, so that the menu in scene 0 finds them and opens on the selection instead
  // of the main menu.
  MainMenuController::shared(world()).selectionshow = true;
  MainMenuController::shared(world()).showmainmenudirect = false;
  co_await bt::wait_real_seconds(0);
  world().load_scene(0);
}

bt::Routine UIController::GameFinishLoading() {
  fade_in_real_time();
  co_await bt::wait_real_seconds(1);
  toggle(FadePanel.get());
  set_active(loading.get(), true);
  // Together with the 1 s fade this puts the load 9 s after the button press.
  co_await bt::wait_real_seconds(8);
  world().load_scene(0);
}

// Reloads the current scene without the fade or the loading panel that LoadNextLevel goes through.
void UIController::Restart() {
  TrainCollision::shared(world()).oneTime = false;
  play_click();
  world().load_scene(world().loaded_scene_index());
  analytics::send_level_progression(world(), "Restart");
}

void UIController::GoToMainMenu() {
  play_click();
  // The two flags get the opposite values to those in Loading, though both paths load scene 0.
  MainMenuController::shared(world()).selectionshow = false;
  TrainCollision::shared(world()).oneTime = false;
  MainMenuController::shared(world()).showmainmenudirect = true;
  world().load_scene(0);
}

void UIController::ChangeDriveInput() {
  // A reference, so the flip is written to the shared state. The first call after start turns true
  // into false, hiding the wheel and showing the buttons.
  bool& isSteering = shared(world()).isSteering;
  isSteering = !isSteering;
  set_active(steerUI_Car.get(), isSteering);
  set_active(buttonUI_Car.get(), !isSteering);
}

void UIController::CloseAllDetailPanels() {
  play_click();
  for (auto& image : Detail_Section)
    if (image) image->object().set_active(false);
}

bt::Routine UIController::CallConsoliAd(int index) {
  ads::show_interstitial(world(), index);
  // A C++ function needs a co_await or similar keyword to be a coroutine, so this zero wait lets
  // the body be started as a routine.
  co_await bt::wait_seconds(0);
}

}  // namespace game
