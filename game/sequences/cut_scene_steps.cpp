/*
 * Helpers for the cut-scene routines that look up the UI controller afresh on each call, then flip
 * its fade panel or write its counter. The timeline helper needs no controller.
 */
#include "game/sequences/cut_scene_steps.h"

#include "engine/core/world.h"
#include "game/front_end/ui_steps.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"

namespace game {

namespace {
// The manager's own link wins; the search by name is the fallback, and the result can still be
// null.
UIController* ui_of(bt::World& world, GameManager* gm) {
  if (gm && gm->uicontroller) return gm->uicontroller.get();
  bt::SceneObject* o = world.find("UIController");
  return o ? o->get_component<UIController>() : nullptr;
}
}  // namespace

void toggle_fade(bt::World& world, GameManager* gm) {
  if (UIController* ui = ui_of(world, gm)) ui::toggle(ui->FadePanel.get());
}

void show_people_counter(bt::World& world, GameManager* gm, int p_no) {
  UIController* ui = ui_of(world, gm);
  if (!ui || !ui->people_text_UI) return;
  // Without a game manager the total reads 0, so p_no 3 gives "3 / 0"; with levelEnemies 8 it
  // gives "3 / 8".
  ui::set_text(ui->people_text_UI->get_component<bt::Text>(),
               std::to_string(p_no) + " / " + std::to_string(gm ? gm->levelEnemies : 0));
}

void record_cut_scene(bt::World& world, const std::string& text) { world.trace().record("cutscene", text); }

}  // namespace game
