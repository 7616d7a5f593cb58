#pragma once
// The legacy animation player: plays one clip at a time by name, without a state machine.
// A clip is found in its own `clips` list (lengths only), else among the clip files
// (content/clips/<name>.json, with curves and events), else in the controller file it names
// (the file's "clips" and its states). A clip that does not loop stops playing at its end,
// holding its last pose. Advanced by the AnimatorSystem in frame step 8, in game time: the
// frame that plays a clip already moves it on by that frame's time, poses the object and fires
// the events passed, those at time 0 included.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_playback.h"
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
  float time() const { return static_cast<float>(time_); }  // seconds since the current clip started

  void advance(float dt);

  void awake() override;
  void on_enable() override;

  // A clip by name as play() would find it; nullopt when there is none.
  std::optional<AnimationClipInfo> find(std::string_view name) const;

  // At load: the default clip exists and fits this object.
  void check_content(LoadContext& ctx) const;

 private:
  std::optional<AnimationClipInfo> find_with(AnimatorSystem* sys, std::string_view name) const;
  friend class AnimatorSystem;
  AnimatorSystem* system_ = nullptr;
  AnimationClipInfo current_;
  double time_ = 0;
  bool playing_ = false;
  bool fresh_ = false;     // no step of the current clip yet: its time-0 events are still due
  unsigned plays_ = 0;     // changes on every play and stop, so events notice either
  ClipPlayback playback_;
};

}  // namespace bt
