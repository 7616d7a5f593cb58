/*
 * Schedules two independent delayed calls when the component starts. Both invoke the same event
 * list, and the second also decides what becomes of the object.
 */
#include "game/sequences/destroy_me_after.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(DestroyMeAfter)
void DestroyMeAfter::reflect(bt::ClassBuilder<DestroyMeAfter>& c) {
  c.field("isdestroy", &DestroyMeAfter::isdestroy)
      .field("isobjectOff", &DestroyMeAfter::isobjectOff)
      .field("_f_DestroyMeAfter", &DestroyMeAfter::_f_DestroyMeAfter)
      .field("enableobj", &DestroyMeAfter::enableobj)
      .field("OnDestroyDevents", &DestroyMeAfter::OnDestroyDevents)
      .method("TrainKaKaam", &DestroyMeAfter::TrainKaKaam)
      .method("EnableObj", &DestroyMeAfter::EnableObj)
      .method("YeHoagaya", &DestroyMeAfter::YeHoagaya);
}

void DestroyMeAfter::start() { TrainKaKaam(); }

// Delayed calls die with the component, so a schedule falling due after the destruction is
// dropped by itself.
void DestroyMeAfter::TrainKaKaam() {
  // Both delays count from this moment. With enableobj 2 and _f_DestroyMeAfter 5 the events run at
  // 2 s and 5 s.
  invoke("EnableObj", enableobj);
  invoke("YeHoagaya", _f_DestroyMeAfter);
}

void DestroyMeAfter::EnableObj() { OnDestroyDevents.invoke(); }

void DestroyMeAfter::YeHoagaya() {
  // The events go first, while the object still exists and is active. With both flags clear,
  // nothing else happens.
  OnDestroyDevents.invoke();
  if (isdestroy) world().destroy(object());
  else if (isobjectOff) object().set_active(false);
}

}  // namespace game
