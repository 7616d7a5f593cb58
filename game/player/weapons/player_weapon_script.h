#pragma once
// One of the player's guns or throwables. A gun fires an instant ray along its muzzle's
// forward axis; a throwable spawns its projectile at the release point, blades flying
// straight and explosives thrown on an arc that lands near the aimed distance.
//
// Trace ("weapon"): each shot with the rounds left and what it hit, and each throw.

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/image.h"

namespace bt {
class AudioSource;
class Text;
}

namespace game {

class GameManager;
class UIController;

class PlayerWeaponScript : public bt::Component {
  BT_COMPONENT(PlayerWeaponScript, bt::Component)
 public:
  static constexpr int kCarHitDamage = 20;
  static constexpr float kBladeSpeed = 20;
  static constexpr float kThrowPitch = -45;     // degrees: the release point tilts up to throw
  static constexpr float kThrowReachLoss = 1.5f;  // the arc lands this much short of the aim
  static constexpr float kGravity = 9.8f;

  std::vector<std::string> enemyTags;
  int damage = 0;
  bt::AudioClip fireSound;
  int maxRounds = 0;
  int roundLeft = 0;
  bt::Ref<bt::SceneObject> muzzleFlash;
  bt::Ref<bt::SceneObject> hitMark;
  bt::TemplateRef projectileWeapon_prefab;
  bt::Ref<bt::SceneObject> fireRaycastOrigin;  // forward is the aim
  int ThrowAnim_ID = 0;
  int WeaponShootAnim_ID = 0;
  bt::Sprite weaponSprite;
  bool isAvailable = false;
  bt::Ref<GameManager> gm;
  bt::Ref<bt::AudioSource> audiosource;
  std::optional<bt::RaycastHit> hit;  // the last shot's

  void start() override;

  // One shot: with rounds left, sound, flash, a ray without end, damage to what it names,
  // one round less; the ammunition counter shows what is left in every case.
  void Fire();
  // Releases one projectile aimed `distance` units ahead; one round less.
  void ThrowBladeAttack(float distance);

  // The launch speed at 45 degrees that carries an explosive `distance` units ahead, less the
  // reach it loses; 0 when the aim is nearer than that.
  static float throw_speed(float distance);

 private:
  void damage_hit(bt::SceneObject& target);
  bt::Text* hud_text(bt::Ref<bt::Text> UIController::*counter);
  void trace(const std::string& text);
};

}  // namespace game
