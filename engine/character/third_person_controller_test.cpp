// The character on the real physics: walking, stepping, slopes, jumping and stamina.
#include "engine/character/third_person_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"

namespace bt {
namespace {

// The fixture holds one world with physics and input installed plus a ground slab. The member
// initialisers run before the constructor body, so box() already has a world with physics when it
// adds the ground.
class CharacterTest : public ::testing::Test {
 protected:
  CharacterTest() {
    // One unit thick and centred at y = -0.5, so its top is at y = 0, where a character placed at
    // the origin has its feet.
    box("Ground", {0, -0.5f, 0}, {200, 1, 200});
  }
  SceneObject& box(const char* name, Vec3 at, Vec3 size, Vec3 euler = {}) {
    SceneObject& o = world.create_object(name);
    o.transform().set_position(at);
    o.transform().set_euler_angles(euler);
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  // createBody must be set before the first frame, because the controller takes or adds its body
  // at start; body() is null until then.
  vThirdPersonController& character(Vec3 at = {}) {
    SceneObject& o = world.create_object("Player");
    o.transform().set_position(at);
    auto& c = o.add_component<vThirdPersonController>();
    c.createBody = true;
    return c;
  }
  // Rounds to the nearest whole frame, so a quotient just under an integer does not lose one: 2.5
  // seconds is 125 frames of 0.02.
  void seconds(double s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / 0.02)); i < n; ++i) world.run_frame(0.02f);
  }
  // The value stays on the axis over later seconds() calls, so a test sets it once and then
  // changes flags or positions around it.
  void hold(const char* axis, float value) { input.queue(InputAction::hold(axis, value)); }
  // Leaves out the vertical part, so falling does not count as walking speed.
  static float flat_speed(const vThirdPersonController& c) {
    Vec3 v = c.body()->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
  // Declared first because the two systems below are installed into it, and members are
  // initialised in declaration order.
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  InputSystem& input = InputSystem::install(world);
};

struct SpeedCase {
  const char* name;
  float vertical;
  bool walk_only, sprint, crouch;
  float expected;
};

TEST_F(CharacterTest, InputLengthAndFlagsChooseWalkRunSprintOrCrouch) {
  // Up to half stick, speed is proportional with walkSpeed 2 at 0.5, so 0.25 gives 1. Walk-only
  // turns a full stick into 1 / 2.2 = 0.45, still in the walking range, which gives about 1.82.
  const SpeedCase cases[] = {
      {"half stick walks", 0.5f, false, false, false, 2},
      {"quarter stick walks slowly", 0.25f, false, false, false, 1},
      {"full stick runs", 1, false, false, false, 4},
      {"walk-only divides the stick by 2.2", 1, true, false, false, 2 * (1 / 2.2f) / 0.5f},
      {"sprint", 1, false, true, false, 6},
      {"crouch", 1, false, false, true, 1.5f},
  };
  for (const SpeedCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A world per case, so that speed, stamina or a held key from one case cannot reach the next.
    World w;
    PhysicsWorld::install(w);
    auto& in = InputSystem::install(w);
    SceneObject& g = w.create_object("Ground");
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().size = {200, 1, 200};
    auto& c = w.create_object("Player").add_component<vThirdPersonController>();
    c.createBody = true;
    c.isWalkOnly = k.walk_only;
    // Lets start() create the body and the capsule settle on the ground before crouch or input is
    // applied.
    for (int i = 0; i < 10; ++i) w.run_frame(0.02f);
    if (k.crouch) c.Crouch();
    // Held for 5 seconds, longer than the one second measured below. Sprinting costs 30 a second,
    // so stamina does not run out either.
    if (k.sprint) in.queue(InputAction::key("LeftShift", 5));
    in.queue(InputAction::hold("Vertical", k.vertical));
    for (int i = 0; i < 50; ++i) w.run_frame(0.02f);
    Vec3 v = c.body()->velocity();
    EXPECT_NEAR(std::hypot(v.x, v.z), k.expected, 0.05f);
    EXPECT_NEAR(v.x, 0, 0.01f) << "straight ahead along +z";
    // A loose lower bound, a quarter of the distance covered in one second at full speed: the
    // runner must pass z = 1.
    EXPECT_GT(c.transform().position().z, 0.5f * k.expected * 0.5f);
  }
}

TEST_F(CharacterTest, GatingFlagsStopTheMovementInput) {
  auto& c = character();
  seconds(0.2);
  // The stick stays pushed for the whole test, so a standstill can only come from the flag set at
  // the time.
  hold("Horizontal", 1);
  c.receiveLeftStickInput = false;
  seconds(0.5);
  EXPECT_NEAR(flat_speed(c), 0, 0.01f);
  c.receiveLeftStickInput = true;
  c.lockMovement = true;
  seconds(0.5);
  EXPECT_NEAR(flat_speed(c), 0, 0.01f);
  c.lockMovement = false;
  c.WalkRun();
  EXPECT_TRUE(c.isWalkOnly);
  seconds(0.5);
  // The stick becomes 1 / 2.2 = 0.4545, and walking speed is 2 at 0.5, hence 0.4545 × 4 = 1.82.
  EXPECT_NEAR(c.body()->velocity().x, 2 / 1.1f, 0.05f);
}

// Parked on what carries it (its body kinematic, as the game parks it on a train), the
// character keeps its footing wherever it is carried, moves itself nowhere on the stick, and
// walks again once its body is its own.
TEST_F(CharacterTest, AParkedCharacterIsCarriedWithItsFootingAndWalksAgainWhenLetGo) {
  auto& c = character();
  seconds(0.3);
  ASSERT_TRUE(c.isGrounded);
  c.body()->set_kinematic(true);
  // Six units up is far beyond groundDistance, so the footing checked below cannot come from
  // finding the ground.
  c.transform().set_position({0, 6, 0});  // carried up, off the ground
  hold("Vertical", 1);
  seconds(0.5);
  EXPECT_TRUE(c.isGrounded) << "its footing is the carrier's";
  EXPECT_FALSE(c.isAirborne);
  EXPECT_NEAR(c.transform().position().z, 0, 1e-4f) << "the stick moves it nowhere";
  EXPECT_NEAR(c.transform().position().y, 6, 1e-4f);
  // Within groundDistance of the slab, with the stick still held from before.
  c.transform().set_position({0, 0.02f, 0});  // set down
  c.body()->set_kinematic(false);
  seconds(0.5);
  EXPECT_TRUE(c.isGrounded);
  EXPECT_GT(c.transform().position().z, 1) << "walking on the stick again";
}

TEST_F(CharacterTest, TurnsTowardsTheCameraRelativeInput) {
  auto& c = character();
  SceneObject& cam = world.create_object("Camera");
  // The yaw turns forward input from +z to +x. The pitch must neither shorten the movement nor
  // tilt the character.
  cam.transform().set_euler_angles({20, 90, 0});  // looking along +x, tilted down
  c.cameraObject = &cam;
  seconds(0.2);
  hold("Vertical", 1);
  seconds(1);
  Vec3 v = c.body()->velocity();
  EXPECT_NEAR(v.x, 4, 0.05f);
  EXPECT_NEAR(v.z, 0, 0.05f);
  // A quarter turn at 720 degrees per second takes 0.125 seconds, so it is long finished.
  EXPECT_NEAR(c.transform().forward().x, 1, 1e-3f) << "faces where it walks";
  EXPECT_NEAR(c.transform().forward().y, 0, 1e-3f) << "stays upright";
}

TEST_F(CharacterTest, WalksUpAStepButNotUpAWall) {
  // The step is below the default stepOffset of 0.3 and the wall above it; both have their near
  // face at z = 2.
  box("Step", {0, 0.1f, 5}, {4, 0.2f, 6});     // 0.2 high, from z = 2 to 8
  box("Wall", {10, 0.4f, 3}, {4, 0.8f, 2});    // 0.8 high
  auto& onto_step = character({0, 0, 0});
  auto& at_wall = character({10, 0, 0});
  seconds(0.2);
  // Both characters read the same stick. Half stick is 2 units per second, so 2.5 seconds is
  // enough to reach z = 5, well onto the step.
  hold("Vertical", 0.5f);
  seconds(2.5);
  EXPECT_NEAR(onto_step.transform().position().y, 0.2f, 0.05f) << "stands on the step";
  EXPECT_GT(onto_step.transform().position().z, 2.2f);
  // The capsule's radius of 0.3 stops its centre near z = 1.7, short of the face at 2.
  EXPECT_LT(at_wall.transform().position().z, 1.8f) << "held back by the wall";
  EXPECT_LT(at_wall.transform().position().y, 0.05f);
}

TEST_F(CharacterTest, SlidesOffASteepSlopeAndStandsOnAGentleOne) {
  // Two ramps rising towards +z, tilted about x.
  box("Steep", {0, 2, 0}, {2, 0.2f, 8}, {-60, 0, 0});
  // At 20 degrees it is under the default slopeLimit of 45, while the other ramp's 60 is over it.
  box("Gentle", {10, 1, 0}, {2, 0.2f, 8}, {-20, 0, 0});
  // Both start slightly above their ramps, whose surfaces at z = 0 are near 2.2 and 1.11; the
  // settling time lets them touch down before the start positions are taken.
  auto& steep = character({0, 2.8f, 0});
  auto& gentle = character({10, 1.3f, 0});
  seconds(0.3);
  Vec3 steep_start = steep.transform().position();
  Vec3 gentle_start = gentle.transform().position();
  seconds(1.5);
  EXPECT_LT(steep.transform().position().y, steep_start.y - 1) << "slid down";
  EXPECT_LT(steep.transform().position().z, steep_start.z - 0.5f) << "downhill";
  EXPECT_NEAR(gentle.transform().position().y, gentle_start.y, 0.05f) << "stands";
  EXPECT_TRUE(gentle.isGrounded);

  // Walking uphill works on the gentle ramp only.
  hold("Vertical", 1);
  seconds(0.6);
  // 0.6 seconds at 4 units per second is 2.4 along the ramp, which rises about 0.8 at 20 degrees.
  EXPECT_GT(gentle.transform().position().y, gentle_start.y + 0.5f);
  EXPECT_LT(steep.transform().position().y, steep_start.y - 1);
}

TEST_F(CharacterTest, JumpRisesForTheSetTimeAndLandsForward) {
  auto& c = character();
  // Acts as the rise time in seconds: rising for 0.5 against gravity gives an apex of 0.5 × 9.81 ×
  // 0.25 = 1.23 and about one second in the air.
  c.jumpInput.jumpForce = 0.5f;
  seconds(0.2);
  hold("Vertical", 1);
  seconds(0.5);
  float z0 = c.transform().position().z;
  input.queue(InputAction::key("Space"));
  float apex = 0;
  double air = 0;
  world.run_frame(0.02f);
  ASSERT_TRUE(c.isAirborne);
  EXPECT_NEAR(c.currentStamina, 70, 1e-3f);
  // The limit of 3 seconds ends the loop even if the character never lands, so the test fails
  // instead of hanging.
  while (c.isAirborne && air < 3) {
    world.run_frame(0.02f);
    air += 0.02;
    apex = std::max(apex, c.transform().position().y);
  }
  float g = 9.81f;
  EXPECT_NEAR(apex, 0.5f * g * 0.5f * 0.5f, 0.1f) << "rises for jumpForce seconds";
  EXPECT_NEAR(air, 1.0, 0.1);
  EXPECT_NEAR(c.transform().position().z - z0, 4 * 1.0, 0.4) << "at the forward jump speed";
  EXPECT_TRUE(c.isGrounded);
}

TEST_F(CharacterTest, StaminaRunsOutSprintingAndRefusesJumpAndRoll) {
  auto& c = character();
  seconds(0.2);
  hold("Vertical", 1);
  // Held past the end of the stamina, so the sprint ends by exhaustion and not by release.
  input.queue(InputAction::key("LeftShift", 10));
  seconds(0.5);
  EXPECT_TRUE(c.isSprinting);
  EXPECT_NEAR(flat_speed(c), 6, 0.05f);
  seconds(2.5);  // 100 stamina at 30 a second lasts 3.33 s
  EXPECT_TRUE(c.isSprinting);
  seconds(0.4);
  EXPECT_FALSE(c.isSprinting) << "out of stamina";
  // About 3.4 seconds of sprinting have passed and stamina ran out near 3.33, so the 0.25 second
  // recovery delay is still running.
  EXPECT_EQ(c.currentStamina, 0) << "recovery waits for the delay";
  EXPECT_NEAR(flat_speed(c), 4, 0.05f) << "back to running, the key still held";
  EXPECT_FALSE(c.Jump());
  EXPECT_FALSE(c.Roll());
  bool out = false;
  for (const auto& e : world.trace().entries()) out |= e.text == "Player out of stamina";
  EXPECT_TRUE(out);

  // Then it recovers, and the roll's cost is back.
  seconds(2);
  float before = c.currentStamina;
  // About 1.8 seconds of recovery at 20 a second gives roughly 36, enough for the roll's 25. The
  // sprint key is still down, but an exhausted sprint waits for a new press and so does not drain
  // it again.
  EXPECT_GE(before, 25);
  EXPECT_TRUE(c.Roll());
  EXPECT_NEAR(c.currentStamina, before - 25, 1e-3f);
}

TEST_F(CharacterTest, CharacterTimeScaleIsWrittenAfterEveryFrame) {
  auto& c = character();
  seconds(0.1);
  c.PauseGame(0);
  world.time().time_scale = 1;  // as another component's update would
  world.run_frame(0.02f);
  EXPECT_EQ(world.time().time_scale, 0);
  // Resuming has to work while the game's time scale is 0, so the write cannot depend on scaled
  // time passing.
  c.PauseGame(1);
  world.run_frame(0.02f);
  EXPECT_EQ(world.time().time_scale, 1);
  c.set_enabled(false);
  world.time().time_scale = 0.5f;
  world.run_frame(0.02f);
  EXPECT_EQ(world.time().time_scale, 0.5f) << "only an active character writes it";
}

TEST_F(CharacterTest, BackKeyShowsTheCursorThenQuits) {
  character();
  auto& ui = UiSystem::install(world);
  ui.set_cursor_visible(false);
  seconds(0.1);
  input.queue(InputAction::key("Escape"));
  seconds(0.1);
  EXPECT_TRUE(ui.cursor_visible());
  EXPECT_FALSE(world.quit_requested());
  // A second, separate press: the first one only brought the hidden cursor back.
  input.queue(InputAction::key("Escape"));
  seconds(0.1);
  EXPECT_TRUE(world.quit_requested());
}

TEST_F(CharacterTest, CrouchHookAndPressToCrouch) {
  auto& c = character();
  bool allowed = false;
  // Captures by reference, so changing the local below changes the hook's next answer.
  c.crouch_allowed = [&] { return allowed; };
  seconds(0.1);
  input.queue(InputAction::key("C"));
  seconds(0.1);
  EXPECT_FALSE(c.isCrouching) << "the game refused";
  allowed = true;
  input.queue(InputAction::key("C"));
  seconds(0.1);
  EXPECT_TRUE(c.isCrouching);
  // The character is on the ground with full stamina, which leaves the crouch as the reason for
  // the refusal.
  EXPECT_FALSE(c.Jump()) << "no jump from a crouch";
  input.queue(InputAction::key("C"));
  seconds(0.1);
  EXPECT_FALSE(c.isCrouching);
}

}  // namespace
}  // namespace bt
