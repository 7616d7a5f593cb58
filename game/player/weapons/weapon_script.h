#pragma once
// An enemy's gun: its tuning for the burst it fires, and the sound and flash of one shot.

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class WeaponScript : public bt::Component {
  BT_COMPONENT(WeaponScript, bt::Component)
 public:
  int damage = 0;
  float Weapon_Attack_Range = 0;  // the holder's stopping distance
  int attack_Per_Busts = 0;       // hits per burst
  int remainingBurst = 0;
  float fireRate = 0;             // seconds between shots
  bool hasWeapon = false;
  bt::TemplateRef projectile_prefab;
  bt::AudioClip fireSound;
  bt::Ref<bt::SceneObject> muzzleFlash;

  // The shot's sound (when the gun has an audio source) and its muzzle flash.
  void Fire();
};

}  // namespace game
