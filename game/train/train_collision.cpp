#include "game/train/train_collision.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(TrainCollision)
void TrainCollision::reflect(bt::ClassBuilder<TrainCollision>&) {}

}  // namespace game
