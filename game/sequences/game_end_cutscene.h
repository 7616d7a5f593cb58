#pragma once
// The cut-scene at a level's end: fades into it and invokes its events. Its closing routine
// (fade back, people counter, self-deactivation) is there for event lists to start.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class GameManager;

class GameEndCutscene : public bt::Component {
  BT_COMPONENT(GameEndCutscene, bt::Component)
 public:
  static constexpr double kFadeSeconds = 2;
  static constexpr double kOffDelay = 0.05;

  bt::Ref<GameManager> gm;
  int p_no = 0;
  bt::EventList OnEnableEvents;
  bt::EventList OnDisableEvents;

  bt::Routine CutsceneOnEnable();
  bt::Routine CutsceneOnDisable();

  void start() override;
};

}  // namespace game
