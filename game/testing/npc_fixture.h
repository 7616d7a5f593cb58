#pragma once
// A level with physics, a navigation floor, a player and enemies built in code, for the
// enemy and detection tests.

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/character/third_person_controller.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/third_person_character.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/npc/enemy_in_sight.h"
#include "game/npc/health_manager.h"
#include "game/npc/player_detected.h"
#include "game/testing/level_fixture.h"

namespace game::testing {

class NpcFixture : public LevelFixture {
 public:
  NpcFixture() {
    bt::PhysicsWorld::install(world);
    nav = &bt::NavigationSystem::install(world);
    // Copies of scene objects, as a loaded level makes them.
    world.set_cloner([](bt::World& w, bt::SceneObject& original, bt::Vec3 p, bt::Quat q, bt::SceneObject* parent) {
      std::vector<std::string> errors;
      return bt::clone_object(w, original, p, q, parent, errors);
    });
    bt::AnimatorSystem::install(world).set_controller_directory(BT_CONTENT_DIR "/controllers");
    // A 60 × 60 floor with its top at y = 0.
    nav->set_geometry_source([](bt::World&) {
      bt::StaticGeometry g;
      g.add_box({0, -0.5f, 0}, {30, 0.5f, 30});
      return g;
    });
  }

  // A character's capsule, 1.8 high and standing on its pivot, and its body.
  static bt::Rigidbody& standing_capsule(bt::SceneObject& o) {
    auto& capsule = o.add_component<bt::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    return o.add_component<bt::Rigidbody>();
  }

  // Loads the level and lets game time run: the in-game screen's intro would hold it at 0.
  void begin() {
    start();
    world.time().time_scale = 1;
  }

  // The player: a kinematic capsule tagged "Player" with a (switched off) controller whose
  // crouch flag the rear volumes read.
  bt::SceneObject& make_player(bt::Vec3 at) {
    auto& p = world.create_object("Player");
    p.set_tag("Player");
    p.transform().set_position(at);
    standing_capsule(p).is_kinematic = true;
    controller = &p.add_component<bt::vThirdPersonController>();
    controller->set_enabled(false);
    gm->player = &p;
    player = &p;
    return p;
  }

  // An enemy facing +z with a front volume ahead of it and a rear volume behind it, under its
  // EnemyVision object.
  EnemyAI_Alternate& make_enemy(const std::string& name, bt::Vec3 at, bool asleep = false, int health = 100) {
    auto& e = world.create_object(name);
    e.set_tag("Enemy");
    e.transform().set_position(at);
    auto& body = standing_capsule(e);
    body.use_gravity = false;
    body.constraints = bt::RigidbodyConstraints::FreezeAll;
    e.add_component<bt::NavMeshAgent>().radius = 0.3f;  // as the levels' enemies
    e.add_component<bt::ThirdPersonCharacter>();
    auto& control = e.add_component<bt::AICharacterControl>();
    control.set_enabled(false);
    auto& animator = e.add_component<bt::Animator>();
    animator.controller.name = "Enemy";
    e.add_component<HealthManager>().health = health;
    auto& ai = e.add_component<EnemyAI_Alternate>();
    ai.Optimized_AI = asleep ? EnemyAI_Alternate::OPTIMIZED_AI::YES : EnemyAI_Alternate::OPTIMIZED_AI::NO;
    auto& vision = world.create_object("EnemyVision", &e);
    ai.EnemyVision = &vision;
    vision_volume(e, vision, "Front", PlayerDetected::VisionType::FrontVision, {0, 1, 6}, {4, 2, 10});
    vision_volume(e, vision, "Rear", PlayerDetected::VisionType::RearVision, {0, 1, -2}, {3, 2, 3});
    return ai;
  }

  PlayerDetected& vision_volume(bt::SceneObject& watcher, bt::SceneObject& parent, const std::string& name,
                                PlayerDetected::VisionType type, bt::Vec3 centre, bt::Vec3 size) {
    auto& v = world.create_object(name, &parent);
    auto& box = v.add_component<bt::BoxCollider>();
    box.is_trigger = true;
    box.center = centre;
    box.size = size;
    auto& d = v.add_component<PlayerDetected>();
    d.parentEnemyObject = &watcher;
    d.visionType = type;
    return d;
  }

  static PlayerDetected* volume(EnemyAI_Alternate& e, const std::string& name) {
    bt::SceneObject* v = e.EnemyVision ? e.EnemyVision->find_child(name) : nullptr;
    return v ? v->get_component<PlayerDetected>() : nullptr;
  }

  // A wall across x from -5 to 5 at z, 1 thick and 3 high.
  void wall_at(float z) {
    auto& w = world.create_object("Wall");
    w.transform().set_position({0, 1.5f, z});
    w.add_component<bt::BoxCollider>().size = {10, 3, 1};
  }

  void move_player(bt::Vec3 to) { player->transform().set_position(to); }

  bt::NavigationSystem* nav = nullptr;
  bt::SceneObject* player = nullptr;
  bt::vThirdPersonController* controller = nullptr;
};

}  // namespace game::testing
