#include "app/window/pointer_router.h"

#include <cmath>

#include "engine/ui/slider.h"

namespace bt::window {

namespace {

// A drag sends a new value only when it has moved a hundredth of the range: a script line
// per pixel would bury the timeline.
constexpr float kSlideStep = 0.01f;

const UiElement* find_target(const std::vector<UiElement>& ui, const std::string& target, UiElement::Kind kind) {
  for (const auto& e : ui)
    if (e.kind == kind && e.target == target) return &e;
  return nullptr;
}

}  // namespace

std::vector<InputAction> PointerRouter::down(const std::vector<UiElement>& ui, Vec2 p) {
  pressed_button_.clear();
  drag_target_.clear();
  const UiElement* hit = widget_at(ui, p);
  if (!hit) {
    bool covered = false;
    for (const auto& e : ui)
      if (e.kind == UiElement::Kind::Panel && e.alpha > 0 && e.contains(p)) covered = true;
    if (covered || !scene_tap_) return {};
    if (auto tap = scene_tap_(p)) return {*tap};
    return {};
  }
  if (hit->kind == UiElement::Kind::Button) {
    pressed_button_ = hit->target;
    return {};
  }
  drag_target_ = hit->target;
  last_slide_ = -1;
  return slide_to(*hit, p.x);
}

std::vector<InputAction> PointerRouter::move(const std::vector<UiElement>& ui, Vec2 p) {
  if (drag_target_.empty()) return {};
  const UiElement* s = find_target(ui, drag_target_, UiElement::Kind::Slider);
  if (!s) return {};  // the slider went away under the pointer; the drag rests
  return slide_to(*s, p.x);
}

std::vector<InputAction> PointerRouter::up(const std::vector<UiElement>& ui, Vec2 p) {
  std::vector<InputAction> out;
  if (!drag_target_.empty()) {
    out = move(ui, p);
    drag_target_.clear();
  } else if (!pressed_button_.empty()) {
    const UiElement* hit = widget_at(ui, p);
    if (hit && hit->kind == UiElement::Kind::Button && hit->target == pressed_button_)
      out.push_back(InputAction::press(pressed_button_));
    pressed_button_.clear();
  }
  return out;
}

std::vector<InputAction> PointerRouter::slide_to(const UiElement& s, float x) {
  float f = std::round(slider_fraction_at(s, x) / kSlideStep) * kSlideStep;
  if (f == last_slide_) return {};
  last_slide_ = f;
  float lo = s.slider ? s.slider->min_value : 0, hi = s.slider ? s.slider->max_value : 1;
  float v = lo + (hi - lo) * f;
  // Whole hundredths of the range, so the script line reads as the value sent.
  v = std::round(v * 1000) / 1000;
  return {InputAction::slide(s.target, v)};
}

}  // namespace bt::window
