#pragma once
// A lock at a door: when the player walks in, its events run and the lock-picking mini-game
// starts on the door's lock with the lock picks the player holds. One use.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace bt {
class LockPick;
}

namespace game {

class Open_Lock_Trigger : public bt::Component {
  BT_COMPONENT(Open_Lock_Trigger, bt::Component)
 public:
  bt::EventList OnEnterEvenst;
  bt::Ref<bt::LockPick> DoorObj;

  void on_trigger_enter(bt::Collider& other) override;
};

}  // namespace game
