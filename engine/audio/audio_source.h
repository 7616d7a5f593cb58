#pragma once
// A sound emitter on a scene object. Nothing is heard headless; what a player would hear is
// recorded ("sound": "horn played on Train1", "horn stopped on Train1"), and is_playing()
// follows the clip's length in game time, so a paused game (time scale 0) holds its sounds.
//
// Like the engine it models:
// - play_on_awake plays the clip each time the source becomes enabled and active.
// - A source that is inactive or disabled does not start (quietly); deactivating or
//   disabling a playing source stops it.
// - play() restarts the clip from its beginning; play_one_shot() adds a sound beside it.
// - stop() and pause() act on the clip and the one-shots together.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class AudioSource : public Component {
  BT_COMPONENT(AudioSource, Component)
 public:
  AudioClip clip;
  bool loop = false;
  bool play_on_awake = true;
  float volume = 1;  // 0 to 1

  void play();
  void stop();
  void pause();
  void unpause();
  void play_one_shot(const AudioClip& one_shot, float volume_scale = 1);

  bool is_playing() const;
  // Seconds into the clip (0 when stopped).
  float time() const;

  void on_enable() override;
  void on_disable() override;

 private:
  double now() const;
  // The source's own clock: game time, standing still while paused.
  double clock() const { return paused_ ? paused_at_ : now(); }
  float length_of(const AudioClip& c) const;
  bool clip_sounding() const;
  bool one_shot_sounding() const;
  void resume_quietly();
  void record(const std::string& clip_name, const char* what, nlohmann::json data = nlohmann::json::object());

  bool clip_on_ = false;       // the clip was played and not stopped (it may have run out)
  bool paused_ = false;
  double clip_start_ = 0;      // game time the clip started, moved on by pauses
  float length_ = 0;           // of the clip as it was played
  double one_shot_end_ = 0;    // game time the last one-shot ends, moved on by pauses
  double paused_at_ = 0;
  std::string one_shot_clip_;  // the last one-shot, for the stop line
};

class AudioListener : public Component {
  BT_COMPONENT(AudioListener, Component)
  // Headless there is nothing to hear; the enabled flag is all the game switches.
};

}  // namespace bt
