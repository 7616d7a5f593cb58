#include "game/player/open_lock_trigger.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/lockpick/lock_pick.h"
#include "engine/physics/collider.h"
#include "game/level/game_manager.h"

namespace game {

BT_REGISTER_COMPONENT(Open_Lock_Trigger)
void Open_Lock_Trigger::reflect(bt::ClassBuilder<Open_Lock_Trigger>& c) {
  c.field("OnEnterEvenst", &Open_Lock_Trigger::OnEnterEvenst).field("DoorObj", &Open_Lock_Trigger::DoorObj);
}

void Open_Lock_Trigger::on_trigger_enter(bt::Collider& other) {
  if (other.object().tag() != "Player") return;
  OnEnterEvenst.invoke();
  if (bt::LockPick* lock = DoorObj.get()) {
    // The picks bought at the shop are the ones the attempt has; each one that breaks is spent.
    GameManager* gm = GameManager::find(world());
    if (gm && !lock->on_pick_broken) {
      bt::Ref<GameManager> keep(gm);
      lock->on_pick_broken = [keep](int) {
        if (keep) keep->RemoveLockPick(1);
      };
    }
    lock->Begin(gm ? gm->lockpickCount : -1);
  }
  object().set_active(false);
}

}  // namespace game
