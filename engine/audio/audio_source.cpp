/*
 * Models sounds as time stamps instead of running them: playing stores when the clip began or when
 * a one-shot ends, and the queries compare those with the game clock. Nothing needs updating per
 * frame, and a sound that runs out makes no trace entry. Pausing freezes the source's clock, and
 * resuming shifts the stamps by the time spent paused. Starts, audible stops, pauses and
 * resumptions are written to the world's trace.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(AudioSource)
void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("volume", &AudioSource::volume)
      .method("play", &AudioSource::play)
      .method("stop", &AudioSource::stop)
      .method("pause", &AudioSource::pause)
      .method("unpause", &AudioSource::unpause);
}

BT_REGISTER_COMPONENT(AudioListener)
void AudioListener::reflect(ClassBuilder<AudioListener>&) {}

namespace {
// Frames of game time summed in floating point land a hair off a clip's end.
constexpr double kEpsilon = 1e-6;
}

double AudioSource::now() const { return world().time().time; }

float AudioSource::length_of(const AudioClip& c) const {
  const AudioSystem* audio = world().system<AudioSystem>();
  return audio ? audio->clip_length(c.name).value_or(0.0f) : 0.0f;
}

bool AudioSource::clip_sounding() const {
  // A looping clip sounds until stopped. Otherwise a clip of length 0, such as an unknown one, is
  // over at once. `loop` is read live, so changing it affects a clip already playing.
  return clip_on_ && (loop || clock() + kEpsilon < clip_start_ + length_);
}

bool AudioSource::one_shot_sounding() const { return clock() + kEpsilon < one_shot_end_; }

bool AudioSource::is_playing() const { return !paused_ && (clip_sounding() || one_shot_sounding()); }

float AudioSource::time() const {
  if (!clip_on_) return 0;
  double t = clock() - clip_start_;
  // The length check avoids fmod by zero, which gives NaN.
  if (loop) return length_ > 0 ? static_cast<float>(std::fmod(t, static_cast<double>(length_))) : 0.0f;
  return static_cast<float>(std::min(t, static_cast<double>(length_)));
}

void AudioSource::record(const std::string& clip_name, const char* what, nlohmann::json data) {
  data["object"] = object().path();
  data["clip"] = clip_name;
  world().trace().record("sound", clip_name + " " + what + " on " + name(), std::move(data));
}

void AudioSource::resume_quietly() {
  if (!paused_) return;
  // A clip started at 10, paused at 12 and resumed at 15 gets start 13, so its time is again 15 -
  // 13 = 2.
  double shift = now() - paused_at_;
  clip_start_ += shift;
  one_shot_end_ += shift;
  paused_ = false;
}

void AudioSource::play() {
  if (clip.empty() || !is_active_and_enabled()) return;
  // Clears a pause first; otherwise the clock would stay frozen at paused_at_ while the new start
  // is taken from now(). A one-shot that was paused carries on beside the clip.
  resume_quietly();
  const AudioSystem* audio = world().system<AudioSystem>();
  auto known = audio ? audio->clip_length(clip.name) : std::nullopt;
  length_ = known.value_or(0.0f);
  clip_on_ = true;
  clip_start_ = now();
  nlohmann::json data = {{"length", length_}, {"loop", loop}, {"volume", volume}};
  if (!known) data["unknown_clip"] = true;
  record(clip.name, "played", std::move(data));
}

void AudioSource::play_one_shot(const AudioClip& one_shot, float volume_scale) {
  if (one_shot.empty() || !is_active_and_enabled()) return;
  resume_quietly();
  float length = length_of(one_shot);
  // Overlapping one-shots share one end time, the latest: a sound ending at 3 does not cut short
  // one that ends at 5.
  one_shot_end_ = std::max(one_shot_end_, now() + length);
  one_shot_clip_ = one_shot.name;
  record(one_shot.name, "played", {{"length", length}, {"one_shot", true}, {"volume", volume * volume_scale}});
}

void AudioSource::stop() {
  // Both values must be read before the fields below are cleared. A source that is paused or has
  // run out is not audible, so stopping it leaves no trace entry.
  bool audible = is_playing();
  std::string which = clip_sounding() ? clip.name : one_shot_clip_;
  clip_on_ = false;
  paused_ = false;
  one_shot_end_ = 0;
  if (audible) record(which, "stopped");
}

void AudioSource::pause() {
  // Also returns when already paused, so a second call cannot move paused_at_ and lose part of the
  // pause.
  if (!is_playing()) return;
  std::string which = clip_sounding() ? clip.name : one_shot_clip_;
  paused_at_ = now();
  paused_ = true;
  record(which, "paused");
}

void AudioSource::unpause() {
  if (!paused_) return;
  resume_quietly();
  if (is_playing()) record(clip_sounding() ? clip.name : one_shot_clip_, "resumed");
}

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

void AudioSource::on_disable() {
  // An object leaving with its scene goes quietly: the scene change is the line to read.
  if (object().destroy_pending()) {
    clip_on_ = false;
    paused_ = false;
    one_shot_end_ = 0;
    return;
  }
  stop();
}

}  // namespace bt
