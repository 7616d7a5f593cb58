#include "engine/nav/third_person_character.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(ThirdPersonCharacter)

void ThirdPersonCharacter::reflect(ClassBuilder<ThirdPersonCharacter>& c) {
  c.field("moving_turn_speed", &ThirdPersonCharacter::moving_turn_speed)
      .field("stationary_turn_speed", &ThirdPersonCharacter::stationary_turn_speed);
}

void ThirdPersonCharacter::move(Vec3 velocity) {
  Vec3 flat{velocity.x, 0, velocity.z};
  speed_ = flat.magnitude();
  // Amounts are of a unit move at most: full walk is 1, whatever the speed.
  Vec3 m = speed_ > 1 ? flat / speed_ : flat;
  Vec3 local = transform().inverse_transform_direction(m);
  local.y = 0;
  turn_ = std::atan2(local.x, local.z);
  forward_ = local.z;
  if (speed_ < 1e-4f) speed_ = turn_ = forward_ = 0;
  // Turn faster while walking, as a person does.
  float turn_speed = lerp(stationary_turn_speed, moving_turn_speed, forward_);
  float degrees = turn_ * turn_speed * world().time().delta();
  if (degrees != 0) transform().rotate(Vec3::up(), degrees, Space::World);
}

}  // namespace bt
