/*
 * Plays the object's audio source from a routine that waits first and starts itself again after
 * each play, so the first sound comes one full wait after start().
 */
#include "game/world/sound_play_crtn.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(SoundPlayCRTN)
void SoundPlayCRTN::reflect(bt::ClassBuilder<SoundPlayCRTN>& c) {
  c.field("PlayAfter", &SoundPlayCRTN::PlayAfter).method("PlayingSnd", &SoundPlayCRTN::PlayingSnd);
}

void SoundPlayCRTN::start() { start_routine("PlayingSnd"); }

bt::Routine SoundPlayCRTN::PlayingSnd() {
  co_await bt::wait_seconds(PlayAfter);
  if (auto* sound = get_component<bt::AudioSource>()) sound->play();
  start_routine("PlayingSnd");
}

}  // namespace game
