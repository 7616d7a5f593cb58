/*
 * Runs the cut-scene as one routine begun in start. It shows the selected train's model and
 * toggles the fade panel, waits for the fade, then raises the events, toggles the panel back and
 * swaps the driving train for the set-up. A missing manager, panel, model or set-up skips its own
 * step, and the rest still runs.
 */
#include "game/train/train_explosion.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/panel_animation.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"

namespace game {

BT_REGISTER_COMPONENT(Train_Explosion)
void Train_Explosion::reflect(bt::ClassBuilder<Train_Explosion>& c) {
  c.field("PlayerTrain", &Train_Explosion::PlayerTrain)
      .field("OnEnableEvents", &Train_Explosion::OnEnableEvents)
      .field("onenabletime", &Train_Explosion::onenabletime)
      .method("Explode", &Train_Explosion::Explode);
}

void Train_Explosion::start() { start_routine("Explode"); }

void Train_Explosion::toggle_fade() {
  UIController* ui = gm ? gm->uicontroller.get() : nullptr;
  // Falls back to a search of the world when there is no manager or it holds no controller.
  if (!ui) ui = world().find_component<UIController>();
  if (!ui || !ui->FadePanel) return;
  if (auto* fade = ui->FadePanel->get_component<bt::PanelAnimation>()) fade->toggle();
}

bt::Routine Train_Explosion::Explode() {
  bt::SceneObject* hub = world().find("GameManager");
  gm = hub ? hub->get_component<GameManager>() : nullptr;
  // Train numbers count from 1: train 3 uses PlayerTrain[2]. Without a manager the index is -1,
  // which the range check below turns away.
  const int k = gm ? gm->selectedTrain - 1 : -1;
  if (k >= 0 && k < static_cast<int>(PlayerTrain.size()) && PlayerTrain[k]) {
    currentTrain = PlayerTrain[k];
    currentTrain->set_active(true);
  }
  world().trace().record("cutscene", "explosion cut-scene started", {{"cutscene", object().name()}, {"event", "start"}});
  toggle_fade();
  co_await bt::wait_seconds(kFadeSeconds);
  OnEnableEvents.invoke();
  toggle_fade();
  if (gm && gm->currentTrain) gm->currentTrain->set_active(false);
  // The set-up is found by position, so it must stay the first child.
  if (bt::SceneObject* setup = object().child(0)) setup->set_active(true);
  world().trace().record("cutscene", "explosion cut-scene ended", {{"cutscene", object().name()}, {"event", "end"}});
}

}  // namespace game
