// The on-foot player's own rules: crates through the action button and the zone, swimming,
// blocked-area notices, the crouch gate, death ending the level, and the shipped firing pose
// shooting the gun in hand.
#include "game/player/player_script.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_system.h"
#include "engine/character/third_person_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "game/player/player_special_attack_zone_script.h"
#include "game/player/weapons/player_weapon_script.h"
#include "game/testing/level_fixture.h"

namespace game {
namespace {

// Builds a small level around one player with the shipped animator controller and checks the
// player's rules by calling its handlers directly. Contacts are not simulated: the helpers hand
// colliders and collisions to the zone and the player, and the tests then read flags, animator
// parameters and UI objects. Rules that take time, such as the swim blend and the failed panel,
// need frames stepped in between. Each test makes its own fixture and must call start() before
// using it.
class PlayerFixture : public testing::LevelFixture {
 public:
  PlayerFixture() : LevelFixture(4) {
    bt::PhysicsWorld::install(world);
    bt::AnimatorSystem::install(world);
  }
  void build_level() override {
    auto& p = world.create_object("Player");
    p.set_tag("Player");
    const char* player_controller = BT_CONTENT_DIR "/controllers/Player.json";  // with the clips it plays
    auto load = bt::load_controller_file(player_controller, bt::clips_beside(player_controller));
    // The message with front() is evaluated only when the list is not empty, so a clean load does
    // not touch it.
    EXPECT_TRUE(load.errors.empty()) << load.errors.front();
    animator = &p.add_component<bt::Animator>();
    animator->set_controller(load.controller);
    character = &p.add_component<bt::vThirdPersonController>();
    player = &p.add_component<PlayerScript>();
    // The zone is a child of the player, so it moves along with it.
    auto& zone_obj = world.create_object("SpecialAttackZone", &p);
    zone_obj.add_component<bt::BoxCollider>().is_trigger = true;
    zone = &zone_obj.add_component<SpecialAttackZoneScript>();
    zone->Player_parent = &p;
    // Only objects with a listed tag become special-attack targets; the crate is offered through a
    // separate path, as it has no such tag.
    zone->targetTags = {"Enemy"};
    auto& action_obj = world.create_object("ActionButton", canvas);
    action = &action_obj.add_component<bt::Button>();
    // The button starts hidden, so a test that finds it active knows that the zone has shown it.
    action_obj.set_active(false);
    zone->Action_button = action;
    player->saz = zone;
    notice = &world.create_object("BlockedAreaText", canvas);
    world.create_object("Text", notice).add_component<bt::Text>();
    notice->set_active(false);
    ui->blockedAreaText = notice;
    gm->player = &p;
    crate = &world.create_object("D_Crate1");
    // The crate stands 5 units to the side; tests bring it into the zone by calling the handlers,
    // not by moving it.
    crate->transform().set_position({5, 0.5f, 0});
    crate->add_component<bt::BoxCollider>();
    crate_body = &crate->add_component<bt::Rigidbody>();
  }
  // The crate walks into (or out of) the zone.
  void crate_in_zone(bool in) {
    // Only the trigger handler runs; the crate's position does not change. A crate that was just
    // dropped therefore still counts as inside until the exit is called.
    auto* c = crate->get_component<bt::Collider>();
    if (in) zone->on_trigger_enter(*c);
    else zone->on_trigger_exit(*c);
  }
  // Fills in only the object and its collider, so contact points and the like keep their defaults.
  // A handler that starts to read them needs more set here.
  bt::Collision touching(bt::SceneObject& o) {
    bt::Collision c;
    c.object = &o;
    c.collider = o.get_component<bt::Collider>();
    return c;
  }
  bt::SceneObject& tagged(const std::string& name, const std::string& tag) {
    auto& o = world.create_object(name);
    o.set_tag(tag);
    o.add_component<bt::BoxCollider>();
    return o;
  }
  // Relies on the Text child made in build_level; without it the lookup would go through a null
  // pointer.
  std::string notice_text() const { return notice->find_child("Text")->get_component<bt::Text>()->text(); }

