#pragma once
// The capture switch: holding B hides the on-screen controls (the canvas fades to almost
// nothing but keeps taking touches, the joystick stops drawing) and the pointer; holding V
// shows them again. With both held, hiding wins.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Canvas;
class CanvasGroup;
class Joystick;
}  // namespace bt

namespace game {

class ShowHideMouse : public bt::Component {
  BT_COMPONENT(ShowHideMouse, bt::Component)
 public:
  static constexpr const char* kShowKey = "V";
  static constexpr const char* kHideKey = "B";
  static constexpr float kHiddenAlpha = 0.001f;

  bt::Ref<bt::Canvas> _Canvas;
  bt::Ref<bt::Joystick> TouchControls;

  void start() override;
  void update() override;

 private:
  void show(bool visible);
  bt::Ref<bt::CanvasGroup> group_;
};

}  // namespace game
