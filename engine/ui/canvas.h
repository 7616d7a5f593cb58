#pragma once
// The root of a screen's UI. Switching an object below a canvas on or off shows or hides that
// part of the screen, and the UI system records it ("ui": "LevelCompletePanel shown").

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class Canvas : public Component {
  BT_COMPONENT(Canvas, Component)
};

}  // namespace bt