  bt::Animator* animator = nullptr;
  bt::vThirdPersonController* character = nullptr;
  PlayerScript* player = nullptr;
  SpecialAttackZoneScript* zone = nullptr;
  bt::Button* action = nullptr;
  bt::SceneObject* notice = nullptr;
  bt::SceneObject* crate = nullptr;
  bt::Rigidbody* crate_body = nullptr;
};

TEST(PlayerScript, CrateIsCarriedInTheHandsAndDroppedWhereItIs) {
  PlayerFixture f;
  f.start();
  f.crate_in_zone(true);
  EXPECT_TRUE(f.action->object().active_self());
  EXPECT_EQ(f.zone->interactionType, InteractionType::allowPick);

  f.player->DynamicActionButton();
  EXPECT_TRUE(f.player->inDynamicAction);
  // While carried, the crate must neither be moved by physics nor collide, so its body turns
  // kinematic and its collider goes off. The drop has to undo both.
  EXPECT_TRUE(f.crate_body->is_kinematic);
  EXPECT_FALSE(f.crate->get_component<bt::Collider>()->enabled());
  EXPECT_EQ(f.crate->parent(), &f.player->object());
  // The hold position is a fixed offset in the player's space and does not depend on where the
  // crate stood, here (5, 0.5, 0).
  bt::Vec3 held = f.crate->transform().local_position();
  EXPECT_NEAR(held.x, 0.182f, 1e-5f);
  EXPECT_NEAR(held.y, 1.315f, 1e-5f);
  EXPECT_NEAR(held.z, 0.449f, 1e-5f);
  EXPECT_TRUE(f.character->isWalkOnly);
  EXPECT_TRUE(f.animator->get_bool("InDynamicAction"));
  EXPECT_EQ(f.animator->get_float("PickCrate"), 1);

  // Moving the player shows that the crate follows: for an unturned player it ends up near (3.18,
  // 1.32, 4.45).
  f.player->object().transform().set_position({3, 0, 4});
  bt::Vec3 before = f.crate->transform().position();
  // Carrying: the drop goes through even while crouched.
  f.character->isCrouching = true;
  f.player->DynamicActionButton();
  EXPECT_FALSE(f.player->inDynamicAction);
  EXPECT_EQ(f.crate->parent(), nullptr);
  // Letting go must keep the world position. Keeping the local offset instead would make the crate
  // jump to about (0.18, 1.32, 0.45) near the origin.
  EXPECT_NEAR((f.crate->transform().position() - before).magnitude(), 0, 1e-4f);
  EXPECT_FALSE(f.crate_body->is_kinematic);
  EXPECT_TRUE(f.crate->get_component<bt::Collider>()->enabled());
  EXPECT_FALSE(f.character->isWalkOnly);
  EXPECT_EQ(f.animator->get_float("PickCrate"), 0);
  // Still inside the zone: the button stays and the crate can be picked up again at once.
  EXPECT_TRUE(f.action->object().active_self());
  // Picking up is refused while crouched, although dropping is not, so the player has to stand
  // first.
  f.character->isCrouching = false;
  f.player->DynamicActionButton();
  EXPECT_TRUE(f.player->inDynamicAction);
}

TEST(PlayerScript, ActionButtonDoesNothingWhileCrouchedEmptyHandedOrWithNoCrate) {
  PlayerFixture f;
  f.start();
  f.player->DynamicActionButton();  // no crate in the zone
  EXPECT_FALSE(f.player->inDynamicAction);
  // The crate enters while the player stands, so the zone does offer it and the crouch is the one
  // thing left to refuse the pick-up.
  f.crate_in_zone(true);
  f.character->isCrouching = true;
  f.player->DynamicActionButton();
  EXPECT_FALSE(f.player->inDynamicAction);
  EXPECT_EQ(f.crate->parent(), nullptr);
}

TEST(PlayerScript, ZoneOffersNoCrateWhileCarryingOrCrouchingAndForgetsItOnLeaving) {
  PlayerFixture f;
  f.start();
  f.character->isCrouching = true;
  f.crate_in_zone(true);
  EXPECT_EQ(f.zone->interactionType, InteractionType::None);
  EXPECT_FALSE(f.action->object().active_self());
  f.character->isCrouching = false;
  // The entry is repeated after standing up, so that there is an offer for the exit to clear.
  f.crate_in_zone(true);
  f.crate_in_zone(false);
  EXPECT_EQ(f.zone->interactionType, InteractionType::None);
  EXPECT_FALSE(f.zone->currentTarget_Dynamic);
  EXPECT_FALSE(f.action->object().active_self());
}

TEST(PlayerScript, ZoneTargetsTaggedObjectsForTheSpecialAttack) {
  PlayerFixture f;
  f.start();
  auto& special = f.world.create_object("SpecialButton", f.canvas).add_component<bt::Button>();
  f.zone->Special_button = &special;
  // The button is switched off by hand first, so that finding it on later proves the zone did it.
  special.set_interactable(false);
  auto& enemy = f.tagged("Guard", "Enemy");
  auto& rock = f.tagged("Rock", "Untagged");
  // The untagged rock goes first, while the target is still empty; a wrongly accepted object would
  // show at once.
  f.zone->on_trigger_enter(*rock.get_component<bt::Collider>());
  EXPECT_FALSE(f.zone->currentTarget);
  f.zone->on_trigger_enter(*enemy.get_component<bt::Collider>());
  EXPECT_EQ(f.zone->currentTarget.get(), &enemy);
  EXPECT_TRUE(special.interactable());
  f.zone->on_trigger_exit(*enemy.get_component<bt::Collider>());
  EXPECT_FALSE(f.zone->currentTarget);
  EXPECT_FALSE(special.interactable());
}

TEST(PlayerScript, SwimBlendEndsExactlyAtOneAndZero) {
  PlayerFixture f;
  f.start();
  auto& water = f.tagged("Lake", "Water");
  f.player->on_collision_enter(f.touching(water));
  f.seconds(0.5);
  // Compares exactly, without a tolerance: the blend has to land on its end value and not stop
  // just short of it or overshoot.
  EXPECT_EQ(f.animator->get_float("Swim"), 1.0f);
  EXPECT_EQ(f.player->swimAnimatorValue, 1.0f);
  f.player->on_collision_exit(f.touching(water));
  f.seconds(0.5);
  EXPECT_EQ(f.animator->get_float("Swim"), 0.0f);
}

TEST(PlayerScript, EachWaterContactRestartsTheBlendFromTheCurrentValue) {
  PlayerFixture f;
  f.start();
  auto& water = f.tagged("Lake", "Water");
  f.player->on_collision_enter(f.touching(water));
  // Four frames leave the blend partway, which the two checks below confirm; the exit then
  // interrupts a rise that is still running.
  f.frame(4);
  float part = f.animator->get_float("Swim");
  EXPECT_GT(part, 0.f);
  EXPECT_LT(part, 1.f);
  f.player->on_collision_exit(f.touching(water));
  f.frame(1);
  // A single frame is enough to tell: if the rise went on first, the value would be above the
  // earlier reading.
  EXPECT_LT(f.animator->get_float("Swim"), part);  // heading down at once, not up first
  f.seconds(0.5);
  EXPECT_EQ(f.animator->get_float("Swim"), 0.0f);
}

TEST(PlayerScript, SwimmingWithACrateClearsWalkOnlyAndBlocksCrouch) {
  PlayerFixture f;
  f.start();
  f.crate_in_zone(true);
  f.player->DynamicActionButton();
  ASSERT_TRUE(f.character->isWalkOnly);
  auto& water = f.tagged("Lake", "Water");
  f.player->on_collision_enter(f.touching(water));
  // The walk-only flag set by the pick-up is cleared by the swim within these frames, while the
  // carrying itself goes on.
  f.frame(3);
  EXPECT_FALSE(f.character->isWalkOnly);
  EXPECT_TRUE(f.player->inDynamicAction);  // the crate stays in the hands
  // Makes sure the gate has been set before the next line calls it.
  ASSERT_TRUE(f.character->crouch_allowed);
  EXPECT_FALSE(f.character->crouch_allowed());
  f.player->DynamicActionButton();  // drop it
  // With the crate gone, swimming alone must keep the crouch blocked. It is allowed again once the
  // blend has had half a second to run down.
  EXPECT_FALSE(f.character->crouch_allowed());  // still swimming
  f.player->on_collision_exit(f.touching(water));
  f.seconds(0.5);
  EXPECT_TRUE(f.character->crouch_allowed());
}

TEST(PlayerScript, LeavingAnyBlockedAreaEmptiesTheNotice) {
  PlayerFixture f;
  f.start();
  auto& fence = f.tagged("Fence", "blockedArea");
  auto& wall = f.tagged("Wall", "blockedArea");
  // The notice shows the name of the touched object, and the latest contact replaces the earlier
  // text.
  f.player->on_collision_enter(f.touching(fence));
  EXPECT_TRUE(f.notice->active_self());
  EXPECT_EQ(f.notice_text(), "Fence");
  f.player->on_collision_enter(f.touching(wall));
  EXPECT_EQ(f.notice_text(), "Wall");
  // Contacts are not counted: one exit hides the notice, whichever area it came from. Keeping it
  // up for the wall would change this expectation.
  f.player->on_collision_exit(f.touching(fence));  // still touching the wall
  EXPECT_FALSE(f.notice->active_self());
  EXPECT_EQ(f.notice_text(), "");
}

TEST(PlayerScript, DeathStartsLevelFailedTwoSecondsLater) {
  PlayerFixture f;
  f.start();
  ASSERT_FALSE(f.ui->LevelFailedPanel->active_self());
  // One blow of 150 is enough to kill, which the assertion below confirms before the clock
  // matters.
  f.character->TakeDamage(150);
  ASSERT_TRUE(f.character->isDead);
  // The panel must still be hidden at 1.9 seconds and shown by 2.1, which brackets the delay of
  // two seconds.
  f.seconds(1.9);
  EXPECT_FALSE(f.ui->LevelFailedPanel->active_self());
  f.seconds(0.2);
  EXPECT_TRUE(f.ui->LevelFailedPanel->active_self());
}

// The firing pose of the shipped controller plays the shot clip, whose event fires the gun in
// hand once a pass (half a second), until the player stops firing.
TEST(PlayerScript, TheFiringPoseShootsTheGunInHandOnceAPassUntilStopped) {
  PlayerFixture f;
  f.start();
  auto& gun_obj = f.world.create_object("Pistol", &f.player->object());
  auto& muzzle = f.world.create_object("Muzzle", &gun_obj);
  muzzle.transform().set_local_position({0, 1.3f, 0.5f});
  auto& gun = gun_obj.add_component<PlayerWeaponScript>();
  // NextRangedWeapon skips guns that are not available, so without this flag the pistol would not
  // come to hand.
  gun.isAvailable = true;
  // Ten rounds are more than the test can use, so the shooting stops because of StopFiring and not
  // because the gun is empty.
  gun.roundLeft = gun.maxRounds = 10;
  gun.WeaponShootAnim_ID = 1;
  gun.fireRaycastOrigin = &muzzle;
  f.player->RangedWeaponMeshes.emplace_back(&gun);
  f.player->NextRangedWeapon();
  ASSERT_EQ(f.player->currentRangedWeapon.get(), &gun);

  f.frame();
  EXPECT_EQ(gun.roundLeft, 10) << "no shot without the firing pose";
  f.player->Firing();
  // Two seconds hold four passes of half a second, one shot each: 10 - 4 = 6 rounds left.
  f.seconds(2);
  EXPECT_EQ(f.animator->current_state_name(0), "Fire");
  EXPECT_EQ(gun.roundLeft, 6);
  f.player->StopFiring();
  // The same time again would cost four more rounds if the pose or its event were still running.
  f.seconds(2);
  EXPECT_NE(f.animator->current_state_name(0), "Fire");
  EXPECT_EQ(gun.roundLeft, 6);
}

}  // namespace
}  // namespace game
