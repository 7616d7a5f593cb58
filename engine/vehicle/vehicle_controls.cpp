/*
 * Turns two input axes and the brake into one Move call on the target car each frame. update
 * chooses between driving and braking by comparing the push with the car's forward speed, then
 * lets a held brake override the result. Disabling the controls drops the hold and zeroes the
 * car's inputs.
 */
#include "engine/vehicle/vehicle_controls.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/vehicle/vehicle.h"

namespace bt {

BT_REGISTER_COMPONENT(VehicleControls)
void VehicleControls::reflect(ClassBuilder<VehicleControls>& c) {
  c.field("vehicle", &VehicleControls::vehicle)
      .field("brake_key", &VehicleControls::brake_key)
      .method("BrakeOn", &VehicleControls::BrakeOn)
      .method("BrakeOff", &VehicleControls::BrakeOff);
}

Vehicle* VehicleControls::target() const { return vehicle ? vehicle.get() : get_component<Vehicle>(); }

void VehicleControls::update() {
  Vehicle* car = target();
  auto* input = world().system<InputSystem>();
  if (!car || !input) return;
  const float steer = input->get_axis("Horizontal");
  const float push = input->get_axis("Vertical");
  const float speed = car->forward_speed();
  float throttle = push;
  float brake = 0;
  // Against the rolling: brake until all but stopped.
  if ((push < 0 && speed > kReverseBelow) || (push > 0 && speed < -kReverseBelow)) {
    throttle = 0;
    // A push of -0.6 at 5 m/s gives throttle 0 and brake 0.6; at 0.3 m/s it stays reverse
    // throttle.
    brake = push < 0 ? -push : push;
  }
  if (held_brake_ || (!brake_key.empty() && input->get_key(brake_key))) {
    throttle = 0;
    brake = 1;
  }
  car->Move(steer, throttle, brake);
}

// A car left without its controls coasts to a stop.
void VehicleControls::on_disable() {
  // A hold left set would still brake the car once the controls were enabled again.
  held_brake_ = false;
  if (Vehicle* car = target()) car->Move(0, 0, 0);
}

}  // namespace bt
