/*
 * Opens an end cut-scene as soon as its object starts, with a fade toggled on either side of a
 * wait and the enable events after it. The closing routine mirrors this, then updates the people
 * counter, invokes its own events and switches the object off.
 */
#include "game/sequences/game_end_cutscene.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/level/game_manager.h"
#include "game/sequences/cut_scene_steps.h"

namespace game {

BT_REGISTER_COMPONENT(GameEndCutscene)
void GameEndCutscene::reflect(bt::ClassBuilder<GameEndCutscene>& c) {
  c.field("gm", &GameEndCutscene::gm)
      .field("p_no", &GameEndCutscene::p_no)
      .field("OnEnableEvents", &GameEndCutscene::OnEnableEvents)
      .field("OnDisableEvents", &GameEndCutscene::OnDisableEvents)
      .method("CutsceneOnEnable", &GameEndCutscene::CutsceneOnEnable)
      .method("CutsceneOnDisable", &GameEndCutscene::CutsceneOnDisable);
}

void GameEndCutscene::start() {
  gm = GameManager::find(world());
  record_cut_scene(world(), name() + " starts");
  // This is the first half of a pair; CutsceneOnEnable makes the second toggle 2 s later.
  toggle_fade(world(), gm.get());
  start_routine("CutsceneOnEnable");
}

bt::Routine GameEndCutscene::CutsceneOnEnable() {
  co_await bt::wait_seconds(kFadeSeconds);
  toggle_fade(world(), gm.get());
  OnEnableEvents.invoke();
}

bt::Routine GameEndCutscene::CutsceneOnDisable() {
  toggle_fade(world(), gm.get());
  co_await bt::wait_seconds(kFadeSeconds);
  toggle_fade(world(), gm.get());
  // Raised before the text is written, so a p_no of 0 shows as 1.
  ++p_no;
  show_people_counter(world(), gm.get(), p_no);
  OnDisableEvents.invoke();
  record_cut_scene(world(), name() + " ends");
  co_await bt::wait_seconds(kOffDelay);
  object().set_active(false);
}

}  // namespace game
