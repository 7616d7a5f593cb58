#pragma once
// The brain of every hostile on-foot character (and of the pedestrians that can be shot). It
// sleeps, stands watching or patrols until a vision volume sees the player; then it chases the
// player on the navigation mesh, takes a fighting stance in range and punches, swings or fires
// bursts; it reacts to hits, dies, counts towards the level's kill objective and may fail the
// level.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace bt {
class AICharacterControl;
class Animator;
class NavMeshAgent;
class Rigidbody;
class SpriteRenderer;
}  // namespace bt

namespace game {

class GameManager;
class HandToHandCombat;
class HealthManager;
class MeleeWeapons;
class RangedWeapons;

class EnemyAI_Alternate : public bt::Component {
  BT_COMPONENT(EnemyAI_Alternate, bt::Component)
 public:
  enum class NPC_STATE { Idle_Watch = 0, Player_Detected = 1, Patrolling = 2 };
  enum class OPTIMIZED_AI { YES = 0, NO = 1 };
  enum class ATTACK_TYPE { HandToHand = 0, MeleeWeapon = 1, RangedWeapon = 2 };
  enum class AlertPartnersAfter { Killed = 0, PlayerDetected = 1, Both = 2, None = 3 };
  enum class EnableAfter { AllEnemiesKilled = -1, ThisEnemyKilled = 0, NumberOfEnemies = 1 };

  static constexpr float kChaseSpeed = 0.8f;
  static constexpr float kRunToPointSpeed = 1.0f;
  static constexpr float kHandToHandStoppingDistance = 1.5f;
  static constexpr float kRobotStoppingDistance = 4.0f;
  static constexpr float kHitRecovery = 1.0f;      // standing still after a hit, then ChaseAgain
  static constexpr float kCanBeHitDelay = 0.4f;    // melee hits ignored after one lands
  static constexpr float kDisableAfterDeath = 5.0f;
  static constexpr float kResetDetectionTime = 7.0f;
  static constexpr float kGettingHitInterval = 4.0f;
  static constexpr int kGettingHitDamage = 50;
  static constexpr int kFatalDamage = 1000;       // a car, a delivery or an animation event kills
  static constexpr int kLevelFailDelay = 1;

  bt::Ref<GameManager> gameManager;
  bt::Ref<HandToHandCombat> hand2handCombat;
  bt::Ref<RangedWeapons> rangedWeapons;
  bt::Ref<MeleeWeapons> meleeWeapons;
  NPC_STATE NPCState = NPC_STATE::Idle_Watch;
  OPTIMIZED_AI Optimized_AI = OPTIMIZED_AI::YES;
  bool playerDetected = false;
  bool incrementEnemiesKilled = true;
  std::vector<bt::AudioClip> getHitAudio;
  std::string startAnim;
  bool levelFailIfKilled = false;
  bool isDead = false;
  ATTACK_TYPE Current_Attack_Type = ATTACK_TYPE::HandToHand;
  bt::TemplateRef bloodParticle;
  bt::TemplateRef bloodSplash_Ground;
  bt::Ref<bt::SceneObject> rightforearm;
  bt::Ref<bt::SceneObject> leftforearm;
  bool hitting = false;
  bt::Ref<bt::SceneObject> EnemyVision;
  std::vector<bt::Ref<bt::SceneObject>> instantiateObject;
  std::vector<EnableAfter> instantiateAfter;
  std::vector<int> InstantiateAfter_NoKilled;
  bt::EventList ThisKilled;
  bt::EventList AllKilled;
  bt::EventList NoOfKilled;
  bt::EventList OnThisEnemyDected;
  int NoKilled = 0;
  bool updateArrow = false;
  int updateAfter = 0;
  int numberOfEnemies3 = 0;
  bt::Ref<bt::NavMeshAgent> nma;
  bt::Ref<bt::Animator> animator;
  bt::Ref<HealthManager> hm;
  bool inFightingStance = false;
  bool canBeHit = true;
  std::vector<bt::Ref<bt::SceneObject>> partners;
  AlertPartnersAfter alertPartnersAfter = AlertPartnersAfter::None;
  bool partnersAlerted = false;
  std::vector<bt::Ref<bt::SpriteRenderer>> s;
  bt::Ref<bt::Rigidbody> cacheRigibody;
  bt::Ref<bt::AICharacterControl> aicc;
  bool ThisEnemyIsARobot = false;

  void PlayerDetected();
  void AlertPartners();
  void GetHit(int damage, bool showBlood);
  void CallGetHitFromAnimator();
  void SetCanBeHit();
  void SetMeleeHittingTrue();
  void SetMeleeHittingFalse();
  void IdleWatch();
  void RunToPoint(bt::SceneObject* target);
  void ChaseAgain();
  void MoveToIdle();
  void AnyStateToThisAnimation(const std::string& start);
  void SetLevelFailIfKilled(bool val);
  void InitializeWeapons();
  void Disable();

  bt::Routine StartPunching();
  bt::Routine StartMeleeAttack();
  bt::Routine StartGettingHit();
  bt::Routine ResetDetection();
  bt::Routine CanBeHit();

  void start() override;
  void fixed_update() override;
  void on_collision_enter(const bt::Collision& collision) override;
  void on_mouse_down() override;

  // Writes the enemy's state to the timeline when it differs from the one last written.
  void show_state(const char* state);

 private:
  void equip_for_attack_type();
  void disable_patrol_and_pedestrian();
  // Stops the other attack loop and starts this one, once per stance.
  void take_stance(bt::Routine (EnemyAI_Alternate::*other)(), bt::Routine (EnemyAI_Alternate::*attack)());
  void face_player();
  void die();
  void spawn_on_death();
  void shut_down();
  void play_hit_sound();
  // The weapons: the enemy's own components of the weapon families.
  void find_weapon_components();
  void equip_ranged();
  void equip_melee();
  void start_burst_if_idle();
  void stop_burst_flag();
  float punch_interval() const;
  float swing_interval() const;
  std::string swing_trigger(int swing) const;
  void disable_fist_hit_box();

  std::string shown_state_;
};

}  // namespace game
