/*
 * Writes the time scale before invoking the start events, so their handlers begin with time at 1;
 * a scale set elsewhere lasts only until this component's next update.
 */
#include "game/front_end/mm_train.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(MMTrain)
void MMTrain::reflect(bt::ClassBuilder<MMTrain>& c) {
  c.field("OnGameStart", &MMTrain::OnGameStart).method("MakeTheTimeScaleRight", &MMTrain::MakeTheTimeScaleRight);
}

void MMTrain::MakeTheTimeScaleRight() { world().time().time_scale = 1; }

void MMTrain::start() {
  MakeTheTimeScaleRight();
  OnGameStart.invoke();
}

void MMTrain::update() { MakeTheTimeScaleRight(); }

}  // namespace game
