#pragma once
// A component for the clip tests: numbers, a flag and a text that curves drive, and methods
// that events call, each logging "<method> <argument> @<frame>". Registered in
// clip_playback_test.cpp, so that only the test binary knows it.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace bt::testing_clips {

class ClipProbe : public Component {
  BT_COMPONENT(ClipProbe, Component)
 public:
  float intensity = 0;
  int level = 0;
  bool lit = false;
  std::string label;  // not something a curve can drive

  std::vector<std::string> calls;
  int frame = 0;  // set by the test before each frame

  void ProbeDing() { calls.push_back("ProbeDing @" + std::to_string(frame)); }
  std::string stop_clip_on;  // a call that stops the object's Animation, as a cut-scene's last cue may
  void ProbeSay(const std::string& s);
  void ProbeCount(int n) { calls.push_back("ProbeCount " + std::to_string(n) + " @" + std::to_string(frame)); }
  Routine ProbeLater();
};

}  // namespace bt::testing_clips
