/*
 * Switches on a randomly chosen plane after each random wait, in a routine that runs from start
 * without end; the other component switches its own plane off when called by name.
 */
#include "game/train/planes_passing.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(PlanesPassing)
void PlanesPassing::reflect(bt::ClassBuilder<PlanesPassing>& c) {
  c.field("_f_MinTime", &PlanesPassing::_f_MinTime)
      .field("_f_MaxTime", &PlanesPassing::_f_MaxTime)
      .field("AnimatedPlanes", &PlanesPassing::AnimatedPlanes)
      .method("ReleasePlane", &PlanesPassing::ReleasePlane);
}

void PlanesPassing::start() { start_routine("ReleasePlane"); }

bt::Routine PlanesPassing::ReleasePlane() {
  for (;;) {
    co_await bt::wait_seconds(world().random().range(_f_MinTime, _f_MaxTime));
    // Checked after the wait, so an empty list still lets time pass on each round, and planes
    // added later are found.
    if (AnimatedPlanes.empty()) continue;
    const int k = world().random().range(0, static_cast<int>(AnimatedPlanes.size()));
    // An empty reference costs this round its flight; the next wait follows as usual.
    if (bt::SceneObject* plane = AnimatedPlanes[k].get()) {
      plane->set_active(true);
      world().trace().record("plane", plane->name() + " flies over", {{"plane", plane->name()}});
    }
  }
}

BT_REGISTER_COMPONENT(TurnPlaneOff)
void TurnPlaneOff::reflect(bt::ClassBuilder<TurnPlaneOff>& c) {
  c.method("TurnThisPlaneOff", &TurnPlaneOff::TurnThisPlaneOff).method("CameraShake", &TurnPlaneOff::CameraShake);
}

void TurnPlaneOff::TurnThisPlaneOff() { object().set_active(false); }

}  // namespace game
