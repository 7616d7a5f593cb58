#pragma once
// A looping sound: the object's audio source restarts from the beginning every `PlayAfter`
// seconds of game time, whether or not the last play has ended.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class SoundPlayCRTN : public bt::Component {
  BT_COMPONENT(SoundPlayCRTN, bt::Component)
 public:
  float PlayAfter = 0;

  bt::Routine PlayingSnd();

  void start() override;
};

}  // namespace game
