#pragma once
// A level with physics for the weapon and attack tests: a floor, an on-foot player with its
// character, animator and inventory controls, and enemies built in code.

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_system.h"
#include "engine/character/third_person_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/npc/health_manager.h"
#include "game/player/player_attack_check.h"
#include "game/player/player_script.h"
#include "game/player/weapons/player_weapon_script.h"
#include "game/testing/level_fixture.h"

namespace game::testing {

// The player's base states that the attacks look at, and a swing and a throw, each one second
// long, started by the requests' parameters and left at their end.
inline constexpr const char* kCombatPlayerController = R"({
  "controller": "CombatPlayer",
  "parameters": [{"name": "MyMeleeTrigger", "type": "trigger"}, {"name": "HitReaction", "type": "trigger"},
                 {"name": "MeleeAttackID", "type": "int"}, {"name": "ThrowAttackID", "type": "int"},
                 {"name": "WeaponShootID", "type": "int"}, {"name": "throwBlades", "type": "bool"},
                 {"name": "Firing", "type": "bool"}, {"name": "IsJumping", "type": "bool"},
                 {"name": "Recoil_ID", "type": "int"}, {"name": "KnockOut", "type": "bool"},
                 {"name": "CounterKnockOut", "type": "bool"}, {"name": "CounterKnockOut2", "type": "bool"}],
  "layers": [{"name": "Base Layer", "default_state": "Free Movement", "states": [
    {"name": "Free Movement", "length": 1, "loop": true, "transitions": [
      {"to": "Swing", "conditions": [{"parameter": "MyMeleeTrigger", "mode": "set"}]},
      {"to": "Throw", "conditions": [{"parameter": "throwBlades", "mode": "true"}]}]},
    {"name": "Free Crouch", "length": 1, "loop": true},
    {"name": "Swing", "length": 1,
     "behaviours": [{"type": "MeleeAttack_StateScript",
                     "fields": {"startDamage": 0.3, "endDamage": 0.6, "allowMovementAt": 0.8}}],
     "transitions": [{"to": "Free Movement", "has_exit_time": true, "exit_time": 1}]},
    {"name": "Throw", "length": 1,
     "behaviours": [{"type": "RangeThrowAttack_StateScript",
                     "fields": {"startFire": 0.4, "endFire": 0.5, "allowMovementAt": 0.9}}],
     "transitions": [{"to": "Free Movement", "conditions": [{"parameter": "throwBlades", "mode": "false"}]}]}]}]
})";

class CombatFixture : public LevelFixture {
 public:
  CombatFixture() {
    physics = &bt::PhysicsWorld::install(world);
    auto& animators = bt::AnimatorSystem::install(world);
    bt::ControllerLoad load = bt::parse_controller_text(kCombatPlayerController, "CombatPlayer.json");
    controller_errors = load.errors;
    if (load.controller) animators.add_controller(load.controller);
  }

  // Loads the level and runs its first frame; the fight runs at the normal pace of time, as
  // once the intro has handed over.
  void start() {
    LevelFixture::start();
    world.time().time_scale = 1;
  }

