#pragma once
// A UI button. press() is a player's tap: it calls on_click only when the touch reaches the
// button (Selectable::touch_refusal), and the trace shows the press or the refusal:
// "button": "Next pressed", "Next refused (not interactable)".

#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace bt {

class Button : public Selectable {
  BT_COMPONENT(Button, Selectable)
 public:
  EventList on_click;

  // Returns whether the press was taken.
  bool press();

 protected:
  // Recorded: "button": "Next interactable" / "Next not interactable".
  void interactable_changed() override;
};

}  // namespace bt
