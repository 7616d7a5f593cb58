#pragma once
// Turns the keyboard into a script's actions: Escape (the back key), Return and Space are
// struck keys, as `key Escape` is; the arrow and WASD keys steer the movement axes while they
// are held, as `hold Horizontal -1` and `release Horizontal` do. Both keys of an axis held
// cancel out.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input_script.h"

namespace bt::window {

class KeyboardRouter {
 public:
  // `key` is a key's name as SDL gives it ("Escape", "Left", "A", ...).
  std::vector<InputAction> down(const std::string& key);
  std::vector<InputAction> up(const std::string& key);

 private:
  struct AxisKeys {
    std::set<std::string> negative, positive;  // the keys held on each side
    float value() const { return (positive.empty() ? 0.0f : 1.0f) - (negative.empty() ? 0.0f : 1.0f); }
  };
  std::vector<InputAction> change(const std::string& key, bool held);
  AxisKeys horizontal_, vertical_;
};

}  // namespace bt::window
