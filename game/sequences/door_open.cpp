/*
 * Hides two door objects, shows their replacements after a pause, and then tells one cut-scene
 * that the doors are shut. Both public methods run the same routine and differ only in the Then
 * value that picks who is told.
 */
#include "game/sequences/door_open.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/front_end/ui_steps.h"
#include "game/level/game_manager.h"
#include "game/sequences/cut_scene_manager.h"
#include "game/sequences/gameplay_cutscene.h"

namespace game {

BT_REGISTER_COMPONENT(DoorOpen)
void DoorOpen::reflect(bt::ClassBuilder<DoorOpen>& c) {
  c.field("doorchange9", &DoorOpen::doorchange9)
      .field("doorchange7", &DoorOpen::doorchange7)
      .field("new_Door9", &DoorOpen::new_Door9)
      .field("new_Door7", &DoorOpen::new_Door7)
      .field("gm", &DoorOpen::gm)
      .method("myDoorworks", &DoorOpen::myDoorworks)
      .method("mydoorExit", &DoorOpen::mydoorExit);
}

void DoorOpen::start() { gm = world().find_component<GameManager>(); }

// The notice goes out 1 + 5 = 6 s after the old doors vanish.
bt::Routine DoorOpen::swap_doors(Then then) {
  ui::set_active(doorchange7.get(), false);
  ui::set_active(doorchange9.get(), false);
  world().trace().record("doors", "train doors closing");
  co_await bt::wait_seconds(kNewDoorsDelay);
  ui::set_active(new_Door7.get(), true);
  ui::set_active(new_Door9.get(), true);
  world().trace().record("doors", "train doors closed");
  co_await bt::wait_seconds(kShutDelay);
  // The gameplay cut-scene is sought on this object, the manager on the game manager's object. If
  // the component is missing, the routine ends without telling anyone.
  if (then == Then::EndGameplayCutscene) {
    if (auto* cut = get_component<GamePlayCutscene>()) cut->CutscnEnded();
  } else if (gm) {
    if (auto* m = gm->get_component<CutSceneManager_New>()) m->train_Door_closed();
  }
}

// The routine is passed in directly, with a name beside it, because swap_doors is not registered
// in reflect.
void DoorOpen::myDoorworks() { start_routine(swap_doors(Then::CloseDoorSequence), "myDoorworks"); }

void DoorOpen::mydoorExit() { start_routine(swap_doors(Then::EndGameplayCutscene), "mydoorExit"); }

}  // namespace game
