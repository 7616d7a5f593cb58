/*
 * Drives a walking character from keyboard input through a physics body. update() handles key
 * presses, since they last one frame, and calls Jump, Roll, Crouch and Sprint; fixed_update()
 * reads the movement axes, probes the ground, sets the body's velocity and keeps stamina and
 * health recovering. The two share state: fixed_update stores input_ and isGrounded, and the
 * actions read them. TakeDamage leads to die(), after which both updates do no more than handle
 * the back key.
 */
#include "engine/character/third_person_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/animator.h"
#include "engine/character/character_hud.h"
#include "engine/character/ragdoll.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/device.h"
#include "engine/ui/ui_system.h"

namespace bt {

namespace {
// Brings a full push on one axis down to 1 / 2.2 = 0.45, below the 0.5 at which wanted_speed
// starts to rise towards runSpeed.
constexpr float kWalkOnlyDivisor = 2.2f;

// %g drops trailing zeros, so the trace reads "30" and "12.5" rather than "30.000000".
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

BT_REGISTER_COMPONENT(vThirdPersonController)
void vThirdPersonController::reflect(ClassBuilder<vThirdPersonController>& c) {
  using T = vThirdPersonController;
  c.field("characterTimeScale", &T::characterTimeScale)
      .field("receiveLeftStickInput", &T::receiveLeftStickInput)
      .field("isWalkOnly", &T::isWalkOnly)
      .field("lockMovement", &T::lockMovement)
      .field("walkSpeed", &T::walkSpeed)
      .field("runSpeed", &T::runSpeed)
      .field("sprintSpeed", &T::sprintSpeed)
      .field("crouchSpeed", &T::crouchSpeed)
      .field("rollSpeed", &T::rollSpeed)
      .field("rollDuration", &T::rollDuration)
      .field("airSpeed", &T::airSpeed)
      .field("rotationSpeed", &T::rotationSpeed)
      .field("stepOffset", &T::stepOffset)
      .field("slopeLimit", &T::slopeLimit)
      .field("groundDistance", &T::groundDistance)
      .field("cameraObject", &T::cameraObject)
      .field("createBody", &T::createBody)
      .field("maxStamina", &T::maxStamina)
      .field("currentStamina", &T::currentStamina)
      .field("staminaRecovery", &T::staminaRecovery)
      .field("currentHealth", &T::currentHealth)
      .field("maxHealth", &T::maxHealth)
      .field("healthRecovery", &T::healthRecovery)
      .field("healthRecoveryDelay", &T::healthRecoveryDelay)
      .field("hud", &T::hud)
      .field("interactInput", &T::interactInput)
      .field("dragBoxInput", &T::dragBoxInput)
      .field("attackInput", &T::attackInput)
      .field("heavyAttackInput", &T::heavyAttackInput)
      .field("defenseInput", &T::defenseInput)
      .field("strafeInput", &T::strafeInput)
      .field("lockOnInput", &T::lockOnInput)
      .field("rollInput", &T::rollInput)
      .field("crouchInput", &T::crouchInput)
      .field("sprintInput", &T::sprintInput)
      .field("jumpInput", &T::jumpInput)
      .field("isCrouching", &T::isCrouching)
      .field("isJumping", &T::isJumping)
      .method("PauseGame", &T::PauseGame)
      .method("WalkRun", &T::WalkRun)
      .method("Jump", &T::Jump)
      .method("Roll", &T::Roll)
      .method("Crouch", &T::Crouch)
      .method("TakeDamage", &T::TakeDamage)
      .method("ChangeHealth", &T::ChangeHealth);
}

// Looked up on each call and null when the character has no Animator, so callers test the result.
Animator* vThirdPersonController::animator() const { return get_component<Animator>(); }

void vThirdPersonController::start() {
  capsule_ = get_component<CapsuleCollider>();
  body_ = get_component<Rigidbody>();
  // Without createBody both parts must already be there. If one is missing both are dropped, so
  // that fixed_update can test body_ alone and never moves half a character.
  if (!createBody && (!capsule_ || !body_)) {
    capsule_ = nullptr;
    body_ = nullptr;  // nothing to move: the character only keeps time and the back key
    return;
  }
  if (!capsule_) {
    // The centre at half the height puts the capsule's lowest point at the object's origin. The
    // ground and step probes count on that: they take the object's position as the feet.
    capsule_ = &object().add_component<CapsuleCollider>();
    capsule_->radius = 0.3f;
    capsule_->height = 1.8f;
    capsule_->center = {0, 0.9f, 0};
    // Sliding along walls and down steep ground is the physics' job; walking is ours.
    capsule_->friction = 0;
  }
  if (!body_) {
    body_ = &object().add_component<Rigidbody>();
    body_->mass = 70;
  }
  // Keeps contacts from tipping the capsule over. Turning is done on the transform instead, by
  // turn_towards and Roll.
  body_->constraints = RigidbodyConstraints::FreezeRotation;
  body_->angular_drag = 0;
}

void vThirdPersonController::trace(const std::string& text) {
  world().trace().record("character", object().name() + " " + text);
}

// False as well when the action is switched off or the world has no input system, so callers need
// no checks of their own.
bool vThirdPersonController::pressed(bool use, InputName in) const {
  auto* input = world().system<InputSystem>();
  return use && input && input->get_key_down(input_key(in));
}

bool vThirdPersonController::held(bool use, InputName in) const {
  auto* input = world().system<InputSystem>();
  return use && input && input->get_key(input_key(in));
}

// Frame-rate input: keys "down this frame" are seen by update, not by every physics step.
void vThirdPersonController::update() {
  auto* input = world().system<InputSystem>();
  // Stands before the isDead test so that the back key works for a dead character too.
  if (input && input->get_key_down("Escape")) {
    // The back key: a first press shows the pointer, a press while it shows quits.
    auto* ui = world().system<UiSystem>();
    // With no UI system there is no pointer to show, and the first press quits.
    if (!ui || ui->cursor_visible())
      quit_application(world());
    else
      ui->set_cursor_visible(true);
  }
  if (isDead) return;
  if (pressed(jumpInput.use, jumpInput.input)) Jump();
  if (pressed(rollInput.use, rollInput.input)) Roll();
  // With pressToCrouch a press toggles. Otherwise Crouch(), itself a toggle, is called just when
  // the key and the state differ; if crouch_allowed refuses, they still differ and the next frame
  // tries again.
  if (crouchInput.pressToCrouch) {
    if (pressed(crouchInput.use, crouchInput.input)) Crouch();
  } else if (crouchInput.use && held(true, crouchInput.input) != isCrouching) {
    Crouch();
  }
  if (sprintInput.use) {
    bool want = held(true, sprintInput.input);
    // Running out of stamina sets exhausted_, and letting go of the key clears it. Without this, a
    // held key would start a new sprint as soon as a little stamina came back, and the character
    // would stutter between the two.
    if (!want) exhausted_ = false;
    if (want != isSprinting && !(want && exhausted_)) Sprint(want);
  }
  if (on_attack && !isJumping && pressed(attackInput.use, attackInput.input)) on_attack();
}

// Gives the wanted direction in world space, level with the ground and with a length of 0 to 1
// that says how far the stick is pushed. Input that is locked, switched off or from a dead
// character counts as no push.
Vec3 vThirdPersonController::read_movement(InputSystem* input) const {
  if (!input || !receiveLeftStickInput || lockMovement || isDead) return {};
  float h = input->get_axis("Horizontal");
  float v = input->get_axis("Vertical");
  if (isWalkOnly) {
    h /= kWalkOnlyDivisor;
    v /= kWalkOnlyDivisor;
  }
  Vec3 forward = Vec3::forward(), right = Vec3::right();
  if (cameraObject) {
    forward = cameraObject->transform().forward();
    forward.y = 0;
    // A camera looking straight down has no level part in its forward direction; its up direction
    // then points to the top of the screen and serves instead.
    if (forward.sqr_magnitude() < 1e-8f) forward = cameraObject->transform().up();
    forward.y = 0;
    forward = forward.normalized();
    // In this order the product points right: for forward (0, 0, 1) it gives (1, 0, 0).
    right = cross(Vec3::up(), forward);
  }
  Vec3 move = forward * v + right * h;
  float m = move.magnitude();
  // Two full axes would make a length of 1.41 and a faster diagonal, so it is cut to 1. Shorter
  // pushes keep their length, which wanted_speed needs.
  return m > 1 ? move / m : move;
}

// Up to half a push the speed grows from 0 to walkSpeed, and from there to runSpeed: 0.25 gives
// half of walkSpeed, 0.75 the middle of walk and run. Crouching is tested before sprinting and so
// wins, and a sprint ignores how far the stick is pushed.
float vThirdPersonController::wanted_speed(float m) const {
  if (m < 1e-4f) return 0;
  if (isCrouching) return crouchSpeed * m;
  if (isSprinting) return sprintSpeed;
  if (m <= 0.5f) return walkSpeed * m / 0.5f;
  return lerp(walkSpeed, runSpeed, (m - 0.5f) / 0.5f);
}

// Sweeps a sphere down from the foot of the capsule and reports how far the ground lies below the
// feet and which way it faces. Without a physics world or capsule the result is no ground.
vThirdPersonController::Ground vThirdPersonController::check_ground() const {
  Ground g;
  auto* physics = world().system<PhysicsWorld>();
  if (!physics || !capsule_) return g;
  // A little narrower than the capsule, so that a wall touching its side is not taken for ground.
  float r = capsule_->radius * 0.9f;
  // From inside the foot's round end; the body's own capsule is left out of the sweep.
  Vec3 origin = transform().position() + Vec3::up() * capsule_->radius;
  float reach = capsule_->radius - r + groundDistance;
  auto hit = physics->sphere_cast(origin, r, Vec3::down(), capsule_->radius + reach, kAllLayers, false, body_);
  if (!hit) return g;
  // With a radius of 0.3 the sphere has 0.27 and starts with its lowest point 0.03 above the feet.
  // Level ground at the feet is hit after 0.03, so that much is taken off and the gap is 0.
  g.gap = hit->distance - (capsule_->radius - r);
  // The sweep reaches farther than groundDistance; ground found beyond it counts as air.
  if (g.gap > groundDistance) return g;
  g.hit = true;
  g.normal = hit->normal;
  return g;
}

// Lifts the character onto a low step by moving its transform, and returns true only if it did. It
// expects dir to be level and of length 1. Each test below rules out one kind of obstacle, and
// nothing is moved until all have passed.
bool vThirdPersonController::try_step(Vec3 dir) {
  auto* physics = world().system<PhysicsWorld>();
  if (!physics || !capsule_ || stepOffset <= 0) return false;
  Vec3 feet = transform().position();
  // Something low in the way...
  auto wall = physics->sphere_cast(feet + Vec3::up() * 0.05f, 0.04f, dir, capsule_->radius + 0.15f, kAllLayers, false, body_);
  // A normal with y above 0.7 belongs to a surface less than about 45 degrees from level: a ramp,
  // which is walked up and not stepped onto.
  if (!wall || wall->normal.y > 0.7f) return false;
  // ...with a walkable top no higher than the step offset just beyond it.
  Vec3 above = feet + dir * (wall->distance + 0.1f) + Vec3::up() * (stepOffset + 0.05f);
  // The ray starts just above the highest step allowed and ends at the level of the feet, so it
  // misses anything lower than the ground stood on.
  auto top = physics->raycast(above, Vec3::down(), stepOffset + 0.05f, kAllLayers, false);
  if (!top || top->normal.y < std::cos(slopeLimit * kDeg2Rad)) return false;
  float rise = top->point.y - feet.y;
  // A rise of 0.01 or less is the same floor, where a step would only make the character jitter.
  if (rise <= 0.01f || rise > stepOffset) return false;
  // Nothing over the step where the body would stand.
  if (physics->sphere_cast(feet + Vec3::up() * (stepOffset + 0.05f), 0.02f, dir, capsule_->radius + 0.15f, kAllLayers,
                          false, body_))
    return false;
  // Onto the step far enough that the foot stands on it, not on its edge.
  float face = wall->distance + 0.04f;
  // The probe's radius of 0.04 is added to its travel to get the distance to the step's face. For
  // a travel of 0.3 the face is at 0.34 and the character moves 0.39 forward, and 0.01 above the
  // top so that it does not start inside it.
  transform().set_position(feet + Vec3::up() * (rise + 0.01f) + dir * (face + 0.05f));
  return true;
}

Vec3 vThirdPersonController::blocked_by_steep(Vec3 want, Vec3 dir) const {
  auto* physics = world().system<PhysicsWorld>();
  if (!physics || !capsule_) return want;
  float r = capsule_->radius;
  // The sphere is a tenth narrower than the capsule, so that tenth is added to the distance in
  // order to look 0.1 ahead of the capsule's own side.
  auto hit = physics->sphere_cast(transform().position() + Vec3::up() * r, r * 0.9f, dir, r * 0.1f + 0.1f,
                                  kAllLayers, false, body_);
  if (!hit || hit->normal.y >= std::cos(slopeLimit * kDeg2Rad)) return want;
  // A wall or a slope too steep to walk: pushing into it would only slide the body up it.
  Vec3 n{hit->normal.x, 0, hit->normal.z};
  if (n.sqr_magnitude() < 1e-6f) return want;
  n = n.normalized();
  float into = dot(want, n);
  // Takes away just the part that runs into the wall, so the character slides along it. For want
  // (3, 0, 4) and a wall facing (-1, 0, 0), into is -3 and (0, 0, 4) is left. A want that leads
  // away from the wall is kept whole.
  return into < 0 ? want - n * into : want;
}

void vThirdPersonController::turn_towards(Vec3 dir, float dt) {
  dir.y = 0;
  if (dir.sqr_magnitude() < 1e-6f) return;
  Quat want = Quat::look_rotation(dir.normalized());
  Vec3 f = transform().forward();
  f.y = 0;
  float off = angle_between(f, dir);
  float step = rotationSpeed * dt;
  // The last part of the turn is set exactly; a full step would overshoot and the character would
  // swing to and fro around the direction.
  if (off <= step || off < 1e-3f) {
    transform().set_rotation(want);
    return;
  }
  // The sign of the product's y tells the shorter way round: positive turns from forward towards
  // right. For a direction exactly behind, it is 0 and the turn still goes one way.
  float side = cross(f, dir).y >= 0 ? 1.0f : -1.0f;
  transform().rotate(Vec3::up(), side * step, Space::World);
}

void vThirdPersonController::fixed_update() {
  if (!body_ || isDead) return;
  float dt = Time::fixed_delta();
  auto* input = world().system<InputSystem>();
  // Kept in a member because Jump and Roll run from update() and take their direction from the
  // last physics step.
  input_ = read_movement(input);
  float m = input_.magnitude();
  Vec3 dir = m > 1e-4f ? input_ / m : Vec3{};

  // Parked (its body made kinematic by what carries it, a train or a car), the character finds
  // no ground and moves itself nowhere: its probes are left out and it keeps its last footing.
  const bool parked = body_->is_kinematic;
  Ground g = parked ? Ground{} : check_ground();
  float slope = angle_between(g.normal, Vec3::up());
  bool walkable = g.hit && slope <= slopeLimit + 0.01f;
  Vec3 v = body_->velocity();
  // Landing asks for more than 0.05 s in the air. In the first steps of a jump the ground is still
  // within reach of the probe, and without the wait the jump could end where it began.
  if (isAirborne) air_time_ += dt;
  // Landed: on the ground again and no longer rising.
  if (isAirborne && walkable && v.y <= 0.01f && air_time_ > 0.05f) {
    isAirborne = false;
    trace("landed");
  }
  // A jumping character is not grounded even with ground in reach, or the branch for walking would
  // hold it down.
  if (!parked) isGrounded = walkable && !isAirborne;

  // Put back on every step, since the grounded branch turns it off; a character that rolls, slides
  // or falls then has its weight again.
  if (!parked) body_->use_gravity = true;
  if (parked) {
    // carried: the carrier moves the body
  } else if (isRolling) {
    roll_left_ -= dt;
    if (roll_left_ <= 0) isRolling = false;
    // A roll follows the facing and ignores the stick. The vertical speed is left alone, so
    // rolling over an edge still falls.
    Vec3 f = transform().forward();
    f.y = 0;
    v.x = f.x * rollSpeed;
    v.z = f.z * rollSpeed;
    body_->set_velocity(v);
  } else if (isGrounded) {
    Vec3 want = dir * wanted_speed(m);
    // try_step comes first: a step's face would count as a wall in blocked_by_steep, and the push
    // towards it would be lost.
    if (m > 1e-4f && !try_step(dir)) want = blocked_by_steep(want, dir);
    // Along the ground plane, so walking uphill does not push into the slope.
    Vec3 along = want - g.normal * dot(want, g.normal);
    // Laying the speed onto a slope shortens it: on 30 degrees a speed of 4 becomes 3.46. It is
    // stretched back to 4, so slopes do not slow the character.
    if (want.sqr_magnitude() > 0) along = along.normalized() * want.magnitude();
    // Gravity off while standing: no contact force, so no friction eats the set speed; the
    // body is held down onto ground found within groundDistance instead.
    body_->use_gravity = false;
    // Closes the gap within one step: 0.02 of gap at a step of 0.02 s is 1 unit per second
    // downwards. A negative gap gives 0, so the body is not pushed up.
    float down = std::min(0.0f, -g.gap / dt);
    // An upward speed left over from before is cut to what the slope asks for, so the character
    // does not hop off the top of a ramp.
    body_->set_velocity({along.x, std::min(v.y, along.y) + down, along.z});
    if (m > 1e-4f) turn_towards(dir, dt);
  } else if (!isAirborne && g.hit) {
    // Too steep to stand on: the input does nothing and gravity takes the body down.
  } else if (jumpInput.airControl) {
    Vec3 want = dir * wanted_speed(m);
    // In the air airSpeed is the most the speed may change per second, not the speed itself, so a
    // jump keeps its momentum and bends gradually.
    Vec3 flat = move_towards(Vec3{v.x, 0, v.z}, Vec3{want.x, 0, want.z}, airSpeed * dt);
    // Walking off an edge without input leaves the speed to the physics. After a jump the speed is
    // steered even without input, and so drifts towards 0.
    if (m > 1e-4f || isAirborne) body_->set_velocity({flat.x, v.y, flat.z});
    if (m > 1e-4f) turn_towards(dir, dt);
  }

  // Stamina: sprinting spends it by the second; it recovers after the last action's delay.
  if (isSprinting && m > 1e-4f) {
    // Also renews the recovery delay on every step, so the wait counts from the end of the sprint.
    spend_stamina(sprintInput.staminaCost * dt, sprintInput.recoveryDelay);
    if (currentStamina <= 0) {
      // Tells update() not to start again while the key is still held.
      exhausted_ = true;
      Sprint(false);
      trace("out of stamina");
    }
  } else if (stamina_delay_ > 0) {
    stamina_delay_ -= dt;
  } else if (currentStamina < maxStamina) {
    currentStamina = std::min(maxStamina, currentStamina + staminaRecovery * dt);
  }
  // The delay set by the last hit has to run out before health rises, and the rise stops at
  // maxHealth.
  if (healthRecovery > 0 && currentHealth < maxHealth) {
    if (health_delay_ > 0)
      health_delay_ -= dt;
    else
      currentHealth = std::min(maxHealth, currentHealth + healthRecovery * dt);
  }

  if (Animator* a = animator()) {
    // v was read at the start of the step, so when walking the animator gets the speed the body
    // really had and not the one just asked for.
    Vec3 flat{v.x, 0, v.z};
    // A full run reaches 1, so 1.5 lets the animator tell a sprint from it.
    a->set_float("InputMagnitude", isSprinting ? 1.5f : m);
    a->set_float("InputVertical", flat.magnitude());
    a->set_bool("IsGrounded", isGrounded);
    a->set_bool("IsCrouching", isCrouching);
    a->set_bool("IsSprinting", isSprinting);
  }
}

void vThirdPersonController::spend_stamina(float amount, float recovery_delay) {
  currentStamina = std::max(0.0f, currentStamina - amount);
  // The longer delay wins: a cheap action with a short delay cannot cut short the wait left by an
  // earlier one.
  stamina_delay_ = std::max(stamina_delay_, recovery_delay);
}

bool vThirdPersonController::Jump() {
  // All refusals come before the stamina is spent, so a refused jump costs nothing. isJumping
  // belongs to request_action and blocks this jump while it is set.
  if (isDead || isJumping || !jumpInput.use || !isGrounded || isAirborne || isRolling || isCrouching) return false;
  if (currentStamina < jumpInput.staminaCost) return false;
  spend_stamina(jumpInput.staminaCost, jumpInput.recoveryDelay);
  auto* physics = world().system<PhysicsWorld>();
  float g = physics ? -physics->gravity().y : 9.81f;
  Vec3 v = body_->velocity();
  // A body thrown up at jumpForce × g rises for jumpForce seconds. With 0.55 and 9.81 that is 5.4
  // units per second and a height of about 1.5 units.
  v.y = jumpInput.jumpForce * g;
  // With input the level speed is replaced by jumpForward, whether the character walked or
  // sprinted; without input it is kept.
  if (input_.sqr_magnitude() > 1e-6f) {
    Vec3 f = input_.normalized();
    v.x = f.x * jumpInput.jumpForward;
    v.z = f.z * jumpInput.jumpForward;
  }
  body_->set_velocity(v);
  // Set at once and not in the next physics step, so that step does not pull the character back
  // down and a second jump before it is refused.
  isAirborne = true;
  isGrounded = false;
  air_time_ = 0;
  if (Animator* a = animator()) a->set_trigger("Jump");
  trace("jumps");
  return true;
}

bool vThirdPersonController::Roll() {
  if (isDead || !rollInput.use || !isGrounded || isRolling || isAirborne) return false;
  if (currentStamina < rollInput.staminaCost) return false;
  spend_stamina(rollInput.staminaCost, rollInput.recoveryDelay);
  // Turns at once instead of through turn_towards, because the roll runs along the facing from its
  // first step. Without input it goes where the character already looks.
  if (input_.sqr_magnitude() > 1e-6f) transform().set_rotation(Quat::look_rotation(input_.normalized()));
  isRolling = true;
  isCrouching = false;
  roll_left_ = rollDuration;
  if (Animator* a = animator()) a->set_trigger("Roll");
  trace("rolls");
  return true;
}

void vThirdPersonController::Crouch() {
  if (isDead || !crouchInput.use) return;
  // Asked for standing up as well as for crouching, so the game can keep the character down.
  if (crouch_allowed && !crouch_allowed()) return;
  isCrouching = !isCrouching;
  if (isCrouching && isSprinting) isSprinting = false;
  trace(isCrouching ? "crouches" : "stands up");
}

void vThirdPersonController::Sprint(bool on) {
  // Conditions apply to starting alone; stopping goes through even with no stamina left, which is
  // how an exhausted sprint ends.
  if (on && (isCrouching || currentStamina <= 0 || !sprintInput.use)) return;
  if (on == isSprinting) return;
  isSprinting = on;
  trace(on ? "sprints" : "stops sprinting");
}

void vThirdPersonController::ChangeHealth(float amount) {
  if (isDead) return;
  currentHealth = std::min(maxHealth, currentHealth + amount);
}

void vThirdPersonController::TakeDamage(float amount) {
  if (isDead) return;
  currentHealth -= amount;
  health_delay_ = healthRecoveryDelay;
  trace("takes " + number(amount) + " damage, health " + number(currentHealth));
  // Looked up on the first hit if no HUD was assigned, then kept. This comes before die(), which
  // uses the same reference to show the death text.
  if (!hud) hud = world().find_component<vHUDController>();
  if (hud) hud->ShowDamage(currentHealth / maxHealth);
  if (currentHealth <= 0) die();
}

void vThirdPersonController::die() {
  // Set before anything else, so that a callback or component reached from here that deals damage
  // again returns at once and death happens one time.
  isDead = true;
  isSprinting = isRolling = isCrouching = false;
  trace("is dead");
  if (cameraObject)
    if (auto* cam = cameraObject->get_component<vThirdPersonCamera>()) cam->ClearLockOn();
  if (hud) hud->ShowDeath();
  if (auto* rag = get_component<vRagdoll>()) rag->ActivateRagdoll();
  // Called last, when the text is up and the limbs are loose, so the game's handler sees the
  // finished state.
  if (on_death) on_death();
}

// Sets the game's jumping flag if the animator's first layer is in one of the named states, and
// returns whether it did. An empty list means no condition. The flag and the animator's
// "IsJumping" change together, or neither does.
bool vThirdPersonController::request_action(std::initializer_list<std::string_view> states, bool jumping) {
  Animator* a = animator();
  if (states.size() > 0) {
    // A condition on states cannot be met without an animator, so the request is refused.
    if (!a) return false;
    const std::string& now = a->current_state_name(0);
    if (std::find(states.begin(), states.end(), std::string_view(now)) == states.end()) return false;
  }
  isJumping = jumping;
  if (a) a->set_bool("IsJumping", jumping);
  return true;
}

// Writes the world's time scale every frame, so a value set elsewhere lasts until the next call
// here. To slow or stop time while this character is active, change characterTimeScale.
void vThirdPersonController::late_update() { world().time().time_scale = characterTimeScale; }

}  // namespace bt
