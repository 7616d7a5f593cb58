#pragma once
// The on-screen joystick. While one is active and enabled, the player's stick deflection
// (an input script's "stick x y") feeds the axes "Horizontal" and "Vertical"; without one on
// screen a stick touch does nothing. Its own drawing can be switched off while it keeps
// taking touches, as the game does to hide the controls for a screen capture.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {

class Joystick : public Component {
  BT_COMPONENT(Joystick, Component)
 public:
  bool drawing() const { return drawing_; }
  // Recorded on change ("screen": "TouchControls joystick hidden" / "... shown").
  void set_drawing(bool on);

  // Where the player holds the stick now, -1 to 1 on each axis; zero when untouched or when
  // this joystick is not on screen.
  Vec2 stick() const;

  void on_enable() override;
  void on_disable() override;

 private:
  bool drawing_ = true;  // reflected as "drawing"
};

}  // namespace bt
