#pragma once
// The third-person character: a capsule rigid body with locked rotation that walks, runs,
// sprints, jumps, rolls and crouches on the real physics, and carries stamina, health and its
// own time scale. The game sits on top through the public flags and the hooks below; the
// package knows nothing of the game.
//
// The object's origin is at the feet. At start the controller takes the object's Rigidbody
// and CapsuleCollider, adding them (mass 70, radius 0.3, height 1.8, no friction) when absent
// and createBody is set, and locks the body's rotation; it turns the object itself. Without
// a body it moves nothing, but still keeps the time scale and the back key.
//
// Every physics step:
//   ground check: a sphere swept down from inside the capsule's foot finds the ground within
//     groundDistance; the ground is walkable when its slope is at most slopeLimit degrees;
//   movement: the "Horizontal"/"Vertical" axes (the joystick feeds them), zero while
//     receiveLeftStickInput is false or lockMovement is set, divided by 2.2 while isWalkOnly,
//     taken relative to the camera's yaw (world axes without a camera), clamped to length 1;
//   speed: input length up to 0.5 walks (walkSpeed at 0.5), beyond it runs (runSpeed at 1);
//     sprinting runs at sprintSpeed; crouching at crouchSpeed × input length;
//   on walkable ground the body gets that velocity along the ground plane; a ledge no higher
//     than stepOffset in the way is stepped onto; on ground steeper than slopeLimit the input
//     does nothing and the body slides down; in the air the input steers only with airControl
//     (towards the wanted velocity at airSpeed per second);
//   the object turns towards the movement at rotationSpeed degrees per second.
//
// Time scale: the character carries its own time-scale value and, while it is active, writes
// it into the game's time scale after every frame's updates. So while the on-foot character
// is active, PauseGame(0) pauses the whole game and PauseGame(1) resumes it.
//
// Trace ("character"): jumps, rolls, crouch and sprint changes, stamina running out, damage
// with the health left, and death.

#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/character/action_settings.h"
#include "engine/character/third_person_camera.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class Animator;
class CapsuleCollider;
class InputSystem;
class Rigidbody;
class vHUDController;

class vThirdPersonController : public Component {
  BT_COMPONENT(vThirdPersonController, Component)
 public:
  float characterTimeScale = 1;       // written into the game's time scale every frame
  bool receiveLeftStickInput = true;  // false: movement input is zero
  bool isWalkOnly = false;            // true: the joystick vector is divided by 2.2
  bool lockMovement = false;          // true: the motor ignores movement input

  // Locomotion, units per second and degrees.
  float walkSpeed = 2;
  float runSpeed = 4;
  float sprintSpeed = 6;
  float crouchSpeed = 1.5f;
  float rollSpeed = 5;
  float rollDuration = 0.6f;  // seconds
  float airSpeed = 5;         // units/s² of steering while in the air
  float rotationSpeed = 720;
  float stepOffset = 0.3f;
  float slopeLimit = 45;
  float groundDistance = 0.1f;
  Ref<SceneObject> cameraObject;  // movement is relative to its yaw; none: world axes
  bool createBody = false;        // add the capsule and the body when the object lacks them

  // Stamina: spent by actions; recovers at staminaRecovery per second once the last action's
  // recovery delay has passed.
  float maxStamina = 100;
  float currentStamina = 100;
  float staminaRecovery = 20;

  // Health: recovers at healthRecovery per second once healthRecoveryDelay seconds have passed
  // since the last damage (0: no recovery).
  float currentHealth = 100;
  float maxHealth = 100;
  float healthRecovery = 0;
  float healthRecoveryDelay = 0;
  Ref<vHUDController> hud;  // found in the scene when unset

  // Action settings.
  vActionInput interactInput{true, InputName::A};
  vActionInput dragBoxInput{true, InputName::B};
  vActionInput attackInput{true, InputName::RB};
  vActionInput heavyAttackInput{true, InputName::RT};
  vActionInput defenseInput{true, InputName::LB};
  vActionInput strafeInput{true, InputName::RightStickClick};
  vActionInput lockOnInput{true, InputName::RightStickClick};
  vStaminaAction rollInput{true, InputName::B, 25, 2};
  vCrouchAction crouchInput{true, InputName::Y, true};
  vStaminaAction sprintInput{true, InputName::LeftStickClick, 30, 0.25f};  // cost per second
  vJumpAction jumpInput;

  // State the game reads and sets.
  bool isGrounded = false;
  bool isSprinting = false;
  bool isCrouching = false;
  bool isRolling = false;
  bool isDead = false;
  // While set the package suspends its own jump input, attack input and hit reaction; the
  // game's action requests set it (request_action).
  bool isJumping = false;
  bool isAirborne = false;  // in the air after a jump, until landing

  // Hooks for the game.
  std::function<bool()> crouch_allowed;  // the crouch input is ignored while it says false
  std::function<void()> on_attack;       // the attack input, unless isJumping
  std::function<void()> on_death;        // after the package's own death handling

  void PauseGame(int time) { characterTimeScale = static_cast<float>(time); }
  void WalkRun() { isWalkOnly = !isWalkOnly; }

  // Actions, as their inputs ask for them. Each returns whether it happened.
  bool Jump();
  bool Roll();
  void Crouch();  // toggles
  void Sprint(bool on);

  // Health: the damage lowers health, restarts the recovery countdown, tells the HUD and,
  // at 0 or less, kills the character once.
  void TakeDamage(float amount);
  void ChangeHealth(float amount);  // adds, up to maxHealth

  // The game's gated action requests: when the animator's base-layer state is one of
  // `states` (any state when empty), sets isJumping and the animator bool "IsJumping" to
  // `jumping` and returns true; otherwise changes nothing.
  bool request_action(std::initializer_list<std::string_view> states, bool jumping);

  Animator* animator() const;
  Rigidbody* body() const { return body_; }
  Vec3 input_direction() const { return input_; }  // this step's movement input, world axes

  void start() override;
  void update() override;
  void fixed_update() override;
  void late_update() override;

 private:
  struct Ground {
    bool hit = false;
    float gap = 0;
    Vec3 normal{0, 1, 0};
  };
  Ground check_ground() const;
  Vec3 read_movement(InputSystem* input) const;
  float wanted_speed(float input_length) const;
  bool try_step(Vec3 direction);
  Vec3 blocked_by_steep(Vec3 want, Vec3 direction) const;
  void turn_towards(Vec3 direction, float dt);
  void spend_stamina(float amount, float recovery_delay);
  void die();
  void trace(const std::string& text);
  bool pressed(bool use, InputName input) const;
  bool held(bool use, InputName input) const;

  Rigidbody* body_ = nullptr;
  CapsuleCollider* capsule_ = nullptr;
  Vec3 input_;
  float stamina_delay_ = 0;
  float health_delay_ = 0;
  float roll_left_ = 0;
  float air_time_ = 0;
  bool exhausted_ = false;  // stamina ran out while sprinting; sprint waits for a new press
};

}  // namespace bt
