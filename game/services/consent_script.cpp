/*
 * Settles the consent question at menu start and passes the answer on. start() reads the stored
 * flags and either opens the dialog with game time stopped or initialises the ads with the stored
 * choice. The three answer buttons close the dialog, write to the store, initialise the ads and
 * let time run again. Two keys carry the state between runs: kShowConsent holds 1 once the
 * question is settled, and kSetConsent holds 1 for a yes.
 */
#include "game/services/consent_script.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/services/browser.h"
#include "game/front_end/progress_keys.h"
#include "game/front_end/ui_steps.h"
#include "game/front_end/web_pages.h"
#include "game/services/ads_manager.h"

namespace game {

BT_REGISTER_COMPONENT(ConsentScript)
void ConsentScript::reflect(bt::ClassBuilder<ConsentScript>& c) {
  c.field("dialog", &ConsentScript::dialog)
      .field("PrivacyPolicy", &ConsentScript::PrivacyPolicy)
      .method("Yes", &ConsentScript::Yes)
      .method("No", &ConsentScript::No)
      .method("Decline", &ConsentScript::Decline)
      .method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
      .method("ShowConsentDialog", &ConsentScript::ShowConsentDialog);
}

// The key reads the other way round from the method: a stored 1 gives false, and a missing key,
// read as 0, gives true, so a fresh install is asked.
bool ConsentScript::showConsent(bt::World& world) { return world.store().get_int(progress::kShowConsent, 0) != 1; }

bool ConsentScript::getuserconsent(bt::World& world) { return world.store().get_int(progress::kSetConsent, 0) == 1; }

void ConsentScript::record(const std::string& text) { world().trace().record("consent", text); }

void ConsentScript::initialize_ads(bool consent) {
  // Without a manager the answer is not passed on here; a stored yes or no reaches the networks at
  // a later start().
  if (AdsManager* ads = AdsManager::Instance(world())) ads->Initialize(consent);
}

void ConsentScript::start() {
  if (PrivacyPolicy.empty()) PrivacyPolicy = web::address(world(), web::kPrivacyPolicy);
  bt::KeyValueStore& store = world().store();
  const bool open = showConsent(world());
  world().time().time_scale = open ? 0 : 1;
  // Only a stored 1 skips the question once; any other value counts as 0, so that a stray
  // value cannot keep the ads from ever being initialised.
  if (store.get_int(progress::kComingFromOtherScene, 0) == 1) {
    store.set_int(progress::kComingFromOtherScene, 0);
    return;
  }
  // Set in both directions, so a dialog that the scene holds open is closed when the question is
  // already settled.
  ui::set_active(dialog.get(), open);
  if (open) record("consent asked");
  else initialize_ads(getuserconsent(world()));
}

void ConsentScript::Yes() {
  ui::set_active(dialog.get(), false);
  bt::KeyValueStore& store = world().store();
  // The answer and its choice together: "answered" must never stand beside an older choice.
  store.transaction([&] {
    store.set_int(progress::kShowConsent, 1);
    store.set_int(progress::kSetConsent, 1);
  });
  record("consent answered: yes");
  initialize_ads(true);
  world().time().time_scale = 1;
}

void ConsentScript::No() {
  ui::set_active(dialog.get(), false);
  bt::KeyValueStore& store = world().store();
  store.transaction([&] {
    store.set_int(progress::kShowConsent, 1);
    store.set_int(progress::kSetConsent, 0);
  });
  record("consent answered: no");
  world().time().time_scale = 1;
  initialize_ads(false);
}

// Leaves kShowConsent alone, so an open question stays open and the next start asks again. The
// choice is still written as 0, which replaces an earlier yes.
void ConsentScript::Decline() {
  ui::set_active(dialog.get(), false);
  world().store().set_int(progress::kSetConsent, 0);
  record("consent declined for this run");
  initialize_ads(false);
  world().time().time_scale = 1;
}

// Marks the question as settled without writing a choice: if none was ever stored, the next start
// reads 0 and initialises without consent. The dialog stays open, and a button pressed afterwards
// still stores its own choice.
void ConsentScript::openPrivacyPolicy() {
  world().store().set_int(progress::kShowConsent, 1);
  bt::open_url(world(), PrivacyPolicy);
}

// Only shows the dialog: the time scale and the stored answer stay as they are until a button is
// pressed.
void ConsentScript::ShowConsentDialog() { ui::set_active(dialog.get(), true); }

void ConsentScript::on_application_quit() {
  bt::KeyValueStore& store = world().store();
  // A 1 left behind at quitting would make the next launch skip its initialisation of the ads.
  if (store.get_int(progress::kComingFromOtherScene, 0) == 1) store.set_int(progress::kComingFromOtherScene, 0);
}

}  // namespace game
