// The menu's settings panel (graphics quality), the rating flow, the web links and the way to
// the exit panel.

#include "engine/core/world.h"
#include "engine/services/browser.h"
#include "game/front_end/analytics_events.h"
#include "game/front_end/exit_panel.h"
#include "game/front_end/main_menu_controller.h"
#include "game/front_end/progress_keys.h"
#include "game/front_end/ui_steps.h"
#include "game/front_end/web_pages.h"

namespace game {

using ui::set_active;

void MainMenuController::Settings() { toggle(SettingsPanel.get()); }

// Disables its own button and enables the other, so the pair mirrors the stored value; LowQ does
// the reverse.
void MainMenuController::HighQ() {
  world().store().set_int(progress::kGraphics, 1);
  ui::set_interactable(lowQ.get(), true);
  ui::set_interactable(highQ.get(), false);
}

void MainMenuController::LowQ() {
  world().store().set_int(progress::kGraphics, 0);
  ui::set_interactable(lowQ.get(), false);
  ui::set_interactable(highQ.get(), true);
}

// Marks only that the store page was opened. The key that stops the rating prompt, kRate, is left
// to RatingSTar and waitfeedpanel.
void MainMenuController::Rate() {
  world().store().set_int(progress::kRatePanel, 1);
  shared(world()).ShowRateUs = false;
  play_button_sound();
  bt::open_url(world(), web::address(world(), web::kStorePage));
}

void MainMenuController::Star_Rate_Work(int value) {
  // Every star goes dark first, so a lower second choice leaves none lit from the first. A value
  // of 3 then lights indexes 0 to 2, and the list's size bounds the loop.
  for (auto& star : star_Img) set_active(star.get(), false);
  for (int i = 0; i < value && i < static_cast<int>(star_Img.size()); ++i) set_active(star_Img[i].get(), true);
  analytics::send_named_event(world(), "Rating Ingame : " + std::to_string(value));
  // The strings must match the routine names. 4 and up leads to the thanks, 3 and below to
  // feedback.
  start_routine(value >= 4 ? "waitthannku" : "waitfeedpanel");
}

bt::Routine MainMenuController::waitthannku() {
  co_await bt::wait_seconds(1);
  set_active(thankuPanel.get(), true);
  set_active(enjoyingPanel.get(), false);
}

// Unlike waitthannku, this ends the rating for good by storing kRate, but only after the second
// has passed.
bt::Routine MainMenuController::waitfeedpanel() {
  co_await bt::wait_seconds(1);
  set_active(feedpanel.get(), true);
  set_active(enjoyingPanel.get(), false);
  world().store().set_int(progress::kRate, 1);
}

void MainMenuController::RatingSTar() {
  Rate();
  set_active(enjoyingPanel.get(), false);
  set_active(thankuPanel.get(), false);
  set_active(feedpanel.get(), false);
  analytics::send_named_event(world(), "Agrees To Rate On Store");
  world().store().set_int(progress::kRate, 1);
}

// Leaves kRate as it is: after four or five stars the prompt can return, after the feedback path
// it is already 1.
void MainMenuController::notNowRating() {
  analytics::send_named_event(world(), "NOT Agrees To Rate On Store");
  set_active(enjoyingPanel.get(), false);
  set_active(thankuPanel.get(), false);
  set_active(feedpanel.get(), false);
}

void MainMenuController::More() {
  play_button_sound();
  bt::open_url(world(), web::address(world(), web::kDeveloperPage));
}

void MainMenuController::PrivacyPolicy() {
  play_button_sound();
  bt::open_url(world(), web::address(world(), web::kPrivacyPolicy));
}

void MainMenuController::exit() {
  // The method's own name hides the component type here, hence the game:: qualifier. Without an
  // exit panel in the world the call does nothing.
  if (auto* panel = world().find_component<game::exit>()) panel->QuitButton();
}

}  // namespace game
