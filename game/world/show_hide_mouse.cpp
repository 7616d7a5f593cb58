/*
 * Polls two keys each frame and hands the result to one private method, which gives the canvas
 * group, the joystick and the pointer the same visibility. The group it fades is found or added
 * once, in start().
 */
#include "game/world/show_hide_mouse.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"

namespace game {

BT_REGISTER_COMPONENT(ShowHideMouse)
void ShowHideMouse::reflect(bt::ClassBuilder<ShowHideMouse>& c) {
  c.field("_Canvas", &ShowHideMouse::_Canvas).field("TouchControls", &ShowHideMouse::TouchControls);
}

void ShowHideMouse::start() {
  if (_Canvas) {
    bt::SceneObject& canvas = _Canvas->object();
    // An object carries one group: one already there is the one to fade.
    group_ = canvas.get_component<bt::CanvasGroup>();
    if (!group_) group_ = &canvas.add_component<bt::CanvasGroup>();
  }
  if (TouchControls) TouchControls->set_drawing(true);
}

// Each part is optional: a missing canvas, joystick or UI system leaves the others still switched.
void ShowHideMouse::show(bool visible) {
  if (group_) group_->alpha = visible ? 1 : kHiddenAlpha;
  if (TouchControls) TouchControls->set_drawing(visible);
  if (auto* ui = world().system<bt::UiSystem>()) ui->set_cursor_visible(visible);
}

void ShowHideMouse::update() {
  auto* input = world().system<bt::InputSystem>();
  if (!input) return;
  if (input->get_key(kShowKey)) show(true);
  // Tested second, so it overwrites a show made in the same frame.
  if (input->get_key(kHideKey)) show(false);
}

}  // namespace game
