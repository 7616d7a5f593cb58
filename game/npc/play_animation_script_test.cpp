// Scripted extras: the state played when enabled, the animator bools of their events, the
// rag-doll fall and the delayed stab death.
#include "game/npc/play_animation_script.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_system.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/game_manager.h"
#include "game/level/instructions.h"

namespace game {
namespace {

// A world with one scripted extra: a root object with animator, sound, capsule and body, and an
// "Arm" child with its own collider and body for the rag-doll checks. The load batch stays open
// until the constructor returns, so the extra's stateName and triggerAnimation are set before it
// closes.
struct Extra {
  Extra() {
    bt::AudioSystem::install(world).set_clip("scream", 1);
    bt::AnimatorSystem::install(world);
    bt::ControllerLoad load = bt::load_controller_file(BT_CONTENT_DIR "/controllers/Pedestrian.json");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(load.errors.empty()) << load.errors.front();
    bt::World::LoadBatch batch(world);
    gm = &world.create_object("GameManager").add_component<GameManager>();
    gm->set_enabled(false);  // only found by name here; its level start needs a store
    auto& o = world.create_object("Cousin");
    animator = &o.add_component<bt::Animator>();
    animator->set_controller(load.controller);
    auto& sound = o.add_component<bt::AudioSource>();
    // With this off, the sound found playing at the end of the first test can only have been
    // started by Destroy.
    sound.play_on_awake = false;
    sound.clip.name = "scream";
    o.add_component<bt::CapsuleCollider>();
    body = &o.add_component<bt::Rigidbody>();
    auto& arm = world.create_object("Arm", &o);
    arm_collider = &arm.add_component<bt::BoxCollider>();
    arm_body = &arm.add_component<bt::Rigidbody>();
    extra = &o.add_component<PlayAnimationScript>();
    extra->stateName = "Smoke";
    extra->triggerAnimation = "Cheering";
  }
  void seconds(double s) {
    // Rounds to whole frames at 60 per second: 1.4 s gives 84 frames and 0.15 s gives 9. Plain
    // truncation could lose a frame when the product falls just below a whole number.
    for (long i = std::lround(s * 60); i > 0; --i) world.run_frame(1.0f / 60);
  }
  bt::World world;
  GameManager* gm = nullptr;
  bt::Animator* animator = nullptr;
  bt::Rigidbody* body = nullptr;
  bt::BoxCollider* arm_collider = nullptr;
  bt::Rigidbody* arm_body = nullptr;
  PlayAnimationScript* extra = nullptr;
};

TEST(PlayAnimationScript, PlaysItsStateWhenEnabledAndSetsTheBoolsOfItsEvents) {
  Extra e;
  e.world.run_frame(1.0f / 60);
  EXPECT_EQ(e.extra->gm.get(), e.gm);
  EXPECT_EQ(e.extra->animator.get(), e.animator);
  EXPECT_EQ(e.animator->current_state_name(), "Smoke");
  e.extra->StartCheering();
  e.extra->Smoking();
  e.extra->CallIdle();
  // triggerAnimation is "Cheering", so this call has to clear the bool that StartCheering set
  // three lines earlier.
  e.extra->CAllAnimation(false);
  EXPECT_FALSE(e.animator->get_bool("Cheering")) << "the bool named by triggerAnimation";
  EXPECT_TRUE(e.animator->get_bool("Smoking"));
  EXPECT_TRUE(e.animator->get_bool("idle"));
  EXPECT_FALSE(e.animator->get_bool("Carried"));
  e.extra->Destroy();
  EXPECT_TRUE(e.animator->get_bool("Destroy"));
  EXPECT_TRUE(e.extra->get_component<bt::AudioSource>()->is_playing());
}

TEST(PlayAnimationScript, FallDropsARagDollOrSetsTheFallBool) {
  Extra e;
  // No frame has run yet, so the check below relies on on_enable having found the animator by the
  // time the fixture is built.
  e.extra->Fall(false);
  EXPECT_TRUE(e.animator->get_bool("Fall")) << "without rag-doll parts, whatever the argument";
  // Without isrigid the physics parts stay untouched.
  EXPECT_FALSE(e.arm_collider->is_trigger);

  // A second, fresh world keeps the "Fall" bool set above out of the last check, which shows that
  // the rag-doll path never sets it.
  Extra r;
  r.extra->isrigid = true;
  r.extra->Fall(true);
  EXPECT_TRUE(r.arm_collider->is_trigger);
  EXPECT_TRUE(r.body->is_kinematic);
  EXPECT_TRUE(r.arm_body->is_kinematic);
  EXPECT_TRUE(r.animator->enabled());
  // The same call in the other direction must undo each switch, on the child's parts as well as on
  // the root body.
  r.extra->Fall(false);
  EXPECT_FALSE(r.arm_collider->is_trigger);
  EXPECT_FALSE(r.body->is_kinematic);
  EXPECT_FALSE(r.arm_body->is_kinematic);
  EXPECT_FALSE(r.animator->enabled());
  EXPECT_FALSE(r.animator->get_bool("Fall"));
}

// The delay is 1.5 s. 84 frames bring the routine to 1.4 s, 3 s at time scale 0 add nothing, and 9
// more frames bring it to 1.55 s, past the delay.
TEST(PlayAnimationScript, StabDeathWaitsItsDelayInGameTimeAndNotWhilePaused) {
  Extra e;
  e.world.run_frame(1.0f / 60);
  e.extra->Stab_Death(1.5f);
  e.seconds(1.4);
  EXPECT_FALSE(e.animator->get_bool("stab"));
  e.world.time().time_scale = 0;
  e.seconds(3);
  EXPECT_FALSE(e.animator->get_bool("stab")) << "paused";
  e.world.time().time_scale = 1;
  e.seconds(0.15);
  EXPECT_TRUE(e.animator->get_bool("stab"));
}

// The handlers are called directly, so no physics step or real overlap is involved. The crate has
// no zone component and must neither set the area of break on entering nor clear the talk zone's
// on leaving.
TEST(PlayAnimationScript, ADialogueZoneInItsTriggerIsTheLevelsAreaOfBreak) {
  Extra e;
  auto& zone = e.world.create_object("TalkZone");
  auto& zone_collider = zone.add_component<bt::BoxCollider>();
  auto* talk = &zone.add_component<TriggerActionScript_Old>();
  auto& other = e.world.create_object("Crate").add_component<bt::BoxCollider>();
  e.extra->on_trigger_enter(other);
  EXPECT_EQ(e.gm->currentAreaOfBreak.get(), nullptr);
  e.extra->on_trigger_enter(zone_collider);
  EXPECT_EQ(e.gm->currentAreaOfBreak.get(), talk);
  e.extra->on_trigger_exit(other);
  EXPECT_EQ(e.gm->currentAreaOfBreak.get(), talk);
  e.extra->on_trigger_exit(zone_collider);
  EXPECT_EQ(e.gm->currentAreaOfBreak.get(), nullptr);
}

}  // namespace
}  // namespace game
