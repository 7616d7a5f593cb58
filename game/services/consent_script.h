#pragma once
// The advertising-consent dialog: asks once whether ads may be personalised, stores the answer
// and hands it to the ad manager, whose networks wait for it. While the question is open, the
// game's time stands still.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class ConsentScript : public bt::Component {
  BT_COMPONENT(ConsentScript, bt::Component)
 public:
  bt::Ref<bt::SceneObject> dialog;
  std::string PrivacyPolicy;  // address of the privacy-policy page; empty: the build's setting

  // True while the question is open. Only a stored 1 settles it: a value that is neither
  // answer (written by hand or by another version) asks again.
  static bool showConsent(bt::World& world);
  // True only for a stored yes (1): any other value means no personalised ads.
  static bool getuserconsent(bt::World& world);

  void Yes();
  void No();
  void Decline();
  void openPrivacyPolicy();
  void ShowConsentDialog();

  void start() override;
  void on_application_quit() override;

 private:
  void initialize_ads(bool consent);
  void record(const std::string& text);
};

}  // namespace game
