/*
 * Keeps one exit object alive across scene loads and lets the Escape key open its panel. Opening
 * stops game time and starts the ad routine; closing restores time scale 1 and tells the
 * GameManager, if one was found at start. exitcall links the two: while it is set, Escape is
 * ignored, so a second press can't toggle the panel again.
 */
#include "game/front_end/exit_panel.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/services/device.h"
#include "game/front_end/ui_steps.h"
#include "game/level/game_manager.h"
#include "game/services/ads.h"

namespace game {

BT_REGISTER_COMPONENT(exit)
void exit::reflect(bt::ClassBuilder<exit>& c) {
  c.field("ExitPanel", &exit::ExitPanel)
      .field("exitcall", &exit::exitcall)
      .field("gm", &exit::gm)
      .method("QuitButton", &exit::QuitButton)
      .method("exitclose", &exit::exitclose)
      .method("Quit", &exit::Quit)
      .method("CallConsoliAd", &exit::CallConsoliAd);
}

exit* exit::instanc(bt::World& world) { return world.kept<exit>(); }

void exit::start() {
  if (!world().keep_across_loads(*this)) {
    world().destroy(object());  // a second copy from a menu scene loaded again
    return;
  }
  if (world().find("GameManager")) gm = GameManager::find(world());
}

void exit::update() {
  if (instanc(world()) != this) return;  // a copy on its way out
  auto* input = world().system<bt::InputSystem>();
  if (input && input->get_key_down("Escape") && !exitcall) QuitButton();
}

void exit::QuitButton() {
  ui::toggle(ExitPanel.get());
  exitcall = true;
  world().time().time_scale = 0;
  start_routine("CallConsoliAd", ads::kExit);
}

void exit::exitclose() {
  exitcall = false;
  ui::toggle(ExitPanel.get());
  world().time().time_scale = 1;
  if (gm) gm->PauseGame(1);
}

void exit::Quit() { bt::quit_application(world()); }

bt::Routine exit::CallConsoliAd(int index) {
  // The request comes before the wait, so the time scale of 0 set by QuitButton can't hold it
  // back.
  ads::show_interstitial(world(), index);
  co_await bt::wait_seconds(0);
}

}  // namespace game
