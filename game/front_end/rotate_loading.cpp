/*
 * Takes no account of frame time: a speed of 150 turns 2 degrees per update, 120 degrees a second
 * at 60 frames.
 */
#include "game/front_end/rotate_loading.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(RotateLoading)
void RotateLoading::reflect(bt::ClassBuilder<RotateLoading>& c) { c.field("speed", &RotateLoading::speed); }

void RotateLoading::update() { transform().rotate(bt::Vec3{0, 0, 1}, speed / 75, bt::Space::Self); }

}  // namespace game
