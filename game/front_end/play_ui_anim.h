#pragma once
// Plays its own object's panel open/close animation on request: at once, or scheduled by name
// ("PlayAnim") after its `delay`, as the main menu's entrance does.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class PlayUIAnim : public bt::Component {
  BT_COMPONENT(PlayUIAnim, bt::Component)
 public:
  float delay = 0;  // seconds of game time before the menu's entrance plays this item
  void PlayAnim();
};

}  // namespace game
