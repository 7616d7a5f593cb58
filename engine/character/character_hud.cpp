/*
 * Shows hits and death on screen. ShowDamage sets the filler and starts a flash that update()
 * counts down and ends. ShowDeath goes through ShowText, which starts the FadeText routine to hold
 * the text, fade it and hide its object. The filler, flash image and text are each optional: a HUD
 * lacking one skips that part.
 */
#include "engine/character/character_hud.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace bt {

BT_REGISTER_COMPONENT(vHUDController)
void vHUDController::reflect(ClassBuilder<vHUDController>& c) {
  using T = vHUDController;
  c.field("healthFiller", &T::healthFiller)
      .field("damageImage", &T::damageImage)
      .field("fadeText", &T::fadeText)
      .field("flashTime", &T::flashTime)
      .field("deathText", &T::deathText)
      .field("textShowTime", &T::textShowTime)
      .field("textFadeTime", &T::textFadeTime)
      .field("damaged", &T::damaged)
      .method("GetHealth", &T::GetHealth)
      .method("FadeText", &T::FadeText);  // stopped by name when a new text replaces it
}

void vHUDController::ShowDamage(float fill) {
  if (healthFiller) healthFiller->set_fill_amount(fill);
  damaged = true;
  // Set anew on every hit, so a hit during a flash prolongs it to the full flashTime from now.
  flash_left_ = flashTime;
  if (damageImage) damageImage->set_enabled(true);
}

void vHUDController::GetHealth(float value) {
  if (healthFiller) healthFiller->set_fill_amount(value / 100);
}

void vHUDController::update() {
  if (!damaged) return;
  flash_left_ -= world().time().delta();
  if (flash_left_ > 0) return;
  damaged = false;
  if (damageImage) damageImage->set_enabled(false);
}

void vHUDController::ShowDeath() { ShowText(deathText); }

void vHUDController::ShowText(const std::string& text) {
  if (!fadeText) return;
  fadeText->object().set_active(true);
  fadeText->set_text(text);
  // An earlier fade has to end first, or it would go on lowering the alpha and hide the new text
  // too soon.
  stop_routine("FadeText");
  start_routine(FadeText(), "FadeText");
}

Routine vHUDController::FadeText() {
  CanvasGroup* group = fadeText ? fadeText->get_component<CanvasGroup>() : nullptr;
  // The previous fade left the alpha near 0, so it is put back before the text is held.
  if (group) group->set_alpha(1);
  co_await wait_seconds(textShowTime);
  // With a fade of 0.5 s the alpha is 0.5 at t = 0.25. With a fade time of 0 the loop is skipped
  // and the text vanishes right after the wait.
  for (float t = 0; t < textFadeTime; t += world().time().delta()) {
    if (group) group->set_alpha(1 - t / textFadeTime);
    co_await next_frame();
  }
  if (fadeText) fadeText->object().set_active(false);
}

}  // namespace bt
