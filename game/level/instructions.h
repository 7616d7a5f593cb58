#pragma once
// Texts that type themselves out, paged instruction panels, and trigger zones that open
// prompts, switch objects and fire events when the train or the player passes.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace bt {
class Text;
}

namespace game {

class GameManager;

// Types `story` into its own text, one character every 0.03 s of game time.
class AutoType : public bt::Component {
  BT_COMPONENT(AutoType, bt::Component)
 public:
  static constexpr double kLetterDelay = 0.03;
  std::string story;
  void on_enable() override;
  bt::Routine PlayText();
};

// A paged instruction panel; after the last page it applies the level's start state.
class In_Game_Instructions : public bt::Component {
  BT_COMPONENT(In_Game_Instructions, bt::Component)
 public:
  static constexpr double kLetterDelay = 0.05;
  std::vector<std::string> Story;
  bt::Ref<bt::Text> txt;
  bt::Ref<bt::SceneObject> NextBtn;
  int CurrentIndex = 0;
  std::vector<bt::Ref<bt::SceneObject>> ObjectToActivate;
  std::vector<bt::Ref<bt::SceneObject>> ObjectToDeActivate;
  std::string Objective;
  bt::Ref<bt::Text> Current_Text;
  bool WinTrigger = false;

  void on_enable() override;
  void update() override;
  void Btn_Next();
  bt::Routine PlayText();
};

// A dialogue/brake zone with a paged point panel, relayed by the game manager.
class TriggerActionScript_Old : public bt::Component {
  BT_COMPONENT(TriggerActionScript_Old, bt::Component)
 public:
  bt::Ref<bt::SceneObject> PointUI;
  std::vector<std::string> PointText;
  int storyIndex = 0;
  std::vector<std::string> activatorTags;
  bt::EventList TriggerEnter_Events;
  bt::EventList TriggerExit_Events;
  bt::EventList Trigger_ConversationDone_OK;
  bt::Ref<bt::SceneObject> uicontroller;

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
  void UpdatePointText();
  void ConversationCompleted_OK();
};

// A zone that switches or animates listed objects when a tagged collider enters or leaves.
class TriggerActionScript : public bt::Component {
  BT_COMPONENT(TriggerActionScript, bt::Component)
 public:
  enum class Action { Enable = 0, Disable = 1 };
  bt::Ref<bt::SceneObject> PointUI;
  std::vector<std::string> PointText;
  int text_Index = 0;
  std::vector<std::string> activatorTags;
  std::vector<bt::Ref<bt::SceneObject>> triggerEnterActionObjects;
  std::vector<Action> trtriggerEnterActionList;
  bool disableOnTriggerEnter = false;
  std::vector<bt::Ref<bt::SceneObject>> triggerExitActionObjects;
  std::vector<Action> trtriggerExitActionList;
  bool disableOnTriggerExit = false;
  bt::Ref<GameManager> gameManager;

  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
  void UpdatePointText();
};

// Reveals tutorial control buttons a delay after they are asked for.
class TrainingButtonManager : public bt::Component {
  BT_COMPONENT(TrainingButtonManager, bt::Component)
 public:
  bt::Ref<bt::SceneObject> crouch, attack, transformation, specialAttack, walkRun, gun, switch_meleeweapon,
      switch_rangesweapon;
  float delay = 4;
  bt::Ref<bt::SceneObject> currentGO;

  void WaitForSecondCustom(bt::Ref<bt::SceneObject> object);
  bt::Routine OpenThis(bt::Ref<bt::SceneObject> object);
};

}  // namespace game
