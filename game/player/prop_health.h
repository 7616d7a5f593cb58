#pragma once
// A destructible prop: each melee hit takes 25 off its health, with a particle and a sound;
// the hit after its health is used up topples it (its rotation tween) and runs its events.

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class PropHealth : public bt::Component {
  BT_COMPONENT(PropHealth, bt::Component)
 public:
  static constexpr float kDamagePerHit = 25;

  float propHealth = 0;
  bool isDestroyed = false;
  bt::AudioClip hitSound;
  bt::TemplateRef hitParticle;
  float particleOffset_x = 0;
  float particleOffset_y = 0;
  float particleOffset_z = 0;
  bt::EventList AfterDestroyed;

  void GetDamage();
};

}  // namespace game
