#include "game/train/train_collision.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(TrainCollision)
void TrainCollision::reflect(bt::ClassBuilder<TrainCollision>&) {}

TrainCollision::Shared& TrainCollision::shared(bt::World& world) { return world.state<Shared>(); }

}  // namespace game
