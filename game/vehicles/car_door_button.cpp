/*
 * Carries out presses of the door and lock-pick buttons on the trigger object in currentCar.
 * Entering stores that trigger in the game manager and leaving reads it back, so the exit button
 * needs no target of its own. PickCarLock ends in unlocked(), either directly or through the
 * callbacks of the lock-picking game.
 */
#include "game/vehicles/car_door_button.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/lockpick/lock_pick.h"
#include "engine/ui/button.h"
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/vehicles/enter_car.h"

namespace game {

BT_REGISTER_COMPONENT(CarDoorButton)
void CarDoorButton::reflect(bt::ClassBuilder<CarDoorButton>& c) {
  c.field("currentCar", &CarDoorButton::currentCar)
      .field("gm", &CarDoorButton::gm)
      .method("enterexit", &CarDoorButton::enterexit)
      .method("PickCarLock", &CarDoorButton::PickCarLock);
}

void CarDoorButton::start() { gm = GameManager::find(world()); }

// The raft's trigger carries no EnterCar: the same buttons serve it through its EnterRaft.
void CarDoorButton::enter_or_leave(bt::SceneObject& car, bool enter) {
  if (auto* door = car.get_component<EnterCar>()) door->EnterExitCar(enter);
  else if (auto* raft = car.get_component<EnterRaft>()) raft->EnterExitRaft(enter);
}

void CarDoorButton::enterexit(bool val) {
  if (!gm) return;
  if (val) {
    if (!currentCar) return;
    gm->currentCar = currentCar;
    // The trigger's parent is the vehicle itself, which is where the door sound plays.
    play(currentCar->parent());  // the door sound
    enter_or_leave(*currentCar, true);
  } else {
    // Replaces whatever this button pointed at with the vehicle last entered.
    currentCar = gm->currentCar;
    if (!currentCar) return;
    enter_or_leave(*currentCar, false);
  }
}

void CarDoorButton::PickCarLock() {
  // All the checks come before the pick is spent, so a press that cannot work costs nothing.
  if (!gm || gm->lockpickCount <= 0 || !currentCar) return;
  auto* door = currentCar->get_component<EnterCar>();
  if (!door) return;
  bt::LockPick* lock = currentCar->get_component<bt::LockPick>();
  if (lock && lock->active()) return;  // an attempt is already under way
  gm->RemoveLockPick(1);
  if (!lock) return unlocked(*currentCar);
  // The callbacks run later, when currentCar may have been cleared by the player leaving the
  // trigger, so they keep refs of their own and test them before use.
  bt::Ref<bt::SceneObject> car = currentCar;
  bt::Ref<GameManager> manager = gm;
  bt::Ref<CarDoorButton> self = this;
  const auto done = [car, manager, self](bool opened) {
    // Movement comes back on success and on failure alike.
    if (manager) manager->LockUnlockPlayerMovement(false);
    if (opened && car && self) self->unlocked(*car);
  };
  // Callbacks and the movement lock are set before Begin, so even an immediate result would find
  // them in place and free the player.
  lock->on_unlocked = [done] { done(true); };
  lock->on_failed = [done] { done(false); };
  gm->LockUnlockPlayerMovement(true);
  lock->Begin(1);
}

void CarDoorButton::unlocked(bt::SceneObject& car) {
  if (auto* door = car.get_component<EnterCar>()) door->isLocked = false;
  play(&car);  // the unlock sound
  if (!gm || !gm->uicontroller) return;
  set_active(gm->uicontroller->LockPick_UI.get(), false);
  // on_trigger_enter showed this button greyed out for the locked car; now it can be pressed.
  if (bt::SceneObject* enter = gm->uicontroller->EnterCarDoor_UI.get())
    set_interactable(enter->get_component<bt::Button>(), true);
}

}  // namespace game
