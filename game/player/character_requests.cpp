/*
 * Turns the game's action requests into animator parameters. Each request passes one shared
 * template its allowed base-layer states, a jumping flag and a lambda; the character checks the
 * gate, and only if it holds does the lambda write the parameters. Start requests pass true for
 * jumping, end requests false. Damage takes no gate: it goes through the character, then to the
 * HUD and the animator.
 */
#include "game/player/character_requests.h"

#include "engine/anim/animator.h"
#include "engine/character/character_hud.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/world.h"

namespace game {

namespace {
// After a held gate, the parameters of the request on the character's animator.
template <class F>
bool request(bt::vThirdPersonController& c, std::initializer_list<std::string_view> gate, bool jumping, F&& then) {
  // Asked before anything is written, so a refused request leaves the animator parameters alone.
  if (!c.request_action(gate, jumping)) return false;
  // A character without an animator skips the parameters but still returns true, since the result
  // reports the gate only.
  if (bt::Animator* a = c.animator()) then(*a);
  return true;
}
}  // namespace

bool SetKnockoutStart(bt::vThirdPersonController& c) {
  return request(c, {kFreeMovement, kFreeCrouch}, true, [](bt::Animator& a) { a.set_bool("KnockOut", true); });
}

bool SetKnockoutEnd(bt::vThirdPersonController& c) {
  // Accepted only in this one state, so the flag cannot be dropped earlier in the take-down.
  return request(c, {"KnockOutAnim3"}, false, [](bt::Animator& a) { a.set_bool("KnockOut", false); });
}

bool SetCounterKnockoutStart(bt::vThirdPersonController& c) {
  return request(c, {kFreeMovement, kFreeCrouch}, true,
                 [](bt::Animator& a) { a.set_bool("CounterKnockOut", true); });
}

bool SetCounterKnockoutEnd(bt::vThirdPersonController& c) {
  return request(c, {"CounterKnockOutAnim1"}, false,
                 [](bt::Animator& a) { a.set_bool("CounterKnockOut", false); });
}

bool SetCounterKnockout2Start(bt::vThirdPersonController& c) {
  return request(c, {kFreeMovement, kFreeCrouch}, true,
                 [](bt::Animator& a) { a.set_bool("CounterKnockOut2", true); });
}

bool SetCounterKnockout2End(bt::vThirdPersonController& c) {
  return request(c, {"CounterKnockOut2Anim1"}, false,
                 [](bt::Animator& a) { a.set_bool("CounterKnockOut2", false); });
}

bool SetFiringStart(bt::vThirdPersonController& c, int WeaponAnimID) {
  // Crouching is left out of this gate, so firing starts only from free movement. Capturing by
  // reference works because the lambda runs before request returns.
  return request(c, {kFreeMovement}, true, [&](bt::Animator& a) {
    a.set_bool("Firing", true);
    a.set_integer("WeaponShootID", WeaponAnimID);
  });
}

bool SetFiringStop(bt::vThirdPersonController& c) {
  // Free movement is accepted as well as the two shooting states, so firing can be called off
  // before either has been entered.
  return request(c, {kFreeMovement, "Fire", "AutoRifle"}, false, [](bt::Animator& a) {
    a.set_bool("Firing", false);
    a.set_integer("WeaponShootID", 0);
  });
}

bool SetMeleeAttack_Start(bt::vThirdPersonController& c, int meleeAttackID) {
  // AttackB is in the gate, so a further swing can be requested during it; AttackA is not.
  return request(c, {kFreeMovement, kFreeCrouch, "AttackB"}, true, [&](bt::Animator& a) {
    a.set_integer("MeleeAttackID", meleeAttackID);
    a.set_trigger("MyMeleeTrigger");
    // A trigger stays set until a transition uses it, so a pending hit reaction is dropped here
    // before it can follow the swing.
    a.reset_trigger("HitReaction");
  });
}

bool SetMeleeAttack_End(bt::vThirdPersonController& c) {
  // An empty gate lets the request through in any state.
  return request(c, {}, false, [](bt::Animator& a) { a.set_integer("MeleeAttackID", 0); });
}

bool ThrowBladesAnimationStart(bt::vThirdPersonController& c, int throwAttackID) {
  return request(c, {kFreeMovement, kFreeCrouch}, true, [&](bt::Animator& a) {
    a.set_bool("throwBlades", true);
    a.set_integer("ThrowAttackID", throwAttackID);
  });
}

bool ThrowBladesAnimationEnd(bt::vThirdPersonController& c) {
  return request(c, {}, false, [](bt::Animator& a) { a.set_bool("throwBlades", false); });
}

void CustomDamage(bt::vThirdPersonController& c, int value) {
  // Must come first, because the HUD call below reads the health it leaves: 80 less 30 shows 50.
  c.TakeDamage(static_cast<float>(value));
  // The package scales its filler by the maximum; the game's HUD reads health out of 100.
  if (c.hud) c.hud->GetHealth(c.currentHealth);
  // Set whether or not there is a HUD.
  if (bt::Animator* a = c.animator()) a->set_integer("Recoil_ID", 1);
}

}  // namespace game
