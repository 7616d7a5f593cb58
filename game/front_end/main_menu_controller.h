#pragma once
// The menu's controller. Levels leave through its two class-wide start flags, which the menu
// reads when scene 0 opens: they survive scene loads.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class MainMenuController : public bt::Component {
  BT_COMPONENT(MainMenuController, bt::Component)
 public:
  // One per World, kept across scene loads.
  struct Shared {
    bool selectionshow = false;       // open on the train selection
    bool showmainmenudirect = false;  // open straight on the main menu
  };
  static Shared& shared(bt::World& world);
};

}  // namespace game
