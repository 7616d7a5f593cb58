#pragma once
// Turns the mouse into what a player's touch does, as input actions for the input system:
// a click on a UI button is a press of that button (taken when the button is released over
// the button it went down on, as touch UIs do); pressing on a slider and dragging moves it to
// the value under the pointer; a click elsewhere is a tap on the scene. The actions are those
// of an input script, so a recorded session replays to the same run.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/window/ui_layout.h"
#include "engine/input/input_script.h"

namespace bt::window {

class PointerRouter {
 public:
  // What a click on the scene at a screen point does (a tap along the camera's ray); null: nothing.
  using SceneTap = std::function<std::optional<InputAction>(Vec2 screen_point)>;
  explicit PointerRouter(SceneTap scene_tap = {}) : scene_tap_(std::move(scene_tap)) {}

  std::vector<InputAction> down(const std::vector<UiElement>& ui, Vec2 p);
  std::vector<InputAction> move(const std::vector<UiElement>& ui, Vec2 p);
  std::vector<InputAction> up(const std::vector<UiElement>& ui, Vec2 p);

  bool dragging() const { return !drag_target_.empty(); }

 private:
  std::vector<InputAction> slide_to(const UiElement& slider, float x);

  SceneTap scene_tap_;
  std::string pressed_button_;  // the button the mouse went down on
  std::string drag_target_;     // the slider being dragged
  float last_slide_ = -1;       // the fraction last sent for it
};

}  // namespace bt::window