  void build_level() override {
    auto& floor = world.create_object("Floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<bt::BoxCollider>().size = {100, 1, 100};
    make_player();
    make_hud();
    build_combat();
  }
  virtual void build_combat() {}

  // The player at the origin facing +z: a kinematic capsule with a (switched off) character.
  void make_player() {
    auto& p = world.create_object("Player");
    p.set_tag("Player");
    auto& capsule = p.add_component<bt::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    p.add_component<bt::Rigidbody>().is_kinematic = true;
    character = &p.add_component<bt::vThirdPersonController>();
    character->set_enabled(false);
    p.add_component<bt::Animator>().controller.name = "CombatPlayer";
    player = &p.add_component<PlayerScript>();
    gm->player = &p;
  }

  // The HUD's three inventory slots, its two counters and the attack controls.
  void make_hud() {
    ui->noWeaponImage.name = "none";
    for (const char* slot : {"MeleeSlot", "GunSlot", "ThrowSlot"})
      ui->Detail_Section.emplace_back(&world.create_object(slot, canvas).add_component<bt::Image>());
    ui->gunAmmo_Count_UI = text("GunAmmo").get_component<bt::Text>();
    ui->throw_Count_UI = text("ThrowCount").get_component<bt::Text>();
    player->Attack_Button = &button("Attack");
    player->SpecialAttack_Button = &button("SpecialAttack");
    player->CrouchButton = &button("Crouch");
    player->switchMelee = &button("SwitchMelee");
    player->FireGun_Butt = &button("FireGun");
    player->MeleeAttack_Butt = &button("MeleeAttack");
    player->ThrowAttack_Butt = &button("ThrowAttack");
  }

  bt::SceneObject& button(const std::string& name) {
    auto& o = world.create_object(name, canvas);
    o.add_component<bt::Button>();
    return o;
  }

  // A gun held by the player, its muzzle at chest height 0.5 ahead of the capsule.
  PlayerWeaponScript& gun(const std::string& name, bool owned, int rounds = 10, int damage = 25) {
    auto& o = world.create_object(name, &player->object());
    o.transform().set_local_position({0, 1.3f, 0});
    auto& muzzle = world.create_object(name + "Muzzle", &o);
    muzzle.transform().set_local_position({0, 0, 0.5f});
    auto& w = o.add_component<PlayerWeaponScript>();
    w.isAvailable = owned;
    w.roundLeft = w.maxRounds = rounds;
    w.damage = damage;
    w.enemyTags = {"Enemy", "Pedestrian", "PlayerCar"};
    w.fireRaycastOrigin = &muzzle;
    w.weaponSprite.name = name + "Icon";
    player->RangedWeaponMeshes.emplace_back(&w);
    o.set_active(false);
    return w;
  }

  PlayerAttackCheck& melee(const std::string& name, bool owned) {
    auto& o = world.create_object(name, &player->object());
    auto& w = o.add_component<PlayerAttackCheck>();
    w.isAvailable = owned;
    w.ps = player;
    w.hittingObject = HittingObject::specialMelee;
    w.targetTags = {"Enemy"};
    w.weaponSprite.name = name + "Icon";
    player->MeleeWeaponMeshes.emplace_back(&w);
    o.set_active(false);
    return w;
  }

  // A throwable whose release point stands 1 ahead of the player at 1.5 high.
  PlayerWeaponScript& throwable(const std::string& name, bool owned, const std::string& projectile, int rounds = 3) {
    auto& o = world.create_object(name, &player->object());
    auto& release = world.create_object(name + "Release", &o);
    release.transform().set_local_position({0, 1.5f, 1});
    auto& w = o.add_component<PlayerWeaponScript>();
    w.isAvailable = owned;
    w.roundLeft = w.maxRounds = rounds;
    w.projectileWeapon_prefab.name = projectile;
    w.fireRaycastOrigin = &release;
    w.weaponSprite.name = name + "Icon";
    player->ThrowWeaponPrefabs.emplace_back(&w);
    return w;
  }

  // An awake enemy standing at `at`, facing +z, with a capsule on a kinematic body.
  EnemyAI_Alternate& enemy(const std::string& name, bt::Vec3 at, int health = 100) {
    auto& e = world.create_object(name);
    e.set_tag("Enemy");
    e.transform().set_position(at);
    auto& capsule = e.add_component<bt::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    e.add_component<bt::Rigidbody>().is_kinematic = true;
    e.add_component<bt::Animator>();
    e.add_component<HealthManager>().health = health;
    auto& ai = e.add_component<EnemyAI_Alternate>();
    ai.Optimized_AI = EnemyAI_Alternate::OPTIMIZED_AI::NO;
    return ai;
  }

  static int health_of(const EnemyAI_Alternate& e) {
    auto* hm = e.get_component<HealthManager>();
    return hm ? hm->health : -1;
  }
  bool interactable(const bt::Ref<bt::SceneObject>& o) const {
    auto* b = o ? o->get_component<bt::Button>() : nullptr;
    return b && b->interactable();
  }
  std::string slot(int i) const { return ui->Detail_Section[i]->sprite.name; }
  std::string base_state() const { return player->get_component<bt::Animator>()->current_state_name(0); }

  bt::PhysicsWorld* physics = nullptr;
  PlayerScript* player = nullptr;
  bt::vThirdPersonController* character = nullptr;
  std::vector<std::string> controller_errors;
};

}  // namespace game::testing
