/*
 * Applies a constant slide and spin in the object's own axes, scaled by frame time.
 */
#include "game/train/move_me.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(MoveMe)
void MoveMe::reflect(bt::ClassBuilder<MoveMe>& c) {
  c.field("translate", &MoveMe::translate)
      .field("direction", &MoveMe::direction)
      .field("translation", &MoveMe::translation)
      .field("rotate", &MoveMe::rotate)
      .field("rotation", &MoveMe::rotation);
}

void MoveMe::update() {
  const bt::Time& time = world().time();
  // Slow motion stops the motion completely too, not just a pause.
  if (time.time_scale != 1.0f) return;
  const float dt = time.delta_time;
  // direction affects z alone: (1, 2, 3) with -1 moves at (1, 2, -3).
  if (translate)
    transform().translate(bt::Vec3{translation.x, translation.y, translation.z * direction} * dt, bt::Space::Self);
  if (rotate) transform().rotate(rotation * dt, bt::Space::Self);
}

}  // namespace game
