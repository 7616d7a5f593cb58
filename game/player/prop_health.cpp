/*
 * Takes hits on a prop until it falls. GetDamage, also registered for reflection, works in two
 * stages: while health lasts, a hit lowers it and plays the effects, and a later hit that finds it
 * at zero or below enables the rotation tween and invokes AfterDestroyed. isDestroyed closes the
 * sequence, so further hits return at once.
 */
#include "game/player/prop_health.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/tween/rotation_tween.h"

namespace game {

BT_REGISTER_COMPONENT(PropHealth)
void PropHealth::reflect(bt::ClassBuilder<PropHealth>& c) {
  using T = PropHealth;
  c.field("propHealth", &T::propHealth)
      .field("isDestroyed", &T::isDestroyed)
      .field("hitSound", &T::hitSound)
      .field("hitParticle", &T::hitParticle)
      .field("particleOffset_x", &T::particleOffset_x)
      .field("particleOffset_y", &T::particleOffset_y)
      .field("particleOffset_z", &T::particleOffset_z)
      .field("AfterDestroyed", &T::AfterDestroyed)
      .method("GetDamage", &T::GetDamage);
}

void PropHealth::GetDamage() {
  if (isDestroyed) return;
  if (propHealth > 1) {
    propHealth -= kDamagePerHit;
    bt::Vec3 at = transform().position() + bt::Vec3{particleOffset_x, particleOffset_y, particleOffset_z};
    if (!hitParticle.empty()) world().instantiate(hitParticle, at, bt::Quat{});
    if (auto* a = get_component<bt::AudioSource>()) a->play_one_shot(hitSound);
    world().trace().record("prop", object().name() + " hit, health " + std::to_string(static_cast<int>(propHealth)));
  } else if (propHealth <= 0) {
    // Set before the listeners run, so that one of them calling GetDamage again returns at once
    // and the events are not invoked twice.
    isDestroyed = true;
    // Health can be negative here: 30 goes to 5, then to -20, and the next hit brings it to 0.
    propHealth = 0;
    if (auto* tween = get_component<bt::RotationTween>()) tween->set_enabled(true);
    world().trace().record("prop", object().name() + " destroyed");
    AfterDestroyed.invoke();
  }
}

}  // namespace game
