#pragma once
// Rotates hint texts on a loading screen, one every 3 s, in list order or at random. While the
// time scale is 0 it waits in real time, so the hints change on a paused screen too.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class hintLoading : public bt::Component {
  BT_COMPONENT(hintLoading, bt::Component)
 public:
  std::vector<std::string> hints;
  bt::Ref<bt::SceneObject> hint_text;
  int hintsIndex = 0;
  bool isLinear = true;

  static constexpr double kHintSeconds = 3;

  // One pass, which starts the next by name: runs until the object is deactivated or destroyed.
  bt::Routine ShowHints();
};

}  // namespace game
