/*
 * Maps key names to script actions. Struck keys give an action at once on the way down; steering
 * keys go through change, which tracks the held keys of each axis and reports only changes in its
 * value.
 */
#include "app/window/keyboard_router.h"

#include "engine/input/keys.h"

namespace bt::window {

std::vector<InputAction> KeyboardRouter::down(const std::string& key) {
  if (key == "Escape" || key == "Return" || key == "Keypad Enter" || key == "Space")
    return {InputAction::key(key == "Keypad Enter" ? "Return" : key)};
  return change(key, true);
}

std::vector<InputAction> KeyboardRouter::up(const std::string& key) { return change(key, false); }

std::vector<InputAction> KeyboardRouter::change(const std::string& key, bool held) {
  AxisKeys* axis = nullptr;
  std::set<std::string>* side = nullptr;
  if (key == "Left" || key == "A") axis = &horizontal_, side = &horizontal_.negative;
  else if (key == "Right" || key == "D") axis = &horizontal_, side = &horizontal_.positive;
  else if (key == "Down" || key == "S") axis = &vertical_, side = &vertical_.negative;
  else if (key == "Up" || key == "W") axis = &vertical_, side = &vertical_.positive;
  if (!axis) return {};
  float before = axis->value();
  // A set makes a repeated down of a held key harmless.
  if (held) side->insert(key);
  else side->erase(key);
  float after = axis->value();
  // With A held, pressing D moves the axis from -1 to 0, which is sent as a release, not a hold of
  // 0.
  if (after == before) return {};
  const char* name = axis == &horizontal_ ? kAxisHorizontal : kAxisVertical;
  if (after == 0) return {InputAction::release(name)};
  return {InputAction::hold(name, after)};
}

}  // namespace bt::window
