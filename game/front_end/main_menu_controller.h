#pragma once
// The menu's controller. Levels leave through its two class-wide start flags, which the menu
// reads when scene 0 opens: they survive scene loads.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class MainMenuController : public bt::Component {
  BT_COMPONENT(MainMenuController, bt::Component)
 public:
  static inline bool selectionshow = false;       // open on the train selection
  static inline bool showmainmenudirect = false;  // open straight on the main menu
};

}  // namespace game
