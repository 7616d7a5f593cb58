#pragma once
// The menu scene's start-up screen. From the main menu's two start flags it chooses one of
// three entries: the first entry of a run (disclaimer for 3 s, 2 s more, then the consent
// dialog and the main menu), straight to the main menu, or straight to the train selection.
// It then hands over to the main menu controller and deactivates itself.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class MainMenuController;

class loading : public bt::Component {
  BT_COMPONENT(loading, bt::Component)
 public:
  bt::Ref<bt::SceneObject> Mainmenu;
  bt::Ref<bt::SceneObject> fadePanel;
  bt::Ref<bt::SceneObject> disclaimer;
  bt::Ref<bt::SceneObject> consentObj;

  static constexpr double kDisclaimerSeconds = 3;
  static constexpr double kAfterDisclaimerSeconds = 2;

  void start() override;

 private:
  bt::Routine st();  // the first entry
  MainMenuController* menu() const;
  void play_fade();
};

}  // namespace game
