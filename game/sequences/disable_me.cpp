/*
 * Runs one timed routine that invokes the event list and then removes or hides the object, started
 * by enabling or by request.
 */
#include "game/sequences/disable_me.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(DisableMe)
void DisableMe::reflect(bt::ClassBuilder<DisableMe>& c) {
  c.field("destroy", &DisableMe::destroy)
      .field("isobjectOff", &DisableMe::isobjectOff)
      .field("time", &DisableMe::time)
      .field("OnDestroyevents", &DisableMe::OnDestroyevents)
      .method("TrainKaKaam", &DisableMe::TrainKaKaam)
      .method("Disable", &DisableMe::Disable);
}

void DisableMe::on_enable() { start_routine("Disable"); }

void DisableMe::TrainKaKaam() { start_routine("Disable"); }

bt::Routine DisableMe::Disable() {
  co_await bt::wait_seconds(time);
  OnDestroyevents.invoke();
  // Destroying skips the extra wait: with time 3 the object is destroyed at 3 s, but a mere
  // deactivation comes at 5 s.
  if (destroy) {
    world().destroy(object());
    co_return;
  }
  if (!isobjectOff) co_return;
  co_await bt::wait_seconds(kOffDelay);
  object().set_active(false);
}

}  // namespace game
