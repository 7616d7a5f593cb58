// PlayerScript's attacks: firing with auto-aim, melee swings, throws and the take-downs.
//
// Every attack switches the player's movement input off from its start until its end, and
// every start schedules its end, so the player is released even when the animation never
// reaches the point where its timing script would end it.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/third_person_character.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/common/null_safe.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/npc/health_manager.h"
#include "game/player/character_requests.h"
#include "game/player/player_attack_check.h"
#include "game/player/player_script.h"
#include "game/player/player_special_attack_zone_script.h"
#include "game/player/weapons/player_weapon_script.h"

namespace game {

void PlayerScript::reflect_attacks(bt::ClassBuilder<PlayerScript>& c) {
  c.method("Firing", &PlayerScript::Firing)
      .method("StopFiring", &PlayerScript::StopFiring)
      .method("WeaponFire", &PlayerScript::WeaponFire)
      .method("CheckDistance", &PlayerScript::CheckDistance)
      .method("SpecialMeleeAttack", &PlayerScript::SpecialMeleeAttack)
      .method("MeleeAttack_Start", &PlayerScript::MeleeAttack_Start)
      .method("MeleeAttack_End", &PlayerScript::MeleeAttack_End)
      .method("SetMeleeHittingTrue", &PlayerScript::SetMeleeHittingTrue)
      .method("SetMeleeHittingFalse", &PlayerScript::SetMeleeHittingFalse)
      .method("ThrowWeaponAttack_Start", &PlayerScript::ThrowWeaponAttack_Start)
      .method("ThrowBladesFire", &PlayerScript::ThrowBladesFire)
      .method("ThrowWeaponAttack_End", &PlayerScript::ThrowWeaponAttack_End)
      .method("SpecialAttack", &PlayerScript::SpecialAttack)
      .method("KnockOutAttackStart", &PlayerScript::KnockOutAttackStart)
      .method("KnockOutAttackEnd", &PlayerScript::KnockOutAttackEnd)
      .method("CounterKnockOutAttack", &PlayerScript::CounterKnockOutAttack)
      .method("CounterKnockOutAttack1Start", &PlayerScript::CounterKnockOutAttack1Start)
      .method("CounterKnockOutAttack1End", &PlayerScript::CounterKnockOutAttack1End)
      .method("CounterKnockOutAttack2Start", &PlayerScript::CounterKnockOutAttack2Start)
      .method("CounterKnockOutAttack2End", &PlayerScript::CounterKnockOutAttack2End);
}

namespace {

constexpr float kAttackSafetyEnd = 2;  // seconds, melee and throw
constexpr float kUnaimedThrow = 10;    // units, a throw without a target

// One take-down's numbers.
struct TakeDown {
  // Used only in the trace text.
  const char* what;
  // Degrees added to the victim's yaw after it has been turned to face the player; 0 leaves it
  // facing the player.
  float target_yaw_change;
  // The descendant of the victim that is switched off when the take-down starts.
  const char* vision_child;
  float stand_off_free;    // in "Free Movement"
  float stand_off_crouch;  // in "Free Crouch"
  bool on_ground_plane;    // the gap ignores heights
  const char* victim_state;
  float victim_fade;       // seconds; < 0 plays the state at once
  // Called last, once both are in place and the victim's animation has begun.
  bool (*request)(bt::vThirdPersonController&);
  // Seconds until the matching End method runs.
  float end_after;
};

// -180 turns the victim's back to the player, who stands 0.6 behind it in either stance.
constexpr TakeDown kKnockOut{"knock-out", -180, "EnemyVision", 0.6f, 0.6f, true, "GetKnockOutAnim1", -1,
                             &SetKnockoutStart, 5};
constexpr TakeDown kCounterKnockOut1{"counter knock-out", -30, "EnemyVision", 0.5932034f, 0.3f, false,
                                     "GetCounterKnockOutAnim1", 0.3f, &SetCounterKnockoutStart, 3};
// A fade of 0 is not below 0, so the victim's state is cross-faded over 0 s rather than played
// directly.
constexpr TakeDown kCounterKnockOut2{"counter knock-out", 0, "EnemyVisionFront", 1.0f, 0.8f, false,
                                     "GetCounterKnockOut2Anim1", 0, &SetCounterKnockout2Start, 2};

// Turns who about the vertical only: the point is first brought to who's own height, so a target
// higher up does not tilt it. When the two coincide on the plane there is no direction to look in,
// and the turn is skipped.
void face(bt::Transform& who, bt::Vec3 point) {
  bt::Vec3 at{point.x, who.position().y, point.z};
  if (bt::distance(at, who.position()) > 1e-5f) who.look_at(at);
}

// Compares the name of the state on layer 0. Without an animator nothing matches, so attacks that
// need a certain stance are refused.
bool base_state_is(const bt::Animator* animator, std::initializer_list<std::string_view> states) {
  if (!animator) return false;
  const std::string& now = animator->current_state_name(0);
  return std::find(states.begin(), states.end(), std::string_view(now)) != states.end();
}

void record(const PlayerScript& p, const std::string& text) { p.world().trace().record("attack", text); }

}  // namespace

// ---- Gun ------------------------------------------------------------------------------------

void PlayerScript::Firing() {
  if (inDynamicAction || !currentRangedWeapon) return;
  isFiring = true;
  if (vtdc) SetFiringStart(*vtdc, currentRangedWeapon->WeaponShootAnim_ID);
}

// The target is dropped here because CheckDistance keeps the old one when enemiesInSight is empty.
void PlayerScript::StopFiring() {
  isFiring = false;
  closestDistance = kAimSearchReset;
  currentFireTarget.reset();
  if (vtdc) SetFiringStop(*vtdc);
  if (animator) animator->set_integer("WeaponShootID", 0);
}

void PlayerScript::WeaponFire() {
  if (currentRangedWeapon) currentRangedWeapon->Fire();
}

// Walks the enemies in sight with the smallest distance so far in closestDistance, then turns the
// player to the target it is left with. Of living enemies at 12, 7 and 9 units, 7 replaces 12 and
// 9 is passed over. The search starts from kAimSearchReset, so an enemy 100 units away or farther
// is not taken, and of two equally near ones the first listed stays.
void PlayerScript::CheckDistance() {
  bt::Transform& self = _transform ? *_transform : transform();
  // Remembered so that the trace gets a line only when the target changes, not on each fixed step
  // of firing.
  bt::SceneObject* was = currentFireTarget.get();
  // The loop walks a copy, because it erases dead and vanished entries from enemiesInSight as it
  // goes.
  const std::vector<bt::Ref<bt::SceneObject>> seen = enemiesInSight;
  for (const auto& entry : seen) {
    bt::SceneObject* enemy = entry.get();
    // An object without this component counts as alive and can be aimed at.
    auto* brain = enemy ? enemy->get_component<EnemyAI_Alternate>() : nullptr;
    if (!enemy || (brain && brain->isDead)) {
      std::erase_if(enemiesInSight, [&](const bt::Ref<bt::SceneObject>& e) { return e == entry; });
      currentFireTarget.reset();
      continue;
    }
    float d = bt::distance(enemy->transform().position(), self.position());
    if (d < closestDistance) {
      closestDistance = d;
      currentFireTarget = enemy;
    }
  }
  if (currentFireTarget) face(self, currentFireTarget->transform().position());
  // Put back for the next search, which would otherwise accept only enemies nearer than this one.
  closestDistance = kAimSearchReset;
  if (currentFireTarget && currentFireTarget.get() != was) record(*this, "aims at " + currentFireTarget->name());
}

// ---- Melee ----------------------------------------------------------------------------------

void PlayerScript::SpecialMeleeAttack() {
  // isAttacking is set while a throw is between its release and its end, so no swing starts in
  // that time.
  if (health() > 0 && !isAttacking) MeleeAttack_Start();
}

void PlayerScript::MeleeAttack_Start() {
  // Without a weapon in hand there is nothing to swing; the control is hidden then anyway.
  if (swimAnimatorValue != 0 || inDynamicAction || !currentMeleeWeapon || !vtdc) return;
  // Aiming comes before the stance check, so a press that is refused there can still turn the
  // player.
  CheckDistance();
  // "AttackB" is allowed besides the two free stances, so a swing can follow on from that state;
  // throws and take-downs do not accept it.
  if (!base_state_is(animator.get(), {kFreeMovement, kFreeCrouch, "AttackB"})) return;
  vtdc->receiveLeftStickInput = false;
  SetMeleeAttack_Start(*vtdc, currentMeleeWeapon->MeleeAttack_ID);
  invoke(&PlayerScript::MeleeAttack_End, kAttackSafetyEnd);
  record(*this, "swings " + currentMeleeWeapon->name());
}

// Cancels the timer first, so that a swing ended early leaves nothing pending. Otherwise a swing
// ended at 0.8 s would still have its end run at 2 s and cut short another begun at 1.5 s.
void PlayerScript::MeleeAttack_End() {
  cancel_invoke(&PlayerScript::MeleeAttack_End);
  SetMeleeHittingFalse();  // closes the window and puts the trail out with it
  if (vtdc) {
    SetMeleeAttack_End(*vtdc);
    vtdc->receiveLeftStickInput = true;
  }
}

static void light_trail(const PlayerScript& p, bool on) {
  if (!p.currentMeleeWeapon) return;
  if (auto* trail = p.currentMeleeWeapon->get_component_in_children<bt::TrailRenderer>(true)) trail->set_enabled(on);
}

// Opens the window that PlayerAttackCheck reads from meleeHitting. Repeated calls return early, so
// the trail is switched only when the window changes.
void PlayerScript::SetMeleeHittingTrue() {
  if (meleeHitting) return;
  meleeHitting = true;
  light_trail(*this, true);
}

void PlayerScript::SetMeleeHittingFalse() {
  if (!meleeHitting) return;
  meleeHitting = false;
  light_trail(*this, false);
}

// ---- Throw ----------------------------------------------------------------------------------

void PlayerScript::ThrowWeaponAttack_Start() {
  // A throw needs rounds left, and isAttacking refuses a new one until the last has ended.
  if (isAttacking || !currentThrowWeapon || currentThrowWeapon->roundLeft <= 0 || !vtdc) return;
  if (!base_state_is(animator.get(), {kFreeMovement, kFreeCrouch})) return;
  vtdc->receiveLeftStickInput = false;
  ThrowBladesAnimationStart(*vtdc, currentThrowWeapon->ThrowAnim_ID);
  // Picks the target now, since ThrowBladesFire later measures its distance to currentFireTarget.
  CheckDistance();
  invoke(&PlayerScript::ThrowWeaponAttack_End, kAttackSafetyEnd);
  record(*this, "throws " + currentThrowWeapon->name());
}

// Releases one throw: isAttacking, set here, turns away further calls until ThrowWeaponAttack_End
// clears it.
void PlayerScript::ThrowBladesFire() {
  if (!currentThrowWeapon || isAttacking) return;
  isAttacking = true;
  bt::Transform& self = _transform ? *_transform : transform();
  // A target 6 units away gives a throw of 6; without a target it is kUnaimedThrow, 10.
  float distance = currentFireTarget ? bt::distance(currentFireTarget->transform().position(), self.position())
                                     : kUnaimedThrow;
  currentThrowWeapon->ThrowBladeAttack(distance);
}

// Clearing isAttacking is what lets the next throw or swing begin. The timer is cancelled so that
// it cannot end a later throw.
void PlayerScript::ThrowWeaponAttack_End() {
  cancel_invoke(&PlayerScript::ThrowWeaponAttack_End);
  isAttacking = false;
  if (vtdc) {
    ThrowBladesAnimationEnd(*vtdc);
    vtdc->receiveLeftStickInput = true;
  }
}

// ---- Take-downs -----------------------------------------------------------------------------

void PlayerScript::SpecialAttack() {
  if (health() <= 0 || !saz || !saz->currentTarget) return;
  bt::Transform& self = _transform ? *_transform : transform();
  bt::Transform& target = saz->currentTarget->transform();
  face(self, target.position());
  // Yaws as the engine reports them (0 to 360), compared without wrapping around.
  float player_yaw = self.local_euler_angles().y;
  float target_yaw = target.local_euler_angles().y;
  // The player already faces the target, so similar yaws mean the target looks away. With the
  // player at 100, a target at 150 lies between 10 and 190 and is knocked out from behind; one at
  // 280 lies outside and gets the counter.
  if (target_yaw <= player_yaw + 90 && target_yaw >= player_yaw - 90) KnockOutAttackStart();
  else CounterKnockOutAttack1Start();
}

// The common start of the take-downs: it checks the target and the stance, places both, takes the
// victim's control away and starts the animations. The checks all come before the first change, so
// false means that nothing was touched and the caller must not schedule an end.
static bool take_down(PlayerScript& p, const TakeDown& how) {
  bt::SceneObject* target = p.saz ? p.saz->currentTarget.get() : nullptr;
  auto* health = target ? target->get_component<HealthManager>() : nullptr;
  if (!health || health->health <= 0 || !p.vtdc) return false;
  if (!base_state_is(p.animator.get(), {kFreeMovement, kFreeCrouch})) return false;

  bt::Transform& self = p._transform ? *p._transform : p.transform();
  bt::Transform& victim = target->transform();
  p.vtdc->receiveLeftStickInput = false;
  face(self, victim.position());
  face(victim, self.position());
  // The extra yaw counts from the direction facing the player, so it has to follow both turns:
  // -180 shows the victim's back, -30 leaves it 30 degrees off.
  if (how.target_yaw_change != 0) victim.rotate(bt::Vec3{0, how.target_yaw_change, 0});
  set_active(find_descendant(target, how.vision_child), false);

  // Close the gap along the player's own forward axis, measured between local positions.
  bt::Vec3 a = self.local_position(), b = victim.local_position();
  // With both heights at 0 only the horizontal gap is left, so a step between the two does not
  // lengthen it.
  if (how.on_ground_plane) a.y = b.y = 0;
  float stand_off = base_state_is(p.animator.get(), {kFreeCrouch}) ? how.stand_off_crouch : how.stand_off_free;
  // With a gap of 2 and a stand-off of 0.6 the player moves 1.4 forward; with a gap of 0.4 the
  // step is -0.2 and the player moves back. This relies on the player having been turned to the
  // victim above.
  self.set_position(self.position() + self.forward() * (bt::distance(a, b) - stand_off));

  bt::World& world = p.world();
  // The agent is only stopped, while the victim's controllers, capsule and body are destroyed, so
  // that they do not disturb its pose. take_down_end does not bring them back.
  if (auto* agent = target->get_component<bt::NavMeshAgent>()) agent->speed = 0;
  if (auto* c = target->get_component<bt::AICharacterControl>()) world.destroy(*c);
  if (auto* c = target->get_component<bt::ThirdPersonCharacter>()) world.destroy(*c);
  if (auto* c = target->get_component<bt::CapsuleCollider>()) world.destroy(*c);
  if (auto* c = target->get_component<bt::Rigidbody>()) world.destroy(*c);
  if (auto* victim_animator = target->get_component<bt::Animator>()) {
    // With root motion on, the animation could carry the victim away from the distance just set.
    victim_animator->apply_root_motion = false;
    if (how.victim_fade < 0) victim_animator->play(how.victim_state);
    else victim_animator->cross_fade_in_fixed_time(how.victim_state, how.victim_fade);
  }
  how.request(*p.vtdc);
  record(p, std::string(how.what) + " on " + target->name());
  return true;
}

// The common end: it sends the request that closes the start, gives movement back and clears the
// zone's target, so the next take-down needs a newly set one.
static void take_down_end(PlayerScript& p, bool (*request)(bt::vThirdPersonController&)) {
  if (p.vtdc) {
    request(*p.vtdc);
    p.vtdc->receiveLeftStickInput = true;
  }
  if (p.saz) p.saz->currentTarget.reset();
}

void PlayerScript::KnockOutAttackStart() {
  // The end is scheduled only if the take-down began. After a refused one it would free the
  // player's movement and clear the zone's target 5 s later, perhaps in the middle of another
  // attack.
  if (take_down(*this, kKnockOut)) invoke(&PlayerScript::KnockOutAttackEnd, kKnockOut.end_after);
}
void PlayerScript::KnockOutAttackEnd() { take_down_end(*this, &SetKnockoutEnd); }

void PlayerScript::CounterKnockOutAttack() { CounterKnockOutAttack1Start(); }

void PlayerScript::CounterKnockOutAttack1Start() {
  if (take_down(*this, kCounterKnockOut1)) invoke(&PlayerScript::CounterKnockOutAttack1End, kCounterKnockOut1.end_after);
}
// Each End passes the request that belongs to its own Start, so the two must be changed together.
void PlayerScript::CounterKnockOutAttack1End() { take_down_end(*this, &SetCounterKnockoutEnd); }

// SpecialAttack does not choose this variant. The victim stays facing the player, its
// "EnemyVisionFront" child is switched off, and the end follows after 2 s.
void PlayerScript::CounterKnockOutAttack2Start() {
  if (take_down(*this, kCounterKnockOut2)) invoke(&PlayerScript::CounterKnockOutAttack2End, kCounterKnockOut2.end_after);
}
void PlayerScript::CounterKnockOutAttack2End() { take_down_end(*this, &SetCounterKnockout2End); }

}  // namespace game
