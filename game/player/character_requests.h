#pragma once
// The operations the game adds to the third-person character package: gated action requests
// for the take-downs, firing, melee swings and throws, and the game's own damage. Each request
// looks at the animator's base-layer state first; when the gate fails nothing changes.
// Each returns whether its gate held.

namespace bt {
class vThirdPersonController;
}

namespace game {

// The base-layer states in which the character stands free to start an action.
inline constexpr const char* kFreeMovement = "Free Movement";
inline constexpr const char* kFreeCrouch = "Free Crouch";

bool SetKnockoutStart(bt::vThirdPersonController& c);
bool SetKnockoutEnd(bt::vThirdPersonController& c);
bool SetCounterKnockoutStart(bt::vThirdPersonController& c);
bool SetCounterKnockoutEnd(bt::vThirdPersonController& c);
bool SetCounterKnockout2Start(bt::vThirdPersonController& c);
bool SetCounterKnockout2End(bt::vThirdPersonController& c);
bool SetFiringStart(bt::vThirdPersonController& c, int WeaponAnimID);
bool SetFiringStop(bt::vThirdPersonController& c);
bool SetMeleeAttack_Start(bt::vThirdPersonController& c, int meleeAttackID);
bool SetMeleeAttack_End(bt::vThirdPersonController& c);
// The animator layer's throw requests.
bool ThrowBladesAnimationStart(bt::vThirdPersonController& c, int throwAttackID);
bool ThrowBladesAnimationEnd(bt::vThirdPersonController& c);

// All damage to the player: health down by `value`, the recovery countdown restarted, the
// HUD's flash on and its filler at health / 100, the animator int "Recoil_ID" at 1.
void CustomDamage(bt::vThirdPersonController& c, int value);

}  // namespace game
