/*
 * Picks the menu's entry from the shared start flags and sets up the screens for it. The two
 * direct entries do all their work in start and deactivate this object at once. The first entry
 * leaves that to the routine st, which must stay active through its waits and deactivates the
 * object as its last step.
 */
#include "game/front_end/loading.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/play_ui_anim.h"
#include "game/front_end/ui_steps.h"

namespace game {

BT_REGISTER_COMPONENT(loading)
void loading::reflect(bt::ClassBuilder<loading>& c) {
  c.field("Mainmenu", &loading::Mainmenu)
      .field("fadePanel", &loading::fadePanel)
      .field("disclaimer", &loading::disclaimer)
      .field("consentObj", &loading::consentObj)
      .method("st", &loading::st);
}

using ui::set_active;

// Null when Mainmenu is unset or lacks the controller, so callers check it before touching the
// controller's panels.
MainMenuController* loading::menu() const { return Mainmenu ? Mainmenu->get_component<MainMenuController>() : nullptr; }

void loading::play_fade() {
  if (fadePanel)
    if (auto* anim = fadePanel->get_component<PlayUIAnim>()) anim->PlayAnim();
}

void loading::start() {
  world().time().time_scale = 1;
  if (auto* render = world().system<bt::RenderSystem>()) render->screen().set_resolution(1280, 720, true);
  // A reference into the state kept by the world, not by a scene object, which is how a level's
  // choice reaches this screen.
  const auto& flags = MainMenuController::shared(world());
  MainMenuController* mm = menu();
  // Tested first, so the main menu wins if both flags are set.
  if (flags.showmainmenudirect) {
    set_active(disclaimer.get(), false);
    set_active(consentObj.get(), true);
    set_active(Mainmenu.get(), true);
    if (mm) set_active(mm->loading.get(), true);  // direct_mm takes it down again
    ui::toggle(fadePanel.get());
    if (mm) set_active(mm->MMPanel.get(), true);
  } else if (!flags.selectionshow) {
    start_routine("st");
    play_fade();
    // Returns before the deactivation below, which would end st during its first wait.
    return;
  } else {
    set_active(disclaimer.get(), false);
    ui::toggle(fadePanel.get());
    set_active(consentObj.get(), true);
    set_active(Mainmenu.get(), true);
    if (mm) {
      set_active(mm->trainSelection.get(), true);
      // The trains' parent object is activated before DisplaySelectedTrain picks the one to show.
      set_active(mm->allTrainObj.get(), true);
      set_active(mm->MMPanel.get(), false);
      mm->DisplaySelectedTrain();
    }
  }
  object().set_active(false);
  play_fade();
}

bt::Routine loading::st() {
  play_fade();
  co_await bt::wait_seconds(kDisclaimerSeconds);
  set_active(disclaimer.get(), false);
  co_await bt::wait_seconds(kAfterDisclaimerSeconds);
  set_active(consentObj.get(), true);
  if (MainMenuController* mm = menu()) set_active(mm->MMPanel.get(), true);
  set_active(Mainmenu.get(), true);
  // Comes last, since this routine belongs to the object being deactivated.
  object().set_active(false);
}

}  // namespace game
