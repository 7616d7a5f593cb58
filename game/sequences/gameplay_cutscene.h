#pragma once
// A cut-scene during play (a station stop with the train's exit doors): fades into it with the
// selected train's model, switches the level to the cut-scene's look, and when told it is over
// fades back, raises its people counter, restores the level's look and deactivates itself.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class CutSceneManager_New;
class GameManager;

class GamePlayCutscene : public bt::Component {
  BT_COMPONENT(GamePlayCutscene, bt::Component)
 public:
  static constexpr double kFadeSeconds = 2;
  static constexpr double kOffDelay = 0.05;

  bt::Ref<GameManager> gm;
  int p_no = 0;  // this cut-scene's own people counter; the shown value is not a level sum
  std::vector<bt::Ref<bt::SceneObject>> PlayerTrain;  // by train number - 1
  bt::Ref<bt::SceneObject> currentTrain;
  bt::EventList OnEnableEvents;
  bt::EventList OnDisableEvents;
  bt::Ref<CutSceneManager_New> gm_cutscn;
  bool doorbutton = true;  // set: "Train_Door_Exit" is hidden at the end; clear: "..._NEW"

  void CutscnEnded();
  bt::Routine CutsceneOnEnable();
  bt::Routine CutsceneOnDisable();

  void start() override;
};

}  // namespace game
