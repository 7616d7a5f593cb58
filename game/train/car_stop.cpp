/*
 * Two trigger handlers switch one referenced object on when a collider tagged PlayerCar enters and
 * off when it leaves; other colliders and an unset reference are ignored.
 */
#include "game/train/car_stop.h"

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"

namespace game {

BT_REGISTER_COMPONENT(CarStop)
void CarStop::reflect(bt::ClassBuilder<CarStop>& c) { c.field("carDoorButton", &CarStop::carDoorButton); }

void CarStop::on_trigger_enter(bt::Collider& other) {
  if (other.tag() == "PlayerCar" && carDoorButton) carDoorButton->set_active(true);
}

void CarStop::on_trigger_exit(bt::Collider& other) {
  if (other.tag() == "PlayerCar" && carDoorButton) carDoorButton->set_active(false);
}

}  // namespace game
