#pragma once
// The door and lock-pick buttons of the level's screen. The enter button gets the player into
// the vehicle whose trigger it points at, the exit button out of the car last entered, and
// the lock-pick button spends one lock pick on a locked car. A car's trigger that carries the
// lock-picking mini-game (bt::LockPick) makes the player pick it: the pick is spent at once,
// the player stands still meanwhile, and the car opens when the lock turns; without it the
// lock opens at once.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class GameManager;

class CarDoorButton : public bt::Component {
  BT_COMPONENT(CarDoorButton, bt::Component)
 public:
  bt::Ref<bt::SceneObject> currentCar;  // the trigger object of the vehicle acted on
  bt::Ref<GameManager> gm;

  void start() override;
  void enterexit(bool val);
  void PickCarLock();

 private:
  void unlocked(bt::SceneObject& car);
  // Gets into or out of the vehicle whose trigger is `car`: a car, or the raft.
  static void enter_or_leave(bt::SceneObject& car, bool enter);
};

}  // namespace game
