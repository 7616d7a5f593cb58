/*
 * Plays a cut-scene in the middle of a level, showing the train the player selected. start() links
 * the managers and begins the opening routine, which switches to the cut-scene look; CutscnEnded
 * later begins the closing routine, which switches back to the level look, updates the counter and
 * deactivates the object. Each routine toggles the fade panel twice, 2 s apart.
 */
#include "game/sequences/gameplay_cutscene.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/front_end/ui_steps.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/sequences/cut_scene_manager.h"
#include "game/sequences/cut_scene_steps.h"
#include "game/sequences/level_look.h"

namespace game {

BT_REGISTER_COMPONENT(GamePlayCutscene)
void GamePlayCutscene::reflect(bt::ClassBuilder<GamePlayCutscene>& c) {
  c.field("gm", &GamePlayCutscene::gm)
      .field("p_no", &GamePlayCutscene::p_no)
      .field("PlayerTrain", &GamePlayCutscene::PlayerTrain)
      .field("currentTrain", &GamePlayCutscene::currentTrain)
      .field("OnEnableEvents", &GamePlayCutscene::OnEnableEvents)
      .field("OnDisableEvents", &GamePlayCutscene::OnDisableEvents)
      .field("gm_cutscn", &GamePlayCutscene::gm_cutscn)
      .field("doorbutton", &GamePlayCutscene::doorbutton)
      .method("CutscnEnded", &GamePlayCutscene::CutscnEnded)
      .method("CutsceneOnEnable", &GamePlayCutscene::CutsceneOnEnable)
      .method("CutsceneOnDisable", &GamePlayCutscene::CutsceneOnDisable);
}

namespace {
bt::SceneObject* water_zone(const bt::Ref<CutSceneManager_New>& m) { return m ? m->waterZone.get() : nullptr; }
}  // namespace

void GamePlayCutscene::start() {
  gm = GameManager::find(world());
  gm_cutscn = world().find_component<CutSceneManager_New>();
  // selectedTrain counts from 1, so 1 picks PlayerTrain[0]. A value of 0, one beyond the list, or
  // no game manager leaves currentTrain as it was set.
  const int index = gm ? gm->selectedTrain - 1 : -1;
  if (index >= 0 && index < static_cast<int>(PlayerTrain.size())) currentTrain = PlayerTrain[index];
  ui::set_active(currentTrain.get(), true);
  start_routine("CutsceneOnEnable");
}

bt::Routine GamePlayCutscene::CutsceneOnEnable() {
  record_cut_scene(world(), name() + " starts");
  toggle_fade(world(), gm.get());
  co_await bt::wait_seconds(kFadeSeconds);
  // The look changes and the events run before the second toggle, while the fade panel is still in
  // its switched state.
  set_look(world(), gm.get(), water_zone(gm_cutscn), Look::CutScene);
  OnEnableEvents.invoke();
  toggle_fade(world(), gm.get());
}

void GamePlayCutscene::CutscnEnded() { start_routine("CutsceneOnDisable"); }

bt::Routine GamePlayCutscene::CutsceneOnDisable() {
  toggle_fade(world(), gm.get());
  co_await bt::wait_seconds(kFadeSeconds);
  toggle_fade(world(), gm.get());
  ++p_no;
  // The doorbutton flag chooses which of the two exit doors is hidden; if no such object is found,
  // the step is skipped.
  if (bt::SceneObject* exit = world().find(doorbutton ? "Train_Door_Exit" : "Train_Door_Exit_NEW"))
    exit->set_active(false);
  show_people_counter(world(), gm.get(), p_no);
  set_look(world(), gm.get(), water_zone(gm_cutscn), Look::Level);
  OnDisableEvents.invoke();
  record_cut_scene(world(), name() + " ends");
  // Deactivation comes last, 2.05 s after the closing routine began, once the counter, look and
  // events are done.
  co_await bt::wait_seconds(kOffDelay);
  object().set_active(false);
}

}  // namespace game
