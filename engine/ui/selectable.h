#pragma once
// The base of the widgets a player touches (buttons, sliders): the interactable flag, and the
// one rule for whether a touch reaches the widget now.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class Selectable : public Component {
  BT_COMPONENT(Selectable, Component)
 public:
  bool interactable() const { return interactable_; }
  void set_interactable(bool on);

  // Empty when a player's touch would reach this widget now; otherwise why it would not:
  // "inactive" (object not active in the hierarchy), "disabled" (component), "not
  // interactable" (own flag, or a canvas group above), "not receiving touches" (a canvas group
  // above does not block raycasts), or "panel X closed" (a panel animation on this object or
  // above is closed and not moving).
  std::string touch_refusal() const;

 protected:
  // Called after the flag really changed.
  virtual void interactable_changed() {}

 private:
  bool interactable_ = true;  // reflected as "interactable"
};

}  // namespace bt
