#pragma once
// The exit confirmation. One exit object lives for the whole run (kept across scene loads), so
// that the device's back key opens the panel in the menu and in every level; a copy from a
// menu scene loaded again removes itself.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class GameManager;

class exit : public bt::Component {
  BT_COMPONENT(exit, bt::Component)
 public:
  bt::Ref<bt::SceneObject> ExitPanel;
  bool exitcall = false;    // the panel is open
  bt::Ref<GameManager> gm;  // of the scene the component started in, if any

  // The surviving exit object, or null before one started.
  static exit* instanc(bt::World& world);

  void QuitButton();
  void exitclose();
  void Quit();

  void start() override;
  void update() override;

 private:
  bt::Routine CallConsoliAd(int index);
};

}  // namespace game
