/*
 * Registers VehicleWheel and exposes its tuning values to reflection; the state that Vehicle
 * rewrites during physics steps, such as load and steering angle, is not listed.
 */
#include "engine/vehicle/vehicle_wheel.h"

#include "engine/core/reflection.h"

namespace bt {

BT_REGISTER_COMPONENT(VehicleWheel)
void VehicleWheel::reflect(ClassBuilder<VehicleWheel>& c) {
  c.field("radius", &VehicleWheel::radius)
      .field("suspension_distance", &VehicleWheel::suspension_distance)
      .field("spring", &VehicleWheel::spring)
      .field("damper", &VehicleWheel::damper)
      .field("grip", &VehicleWheel::grip)
      .field("steered", &VehicleWheel::steered)
      .field("driven", &VehicleWheel::driven);
}

}  // namespace bt
