// Health, the HUD, death and the ragdoll; the game's gated action requests.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_system.h"
#include "engine/character/character_hud.h"
#include "engine/character/ragdoll.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace bt {
namespace {

// A character with two limbs (a head and a hand, kinematic until it dies) and a HUD.
class CharacterHealthTest : public ::testing::Test {
 protected:
  // Builds the whole scene and then runs it briefly. The systems are members initialised before
  // this body, so physics and input exist before the first object is created.
  CharacterHealthTest() {
    SceneObject& ground = world.create_object("Ground");
    // A box 1 high centred at -0.5 has its top at y = 0, where the player's feet are.
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {50, 1, 50};

    SceneObject& player = world.create_object("Player");
    c = &player.add_component<vThirdPersonController>();
    // The player has no capsule or body of its own; with this flag the controller's start() adds
    // both.
    c->createBody = true;
    ragdoll = &player.add_component<vRagdoll>();
    for (auto [name, y] : {std::pair{"Head", 1.7f}, std::pair{"Hand", 1.1f}}) {
      // Puts the head 0.5 in front and the hand 0.5 behind, so the limbs fall apart from each
      // other and come to rest on the ground rather than on one another.
      float z = y > 1.5f ? 0.5f : -0.5f;
      SceneObject& limb = world.create_object(name);
      limb.set_parent(&player);
      limb.transform().set_local_position({0.4f, y, z});
      limb.add_component<SphereCollider>().radius = 0.12f;
      limb.add_component<Rigidbody>().mass = 4;
    }

    SceneObject& hud_object = world.create_object("HUD");
    hud = &hud_object.add_component<vHUDController>();
    SceneObject& filler = world.create_object("Filler");
    hud->healthFiller = &filler.add_component<Image>();
    SceneObject& flash = world.create_object("Flash");
    hud->damageImage = &flash.add_component<Image>();
    // Off at the start, so that finding it enabled later proves that the hit turned it on.
    hud->damageImage->set_enabled(false);
    SceneObject& text = world.create_object("DeathText");
    hud->fadeText = &text.add_component<Text>();
    text.add_component<CanvasGroup>();
    text.set_active(false);
    // Ten frames, enough for the components to start: the limbs become kinematic and the character
    // gets its body.
    seconds(0.2);
  }
  void seconds(double s) {
    // Adding 0.5 rounds to the nearest frame count. Without it a quotient such as 44.9999 for 0.9
    // s would be cut to 44 instead of 45.
    for (int i = 0, n = static_cast<int>(s / 0.02 + 0.5); i < n; ++i) world.run_frame(0.02f);
  }
  // Declared first because the two systems below are installed on it; members are initialised in
  // this order.
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  InputSystem& input = InputSystem::install(world);
  vThirdPersonController* c = nullptr;
  vRagdoll* ragdoll = nullptr;
  vHUDController* hud = nullptr;
};

TEST_F(CharacterHealthTest, DamageFillsTheHudFlashesAndRecoversAfterTheDelay) {
  c->healthRecovery = 10;
  c->healthRecoveryDelay = 1;
  c->TakeDamage(30);
  EXPECT_EQ(c->currentHealth, 70);
  // 70 of 100 health arrives at the HUD as the fraction 0.7.
  EXPECT_FLOAT_EQ(hud->healthFiller->fill_amount(), 0.7f);
  EXPECT_TRUE(hud->damaged);
  EXPECT_TRUE(hud->damageImage->enabled());
  seconds(0.5);
  EXPECT_FALSE(hud->damaged) << "the flash is brief";
  EXPECT_FALSE(hud->damageImage->enabled());
  EXPECT_EQ(c->currentHealth, 70) << "no recovery before the delay";
  c->TakeDamage(10);  // restarts the countdown
  // This is 1.4 s after the first hit but 0.9 s after the second. Had the second hit not restarted
  // the 1 s delay, health would already be rising.
  seconds(0.9);
  EXPECT_EQ(c->currentHealth, 60);
  // 2 s after the second hit: 1 s of delay and 1 s of recovery at 10 per second, so 60 becomes
  // about 70. The tolerance allows for a few physics steps either way.
  seconds(1.1);
  EXPECT_NEAR(c->currentHealth, 70, 0.5f);
  // Five more seconds would add 50, but the value stops at the maximum.
  seconds(5);
  EXPECT_EQ(c->currentHealth, 100) << "up to the maximum";

  // GetHealth takes health points and divides by 100, while ShowDamage takes a finished fraction.
  hud->GetHealth(45);
  EXPECT_FLOAT_EQ(hud->healthFiller->fill_amount(), 0.45f);
}

TEST_F(CharacterHealthTest, DeathShowsTheTextGoesLimpAndHappensOnce) {
  int deaths = 0;
  c->on_death = [&] { ++deaths; };
  for (Rigidbody* limb : ragdoll->limbs()) {
    EXPECT_TRUE(limb->is_kinematic) << "held while alive";
    EXPECT_FALSE(limb->get_component<SphereCollider>()->enabled());
  }
  Vec3 head_start = world.find("Player/Head")->transform().position();
  // A second is long enough for a loose limb to fall clearly, so an unchanged height shows that it
  // is held.
  seconds(1);
  EXPECT_NEAR(world.find("Player/Head")->transform().position().y, head_start.y, 1e-3f)
      << "the limbs neither fall nor push the capsule while alive";

  // Two hits of 60 take 100 to -20. Health is not cut off at 0, and the third hit must change
  // neither it nor the number of deaths.
  c->TakeDamage(60);
  c->TakeDamage(60);
  EXPECT_TRUE(c->isDead);
  EXPECT_EQ(deaths, 1);
  c->TakeDamage(60);
  EXPECT_EQ(deaths, 1) << "dead once";
  EXPECT_EQ(c->currentHealth, -20);
  Text& text = *hud->fadeText;
  EXPECT_TRUE(text.object().active_self());
  EXPECT_EQ(text.text(), "You are Dead!");
  EXPECT_EQ(world.trace().count("fault"), 0) << "a new text stops the fading of the last by name";

  // Time for the limbs to drop from 1.7 and 1.1 to the ground. Their spheres have a radius of
  // 0.12, so a centre below 0.3 means lying on it or very near.
  seconds(1.5);
  ASSERT_EQ(ragdoll->limbs().size(), 2u);
  for (Rigidbody* limb : ragdoll->limbs()) {
    EXPECT_FALSE(limb->is_kinematic);
    EXPECT_LT(limb->transform().position().y, 0.3f) << limb->object().name() << " fell to the ground";
  }
  EXPECT_FALSE(c->get_component<CapsuleCollider>()->enabled()) << "the capsule left the physics";

  // Movement input no longer moves the dead character.
  Vec3 at = c->transform().position();
  // Holds the forward axis; the controller's fixed_update returns early for a dead character and
  // never turns it into speed.
  input.queue(InputAction::hold("Vertical", 1));
  seconds(0.5);
  EXPECT_NEAR(distance(c->transform().position(), at), 0, 1e-3f);

  // Shown 2 s, faded over 0.5 s, then gone.
  EXPECT_TRUE(text.object().active_self());
  seconds(0.8);
  // FadeText leaves the alpha at its last step below 1 when it hides the text, so this holds
  // during the fade and after it.
  EXPECT_LT(text.get_component<CanvasGroup>()->alpha, 1);
  seconds(0.4);
  EXPECT_FALSE(text.object().active_self());
}

TEST_F(CharacterHealthTest, ActionRequestsAreGatedOnTheBaseLayerState) {
  // Without an animator state nothing named can hold; an ungated request always does.
  EXPECT_FALSE(c->request_action({"Free Movement", "Free Crouch"}, true));
  // A refused request must leave the flag as it was.
  EXPECT_FALSE(c->isJumping);
  // An empty list of states skips the check, and with it the need for an animator.
  EXPECT_TRUE(c->request_action({}, true));
  EXPECT_TRUE(c->isJumping);
  // The character stands on the ground with full stamina here, so isJumping is what makes Jump()
  // refuse.
  EXPECT_FALSE(c->Jump()) << "the package's own jump waits while the game holds the flag";
  EXPECT_TRUE(c->request_action({}, false));
  EXPECT_FALSE(c->isJumping);
}

TEST_F(CharacterHealthTest, ActionRequestsFollowTheAnimatorsBaseLayerState) {
  AnimatorSystem::install(world);
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "player";
  AnimatorParameter jumping;
  jumping.name = "IsJumping";
  // request_action mirrors isJumping into this parameter, so the controller needs it as a Bool for
  // get_bool below to follow the flag.
  jumping.type = AnimatorParameterType::Bool;
  controller->parameters = {jumping};
  AnimatorLayer base;
  base.name = "Base Layer";
  base.states.resize(2);
  base.states[0].name = "Free Movement";
  base.states[1].name = "KnockOutAnim3";
  controller->layers = {base};
  Animator& a = c->object().add_component<Animator>();
  a.set_controller(controller);
  // Gives the animator time to enter its first state, "Free Movement", before requests are tested
  // against it.
  seconds(0.1);

  EXPECT_FALSE(c->request_action({"KnockOutAnim3"}, false)) << "not in that state yet";
  EXPECT_TRUE(c->request_action({"Free Movement", "Free Crouch"}, true));
  EXPECT_TRUE(c->isJumping);
  EXPECT_TRUE(a.get_bool("IsJumping"));
  a.play("KnockOutAnim3");
  seconds(0.1);
  // The flag is still true from the earlier request; this one is refused because the state has
  // changed, and the next, naming the present state, clears it.
  EXPECT_FALSE(c->request_action({"Free Movement", "Free Crouch"}, true));
  EXPECT_TRUE(c->request_action({"KnockOutAnim3"}, false));
  EXPECT_FALSE(c->isJumping);
  EXPECT_FALSE(a.get_bool("IsJumping"));
}

}  // namespace
}  // namespace bt
