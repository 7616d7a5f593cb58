/*
 * Ties the on-screen stick to the world's InputSystem: enabling and disabling report this
 * component there, and reading the deflection asks the system back, giving zero when there is no
 * such system or the component is not active and enabled.
 */
#include "engine/input/joystick.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace bt {

BT_REGISTER_COMPONENT(Joystick)
void Joystick::reflect(ClassBuilder<Joystick>& c) {
  c.field("drawing", &Joystick::drawing_).method("set_drawing", &Joystick::set_drawing);
}

void Joystick::set_drawing(bool on) {
  // Setting the value it already has leaves no second record in the trace.
  if (drawing_ == on) return;
  drawing_ = on;
  world().trace().record("screen", name() + (on ? " joystick shown" : " joystick hidden"),
                         {{"object", object().path()}, {"drawing", on}});
}

Vec2 Joystick::stick() const {
  const InputSystem* input = world().system<InputSystem>();
  if (!input || !is_active_and_enabled()) return {};
  return input->stick();
}

void Joystick::on_enable() {
  if (InputSystem* input = world().system<InputSystem>()) input->joystick_enabled(*this);
}

void Joystick::on_disable() {
  if (InputSystem* input = world().system<InputSystem>()) input->joystick_disabled(*this);
}

}  // namespace bt
