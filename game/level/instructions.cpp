/*
 * Tutorial and conversation pages are typed out one letter at a time by routines, while trigger
 * zones react to colliders whose tag is on their list. The older trigger does not type itself: it
 * puts a page into an AutoType and restarts that component's routine, and GameManager relays the
 * conversation buttons to it. The in-game instructions type their own pages and finish by swapping
 * objects on and off. Since typing appends to whatever the text shows, a running routine is
 * stopped and the text emptied before a new page begins.
 */
#include "game/common/null_safe.h"
#include "game/level/instructions.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/train/track_zones.h"

BT_ENUM_NAMES(game::TriggerActionScript::Action, {"Enable", 0}, {"Disable", 1})

namespace game {

// ---- AutoType ------------------------------------------------------------------------------

BT_REGISTER_COMPONENT(AutoType)
void AutoType::reflect(bt::ClassBuilder<AutoType>& c) {
  c.field("story", &AutoType::story).method("PlayText", &AutoType::PlayText);
}

// The text is emptied first because PlayText only appends; without that, enabling the object again
// would write the story after its old copy.
void AutoType::on_enable() {
  set_text(get_component<bt::Text>(), "");
  start_routine(&AutoType::PlayText);
}

bt::Routine AutoType::PlayText() {
  // The loop runs over its own copy, since another component may replace story during a wait.
  // Changing the string being looped over would break the iteration, so a new story takes effect
  // only when the routine is started again.
  std::string text = story;
  for (char ch : text) {
    if (auto* t = get_component<bt::Text>()) t->set_text(t->text() + ch);
    co_await bt::wait_seconds(kLetterDelay);
  }
}

// ---- In_Game_Instructions ------------------------------------------------------------------

BT_REGISTER_COMPONENT(In_Game_Instructions)
void In_Game_Instructions::reflect(bt::ClassBuilder<In_Game_Instructions>& c) {
  c.field("Story", &In_Game_Instructions::Story)
      .field("txt", &In_Game_Instructions::txt)
      .field("NextBtn", &In_Game_Instructions::NextBtn)
      .field("CurrentIndex", &In_Game_Instructions::CurrentIndex)
      .field("ObjectToActivate", &In_Game_Instructions::ObjectToActivate)
      .field("ObjectToDeActivate", &In_Game_Instructions::ObjectToDeActivate)
      .field("Objective", &In_Game_Instructions::Objective)
      .field("Current_Text", &In_Game_Instructions::Current_Text)
      .field("WinTrigger", &In_Game_Instructions::WinTrigger)
      .method("Btn_Next", &In_Game_Instructions::Btn_Next)
      .method("PlayText", &In_Game_Instructions::PlayText);
}

// Objects meant for the end are hidden before the first page appears. CurrentIndex is not reset,
// so enabling the object again goes on with the next page, or finishes at once if all have been
// shown.
void In_Game_Instructions::on_enable() {
  set_text(Current_Text.get(), "");
  for (auto& o : ObjectToActivate)
    if (o) o->set_active(false);
  Btn_Next();
}

// The Return key acts as the Next button, but only while the object two levels up is visible, so a
// hidden panel does not turn its pages. An object without a grandparent ignores the key.
void In_Game_Instructions::update() {
  auto* input = world().system<bt::InputSystem>();
  if (!input || !input->get_key_down("Return")) return;
  bt::SceneObject* parent = object().parent();
  bt::SceneObject* grandparent = parent ? parent->parent() : nullptr;
  if (grandparent && grandparent->active_in_hierarchy()) Btn_Next();
}

// The index is moved by PlayText and not here. With two pages, enabling types the first, one press
// types the second, and the next press finds the index at 2 and finishes.
void In_Game_Instructions::Btn_Next() {
  if (CurrentIndex < static_cast<int>(Story.size())) {
    // A page still typing is abandoned for the next one.
    stop_routine(&In_Game_Instructions::PlayText);
    // Emptied after the old routine is stopped, so that no late letter of the abandoned page lands
    // in front of the new one.
    set_text(txt.get(), "");
    start_routine(&In_Game_Instructions::PlayText);
    return;
  }
  for (auto& o : ObjectToActivate)
    if (o) o->set_active(true);
  for (auto& o : ObjectToDeActivate)
    if (o) o->set_active(false);
  set_text(Current_Text.get(), Objective);
  // The object switches itself off last, once the other objects have been swapped and the
  // objective is on screen.
  object().set_active(false);
}

bt::Routine In_Game_Instructions::PlayText() {
  if (CurrentIndex >= static_cast<int>(Story.size())) co_return;
  std::string page = Story[static_cast<std::size_t>(CurrentIndex)];
  // The index moves on before the first wait, so pressing Next in the middle of a page leads to
  // the following page and not to the same one again.
  ++CurrentIndex;
  for (char ch : page) {
    if (txt) txt->set_text(txt->text() + ch);
    co_await bt::wait_seconds(kLetterDelay);
  }
  // Reached only when a page has been typed to its end; one that is abandoned does not show the
  // button.
  if (NextBtn) NextBtn->set_active(true);
}

// ---- TriggerActionScript_Old ----------------------------------------------------------------

BT_REGISTER_COMPONENT(TriggerActionScript_Old)
void TriggerActionScript_Old::reflect(bt::ClassBuilder<TriggerActionScript_Old>& c) {
  c.field("PointUI", &TriggerActionScript_Old::PointUI)
      .field("PointText", &TriggerActionScript_Old::PointText)
      .field("storyIndex", &TriggerActionScript_Old::storyIndex)
      .field("activatorTags", &TriggerActionScript_Old::activatorTags)
      .field("TriggerEnter_Events", &TriggerActionScript_Old::TriggerEnter_Events)
      .field("TriggerExit_Events", &TriggerActionScript_Old::TriggerExit_Events)
      .field("Trigger_ConversationDone_OK", &TriggerActionScript_Old::Trigger_ConversationDone_OK)
      .field("uicontroller", &TriggerActionScript_Old::uicontroller)
      .method("UpdatePointText", &TriggerActionScript_Old::UpdatePointText)
      .method("ConversationCompleted_OK", &TriggerActionScript_Old::ConversationCompleted_OK);
}

// The first page is only handed to the typer, which writes it when its object is enabled.
// storyIndex then names the next page to show, so from its default of 0 it becomes 1.
void TriggerActionScript_Old::start() {
  if (PointUI) {
    if (auto* typer = PointUI->get_component_in_children<AutoType>(true))
      typer->story = PointText.empty() ? std::string() : PointText[0];
    if (bt::SceneObject* ok = find_descendant(PointUI.get(), "OK"))
      if (auto* b = ok->get_component<bt::Button>()) b->set_interactable(true);
    // The search includes inactive buttons, as those are the ones that need switching on.
    for (bt::Button* b : PointUI->get_components_in_children<bt::Button>(true)) b->object().set_active(true);
  }
  ++storyIndex;
}

// With three pages, start leaves the index at 1 and two calls show the second and third. The index
// is then 3, so Next is hidden and further calls return at once.
void TriggerActionScript_Old::UpdatePointText() {
  if (storyIndex >= static_cast<int>(PointText.size()) || !PointUI) return;
  auto* typer = PointUI->get_component_in_children<AutoType>(true);
  if (typer) typer->story.clear();
  for (bt::Text* t : PointUI->get_components_in_children<bt::Text>(false)) {
    // The loop stops after the first Text, so any others under the panel keep their content.
    t->set_text("");
    break;
  }
  if (typer) {
    // Order matters: the old routine is stopped so that two do not append to the same text, and
    // the page is stored before the restart because PlayText copies it when it begins.
    typer->stop_routine(&AutoType::PlayText);
    typer->story = PointText[static_cast<std::size_t>(storyIndex)];
    typer->start_routine(&AutoType::PlayText);
  }
  ++storyIndex;
  if (storyIndex >= static_cast<int>(PointText.size()))
    if (bt::SceneObject* next = find_descendant(PointUI.get(), "Next")) next->set_active(false);
}

void TriggerActionScript_Old::on_trigger_enter(bt::Collider& other) {
  // Colliders with other tags pass without effect. On entry the events run before the sound, and
  // leaving plays no sound.
  if (!tag_in(activatorTags, other.tag())) return;
  TriggerEnter_Events.invoke();
  if (auto* a = get_component<bt::AudioSource>()) a->play();
}

void TriggerActionScript_Old::on_trigger_exit(bt::Collider& other) {
  if (tag_in(activatorTags, other.tag())) TriggerExit_Events.invoke();
}

void TriggerActionScript_Old::ConversationCompleted_OK() { Trigger_ConversationDone_OK.invoke(); }

// ---- TriggerActionScript ------------------------------------------------------------------

BT_REGISTER_COMPONENT(TriggerActionScript)
void TriggerActionScript::reflect(bt::ClassBuilder<TriggerActionScript>& c) {
  c.field("PointUI", &TriggerActionScript::PointUI)
      .field("PointText", &TriggerActionScript::PointText)
      .field("text_Index", &TriggerActionScript::text_Index)
      .field("activatorTags", &TriggerActionScript::activatorTags)
      .field("triggerEnterActionObjects", &TriggerActionScript::triggerEnterActionObjects)
      .field("trtriggerEnterActionList", &TriggerActionScript::trtriggerEnterActionList)
      .field("disableOnTriggerEnter", &TriggerActionScript::disableOnTriggerEnter)
      .field("triggerExitActionObjects", &TriggerActionScript::triggerExitActionObjects)
      .field("trtriggerExitActionList", &TriggerActionScript::trtriggerExitActionList)
      .field("disableOnTriggerExit", &TriggerActionScript::disableOnTriggerExit)
      .field("gameManager", &TriggerActionScript::gameManager)
      .method("UpdatePointText", &TriggerActionScript::UpdatePointText);
}

void TriggerActionScript::on_trigger_enter(bt::Collider& other) {
  if (!tag_in(activatorTags, other.tag())) return;
  for (std::size_t i = 0; i < triggerEnterActionObjects.size(); ++i) {
    bt::SceneObject* o = triggerEnterActionObjects[i].get();
    // Objects and actions are paired by position, so with three objects and two actions the third
    // object is skipped.
    if (!o || i >= trtriggerEnterActionList.size()) continue;
    // An object with a panel animation is toggled whatever its action says, though it still needs
    // an entry in the list. The player is paused before the panel moves.
    if (auto* panel = o->get_component<bt::PanelAnimation>()) {
      if (gameManager) gameManager->PauseGame(0);
      panel->toggle();
    } else {
      o->set_active(trtriggerEnterActionList[i] == Action::Enable);
    }
  }
  // Done after the loop, so every listed object is handled before the trigger switches itself off.
  if (disableOnTriggerEnter) object().set_active(false);
}

void TriggerActionScript::on_trigger_exit(bt::Collider& other) {
  if (!tag_in(activatorTags, other.tag())) return;
  for (std::size_t i = 0; i < triggerExitActionObjects.size(); ++i) {
    bt::SceneObject* o = triggerExitActionObjects[i].get();
    // On exit the listed action applies to panels too: they are switched on or off directly,
    // without animation or pause.
    if (o && i < trtriggerExitActionList.size()) o->set_active(trtriggerExitActionList[i] == Action::Enable);
  }
  if (disableOnTriggerExit) object().set_active(false);
}

// Here the index names the page on show, not the next one as in the older trigger. With three
// pages last is 2: two calls reach it, the second hides Next, and later calls only play the click.
void TriggerActionScript::UpdatePointText() {
  if (gameManager && gameManager->uicontroller) {
    UIController& ui = *gameManager->uicontroller;
    if (auto* a = ui.get_component<bt::AudioSource>()) a->play_one_shot(ui.buttonPress);
  }
  // The size is cast before the subtraction, so an empty list gives -1 and the call ends below;
  // unsigned arithmetic would wrap to a huge number.
  int last = static_cast<int>(PointText.size()) - 1;
  if (text_Index >= last) return;
  ++text_Index;
  if (bt::SceneObject* pt = find_descendant(PointUI.get(), "PointText"))
    if (auto* t = pt->get_component<bt::Text>()) t->set_text(PointText[static_cast<std::size_t>(text_Index)]);
  if (text_Index == last)
    if (bt::SceneObject* next = find_descendant(PointUI.get(), "Next")) next->set_active(false);
}

// ---- TrainingButtonManager -----------------------------------------------------------------

BT_REGISTER_COMPONENT(TrainingButtonManager)
void TrainingButtonManager::reflect(bt::ClassBuilder<TrainingButtonManager>& c) {
  c.field("crouch", &TrainingButtonManager::crouch)
      .field("attack", &TrainingButtonManager::attack)
      .field("transformation", &TrainingButtonManager::transformation)
      .field("specialAttack", &TrainingButtonManager::specialAttack)
      .field("walkRun", &TrainingButtonManager::walkRun)
      .field("gun", &TrainingButtonManager::gun)
      .field("switch_meleeweapon", &TrainingButtonManager::switch_meleeweapon)
      .field("switch_rangesweapon", &TrainingButtonManager::switch_rangesweapon)
      .field("delay", &TrainingButtonManager::delay)
      .field("currentGO", &TrainingButtonManager::currentGO)
      .method("WaitForSecondCustom", &TrainingButtonManager::WaitForSecondCustom)
      .method("OpenThis", &TrainingButtonManager::OpenThis);
}

// A plain method that starts the routine, so the caller does not wait for the delay.
void TrainingButtonManager::WaitForSecondCustom(bt::Ref<bt::SceneObject> object) {
  start_routine(&TrainingButtonManager::OpenThis, object);
}

bt::Routine TrainingButtonManager::OpenThis(bt::Ref<bt::SceneObject> target) {
  co_await bt::wait_seconds(delay);
  // Tested after the wait, because the target may have gone in the meantime.
  if (!target) co_return;
  // A repeat of the last target is ignored even if it was closed since, until another comes
  // between: of the requests A, A, B, A, the second alone is dropped.
  if (currentGO && currentGO == target.get()) co_return;  // the same button twice in a row
  currentGO = target;
  if (!target->active_in_hierarchy()) target->set_active(true);
}

}  // namespace game
