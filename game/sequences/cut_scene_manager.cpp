/*
 * Runs a level's opening cut-scenes as a chain: each routine shows its scene, steps the caption,
 * overlay and fade on timed waits, advances the counters and starts the next one. The last either
 * hands control to the player or just stops, depending on cutsceneFalse, which is cleared whenever
 * another cut-scene follows and can be set again through mycutsceneEnded. The door sequence is a
 * separate routine that restores the level's look and does its own hand-over. The fade and intro
 * panels are reached through the UI controller that start() looks up.
 */
#include "game/sequences/cut_scene_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/front_end/ui_steps.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/sequences/level_look.h"

namespace game {

BT_REGISTER_COMPONENT(CutSceneManager_New)
void CutSceneManager_New::reflect(bt::ClassBuilder<CutSceneManager_New>& c) {
  c.field("hasCutscene", &CutSceneManager_New::hasCutscene)
      .field("waterZone", &CutSceneManager_New::waterZone)
      .field("pedestrian", &CutSceneManager_New::pedestrian)
      .field("Intro_CutScenes", &CutSceneManager_New::Intro_CutScenes)
      .field("cutscenes_Texts_Black", &CutSceneManager_New::cutscenes_Texts_Black)
      .field("cutscenes_Texts_Cam", &CutSceneManager_New::cutscenes_Texts_Cam)
      .field("cutscn_No", &CutSceneManager_New::cutscn_No)
      .field("cutscn_No_delay", &CutSceneManager_New::cutscn_No_delay)
      .field("currentCutScene", &CutSceneManager_New::currentCutScene)
      .field("currentText", &CutSceneManager_New::currentText)
      .field("currentTextCam", &CutSceneManager_New::currentTextCam)
      .field("cutsceneFalse", &CutSceneManager_New::cutsceneFalse)
      .field("uicontroller", &CutSceneManager_New::uicontroller)
      .method("StartCutScenes", &CutSceneManager_New::StartCutScenes)
      .method("PlayCutScene", &CutSceneManager_New::PlayCutScene)
      .method("mycutsceneEnded", &CutSceneManager_New::mycutsceneEnded)
      .method("train_Door_closed", &CutSceneManager_New::train_Door_closed)
      .method("waitfordoorClosed", &CutSceneManager_New::waitfordoorClosed);
}

namespace {
// The entry at `index`, or null when the list is shorter or the entry is unset.
bt::SceneObject* at(const std::vector<bt::Ref<bt::SceneObject>>& list, int index) {
  // Caption lists may be shorter than the scene list, or empty, so an index past the end must give
  // null instead of reaching into the vector.
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[index].get();
}
}  // namespace

void CutSceneManager_New::start() {
  if (bt::SceneObject* o = world().find("UIController")) uicontroller = o->get_component<UIController>();
}

// The game manager is expected on this same object; without it the callers pass null on.
GameManager* CutSceneManager_New::game_manager() const { return get_component<GameManager>(); }

bt::SceneObject* CutSceneManager_New::fade_panel() const {
  return uicontroller ? uicontroller->FadePanel.get() : nullptr;
}

bt::SceneObject* CutSceneManager_New::intro_panel() const {
  return uicontroller ? uicontroller->Tutorial_Intro_Panel.get() : nullptr;
}

// This flips the panel instead of setting it, so the two calls in PlayCutScene must stay paired,
// and currentTextCam must not change between them.
void CutSceneManager_New::toggle_caption_panel() { ui::toggle(at(cutscenes_Texts_Cam, currentTextCam)); }

void CutSceneManager_New::show_caption_overlay(bool shown) {
  ui::set_active(at(cutscenes_Texts_Black, currentText), shown);
}

void CutSceneManager_New::record(const std::string& text) { world().trace().record("cutscene", text); }

void CutSceneManager_New::StartCutScenes(int cutSceneNo) { start_routine("PlayCutScene", cutSceneNo); }

// The cut-scene ends 1 + cutscn_No + 2 * cutscn_No_delay seconds after it starts. With 3 and 1,
// the caption opens at 1 s and closes at 4 s, the overlay shows from 5 s to 6 s, and a hand-over
// would come at 6.25 s.
bt::Routine CutSceneManager_New::PlayCutScene(int cutSceneNo) {
  bt::SceneObject* scene = at(Intro_CutScenes, cutSceneNo);
  const std::string label = "cut-scene " + std::to_string(cutSceneNo);
  ui::set_active(scene, true);
  record(label + (scene ? " starts (" + scene->name() + ")" : " starts"));
  co_await bt::wait_seconds(1);

  toggle_caption_panel();
  if (scene)
    if (auto* audio = scene->get_component<bt::AudioSource>()) audio->play();
  co_await bt::wait_seconds(cutscn_No);

  toggle_caption_panel();
  // The flag is read afresh at each step, so a mycutsceneEnded call made during a wait counts from
  // the next check on.
  if (cutsceneFalse) ui::toggle(fade_panel());
  co_await bt::wait_seconds(cutscn_No_delay);

  show_caption_overlay(true);
  co_await bt::wait_seconds(cutscn_No_delay);

  show_caption_overlay(false);
  if (cutsceneFalse) {
    // The scene may have been destroyed while it played; look it up again.
    ui::set_active(at(Intro_CutScenes, cutSceneNo), false);
    ui::toggle(fade_panel());
  }
  record(label + " ends");
  // Captions follow these counters while the scene follows cutSceneNo, so all three advance
  // together to keep them in step.
  ++currentCutScene;
  ++currentText;
  ++currentTextCam;

  // With two cut-scenes, 1 < 2 starts the second after the first, and 2 < 2 ends the chain after
  // the second.
  if (currentCutScene < static_cast<int>(Intro_CutScenes.size())) {
    start_routine("PlayCutScene", currentCutScene);
    // The next cut-scene therefore plays without fades and stays visible at its end, unless its
    // own events set the flag again.
    cutsceneFalse = false;
    co_return;
  }
  if (!cutsceneFalse) co_return;  // a later cut-scene never said it ended: no hand-over
  ui::toggle(intro_panel());
  co_await bt::wait_seconds(0.25);
  hand_over_to_player(world(), game_manager());
}

void CutSceneManager_New::mycutsceneEnded(bool value) { cutsceneFalse = value; }

void CutSceneManager_New::train_Door_closed() { start_routine("waitfordoorClosed"); }

// Control returns to the player 2 + 1 + 0.25 = 3.25 s after the start. The two fade toggles cancel
// out, leaving the panel as it was found.
bt::Routine CutSceneManager_New::waitfordoorClosed() {
  record("door sequence starts");
  ui::toggle(fade_panel());
  co_await bt::wait_seconds(2);

  ui::toggle(intro_panel());
  co_await bt::wait_seconds(1);

  ui::toggle(fade_panel());
  // Index 1 is the second opening cut-scene; when the level has only one, the lookup gives null
  // and nothing is hidden.
  ui::set_active(at(Intro_CutScenes, 1), false);
  if (bt::SceneObject* closed = world().find("Train_Door_Closed")) closed->set_active(false);
  co_await bt::wait_seconds(0.25);

  for (auto& p : pedestrian) ui::set_active(p.get(), false);
  GameManager* gm = game_manager();
  // The look is restored before the hand-over, so the player takes control in the level's own
  // lighting and water.
  set_look(world(), gm, waterZone.get(), Look::Level);
  record("door sequence ends");
  hand_over_to_player(world(), gm);
}

}  // namespace game
