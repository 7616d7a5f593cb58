/*
 * Checks whether a touch reaches the button before calling its click list, and traces taken and
 * refused presses as well as interactable changes.
 */
#include "engine/ui/button.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(Button)
void Button::reflect(ClassBuilder<Button>& c) {
  c.field("on_click", &Button::on_click).method("press", &Button::press);
}

bool Button::press() {
  std::string why = touch_refusal();
  if (!why.empty()) {
    world().trace().record("button", name() + " refused (" + why + ")",
                           {{"object", object().path()}, {"pressed", false}, {"reason", why}});
    return false;
  }
  // Recorded before the click list runs, so anything its listeners trace appears after the press
  // that caused it.
  world().trace().record("button", name() + " pressed", {{"object", object().path()}, {"pressed", true}});
  on_click.invoke();
  return true;
}

void Button::interactable_changed() {
  world().trace().record("button", name() + (interactable() ? " interactable" : " not interactable"),
                         {{"object", object().path()}, {"interactable", interactable()}});
}

}  // namespace bt
