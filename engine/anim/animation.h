#pragma once
// The legacy animation player: plays one clip at a time by name, without a state machine.
// Clip lengths come from its own `clips` list, or else from the controller file it names
// (the file's "clips" and its states). A clip that does not loop stops playing at its end.
// Advanced by the AnimatorSystem in frame step 8, in game time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class AnimatorSystem;

class Animation : public Component {
  BT_COMPONENT(Animation, Component)
 public:
  std::string clip;  // the default clip
  std::vector<AnimationClipInfo> clips;
  Asset<AnimatorControllerTag> controller;  // more clips: those of this controller file
  bool play_automatically = true;           // plays `clip` whenever it is enabled

  // Plays the named clip from its start (the default clip for ""); false, and nothing
  // changes, when no such clip is known.
  bool play(const std::string& name = {});
  // Headless there is no blend to show: the clip simply takes over.
  bool cross_fade(const std::string& name);
  void stop();
  bool is_playing() const { return playing_; }
  bool is_playing(std::string_view name) const { return playing_ && current_.name == name; }
  const std::string& current_clip() const { return current_.name; }
  float time() const { return time_; }  // seconds into the current clip

  void advance(float dt);

  void awake() override;
  void on_enable() override;

 private:
  friend class AnimatorSystem;
  std::optional<AnimationClipInfo> find(std::string_view name) const;
  AnimatorSystem* system_ = nullptr;
  AnimationClipInfo current_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace bt
