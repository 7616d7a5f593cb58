/*
 * Ties the third-person character to the level and reacts to what the player touches, told apart
 * by tag or component. Water contacts start one of two routines that ramp the animator's "Swim"
 * value; they share swimAnimatorValue, which melee swings also check. Carrying a crate sets
 * inDynamicAction, which crouching, firing and melee swings respect. While isFiring is set,
 * fixed_update drives the aim search.
 */
#include "game/player/player_script.h"

#include "engine/anim/animator.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"
#include "game/level/instructions.h"
#include "game/level/ui_controller.h"
#include "game/npc/health_manager.h"
#include "game/player/player_special_attack_zone_script.h"

namespace game {

BT_REGISTER_COMPONENT(PlayerScript)
void PlayerScript::reflect(bt::ClassBuilder<PlayerScript>& c) {
  c.field("vtdc", &PlayerScript::vtdc)
      .field("saz", &PlayerScript::saz)
      .field("isGunEquipped", &PlayerScript::isGunEquipped)
      .field("isFiring", &PlayerScript::isFiring)
      .field("meleeHitting", &PlayerScript::meleeHitting)
      .field("isAttacking", &PlayerScript::isAttacking)
      .field("Attack_Button", &PlayerScript::Attack_Button)
      .field("SpecialAttack_Button", &PlayerScript::SpecialAttack_Button)
      .field("CrouchButton", &PlayerScript::CrouchButton)
      .field("switchMelee", &PlayerScript::switchMelee)
      .field("FireGun_Butt", &PlayerScript::FireGun_Butt)
      .field("MeleeAttack_Butt", &PlayerScript::MeleeAttack_Butt)
      .field("ThrowAttack_Butt", &PlayerScript::ThrowAttack_Butt)
      .field("currentMeleeIndex", &PlayerScript::currentMeleeIndex)
      .field("currentRangedWeaponsIndex", &PlayerScript::currentRangedWeaponsIndex)
      .field("currentThrowWeaponIndex", &PlayerScript::currentThrowWeaponIndex)
      .field("enemiesInSight", &PlayerScript::enemiesInSight)
      .field("closestDistance", &PlayerScript::closestDistance)
      .field("currentFireTarget", &PlayerScript::currentFireTarget)
      .field("animator", &PlayerScript::animator)
      .field("inDynamicAction", &PlayerScript::inDynamicAction)
      .field("uicontroller", &PlayerScript::uicontroller)
      .field("gm", &PlayerScript::gm)
      .field("swimAnimatorValue", &PlayerScript::swimAnimatorValue)
      .method("DynamicActionButton", &PlayerScript::DynamicActionButton)
      .method("CratePickDrop", &PlayerScript::CratePickDrop)
      .method("SetSwimTo1", &PlayerScript::SetSwimTo1)
      .method("SetSwimTo0", &PlayerScript::SetSwimTo0);
  reflect_weapons(c);
  reflect_attacks(c);
}

namespace {
// Both hold values are relative to the player, who is made the crate's parent before they are
// applied.
constexpr bt::Vec3 kCrateHoldPosition{0.182f, 1.315f, 0.449f};
constexpr bt::Vec3 kCrateHoldEuler{-12, 13, 11};

}  // namespace

float PlayerScript::health() const { return vtdc ? vtdc->currentHealth : 0; }

void PlayerScript::awake() { take_references(); }

// Runs in awake and again in start, so an object that was not yet in the world the first time can
// still be picked up. When the UIController or GameManager object is not found, the earlier
// reference stays as it was.
void PlayerScript::take_references() {
  vtdc = get_component<bt::vThirdPersonController>();
  animator = get_component<bt::Animator>();
  _transform = &transform();
  if (bt::SceneObject* o = world().find("UIController")) uicontroller = o->get_component<UIController>();
  if (bt::SceneObject* o = world().find("GameManager")) gm = o->get_component<GameManager>();
}

void PlayerScript::start() {
  take_references();
  if (auto* ui = world().system<bt::UiSystem>()) ui->set_cursor_visible(true);
  if (!vtdc) return;
  // Crouching is refused while a crate is carried and as long as "Swim" is anything but 0, so also
  // during both ramps. The exact comparison relies on SetSwimTo0 finishing on exactly 0.
  vtdc->crouch_allowed = [this] { return !inDynamicAction && (!animator || animator->get_float("Swim") == 0); };
  // The GameManager is looked up at the moment of death, so this does not depend on gm having been
  // found earlier.
  vtdc->on_death = [this] {
    if (bt::SceneObject* o = world().find("GameManager"))
      if (auto* m = o->get_component<GameManager>()) m->start_routine("LevelFailed", bt::Value{2});
  };
}

void PlayerScript::fixed_update() {
  // Once the player is dead, a zone target that still has at least 1 health goes to "Alert". A
  // missing character counts as dead here, because health() is then 0.
  if (saz && saz->currentTarget && health() <= 0) {
    bt::SceneObject* target = saz->currentTarget.get();
    if (auto* hm = target->get_component<HealthManager>(); hm && hm->health >= 1)
      if (auto* a = target->get_component<bt::Animator>()) a->cross_fade_in_fixed_time("Alert", 0.07f);
  }
  // Aims again on each fixed step, so the player keeps turning with a moving target.
  if (isFiring) CheckDistance();
}

// ---- Swimming and blocked areas ------------------------------------------------------------

void PlayerScript::on_collision_enter(const bt::Collision& c) {
  if (!c.object) return;
  if (c.object->compare_tag("Water")) {
    if (vtdc) vtdc->isCrouching = false;
    // Both ramps are stopped before one is started. If the player leaves the water and falls back
    // in at once, the two would otherwise pull "Swim" in opposite directions.
    stop_routine(&PlayerScript::SetSwimTo0);
    stop_routine(&PlayerScript::SetSwimTo1);
    start_routine(&PlayerScript::SetSwimTo1);
  }
  if (c.object->compare_tag("blockedArea") && uicontroller && uicontroller->blockedAreaText) {
    bt::SceneObject* notice = uicontroller->blockedAreaText.get();
    notice->set_active(true);
    // The notice shows the name of the touched object itself, so renaming that object in the level
    // changes what the player reads.
    if (bt::SceneObject* t = notice->find_child("Text")) set_text(t->get_component<bt::Text>(), c.object->name());
  }
}

void PlayerScript::on_collision_exit(const bt::Collision& c) {
  if (!c.object) return;
  if (c.object->compare_tag("Water")) {
    if (vtdc) vtdc->isCrouching = false;
    stop_routine(&PlayerScript::SetSwimTo0);
    stop_routine(&PlayerScript::SetSwimTo1);
    start_routine(&PlayerScript::SetSwimTo0);
  }
  if (c.object->compare_tag("blockedArea") && uicontroller && uicontroller->blockedAreaText) {
    bt::SceneObject* notice = uicontroller->blockedAreaText.get();
    notice->set_active(false);
    if (bt::SceneObject* t = notice->find_child("Text")) set_text(t->get_component<bt::Text>(), "");
  }
}

// Begins at the animator's present value, so a ramp that was cut off goes on without a jump. From
// 0 it takes about ten steps of 0.1 with a wait of 0.01 s before each; from 0.5, about five.
bt::Routine PlayerScript::SetSwimTo1() {
  swimAnimatorValue = animator ? animator->get_float("Swim") : 0;
  while (swimAnimatorValue < 1) {
    co_await bt::wait_seconds(kSwimStepTime);
    swimAnimatorValue += kSwimStep;
    if (animator) animator->set_float("Swim", swimAnimatorValue);
    // Lifts the walk-only limit, which carrying a crate switches on.
    if (vtdc) vtdc->isWalkOnly = false;
  }
  // Repeated floating-point steps of 0.1 can land slightly above 1, so the end value is pinned.
  if (swimAnimatorValue > 1) {
    swimAnimatorValue = 1;
    if (animator) animator->set_float("Swim", 1);
  }
  world().trace().record("player", "swimming");
}

// The downward ramp has to end on exactly 0: crouching and MeleeAttack_Start both compare with 0,
// and any remainder would keep them refused.
bt::Routine PlayerScript::SetSwimTo0() {
  swimAnimatorValue = animator ? animator->get_float("Swim") : 0;
  while (swimAnimatorValue > 0) {
    co_await bt::wait_seconds(kSwimStepTime);
    swimAnimatorValue -= kSwimStep;
    if (animator) animator->set_float("Swim", swimAnimatorValue);
  }
  if (swimAnimatorValue < 0) {
    swimAnimatorValue = 0;
    if (animator) animator->set_float("Swim", 0);
  }
  world().trace().record("player", "out of the water");
}

// ---- Break areas ---------------------------------------------------------------------------

void PlayerScript::on_trigger_enter(bt::Collider& other) {
  // A break area is recognised by its component, not by a tag, and is handed to the GameManager
  // rather than kept here.
  if (auto* area = other.object().get_component<TriggerActionScript_Old>())
    if (gm) gm->currentAreaOfBreak = area;
}

void PlayerScript::on_trigger_exit(bt::Collider& other) {
  if (other.object().get_component<TriggerActionScript_Old>())
    if (gm) gm->currentAreaOfBreak.reset();
}

// ---- Crates --------------------------------------------------------------------------------

void PlayerScript::DynamicActionButton() {
  bool crouching = vtdc && vtdc->isCrouching;
  // Crouching blocks only the pick-up. With a crate in hand inDynamicAction is already true, so
  // the drop goes through.
  if (!inDynamicAction && crouching) return;
  bool pick = !inDynamicAction;
  // The zone must report allowPick for the drop as well as for the pick-up.
  if (saz && saz->interactionType == InteractionType::allowPick) CratePickDrop(pick);
}

void PlayerScript::CratePickDrop(bool isPicked) {
  // The crate is read from the zone each time, for the drop too. With none there, the method
  // returns before it changes anything, so inDynamicAction keeps matching what is carried.
  bt::SceneObject* crate = saz ? saz->currentTarget_Dynamic.get() : nullptr;
  if (!crate) return;
  auto* body = crate->get_component<bt::Rigidbody>();
  auto* collider = crate->get_component<bt::Collider>();
  if (isPicked) {
    // Kinematic and without a collider, the crate follows the player instead of falling or bumping
    // into things.
    if (body) body->set_kinematic(true);
    if (collider) collider->set_enabled(false);
    // The parent comes first, since the local position and angles below are measured from it.
    crate->set_parent(&object(), false);
    crate->transform().set_local_position(kCrateHoldPosition);
    crate->transform().set_local_euler_angles(kCrateHoldEuler);
  } else {
    if (body) body->set_kinematic(false);
    if (collider) collider->set_enabled(true);
    crate->set_parent(nullptr, true);
  }
  // From here until the drop, crouching, firing and melee swings are refused.
  inDynamicAction = isPicked;
  if (animator) {
    animator->set_bool("InDynamicAction", isPicked);
    animator->set_float("PickCrate", isPicked ? 1.0f : 0.0f);
  }
  if (vtdc) vtdc->isWalkOnly = isPicked;
  world().trace().record("player", std::string(isPicked ? "picks up " : "drops ") + crate->name());
}

}  // namespace game
