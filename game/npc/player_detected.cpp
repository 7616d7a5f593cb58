/*
 * Turns the player's contact with a vision trigger into an alert. For all types but RearVision,
 * entering and leaving switch castLine, and while it is on fixed_update casts a line to the player
 * and calls AlertEnemy when the player is the first thing hit. RearVision casts no line and is
 * decided in on_trigger_stay. Except for RunOnSight, a sighting ends by switching off the volume's
 * scene parent, and the volume with it, so it does not go on alerting.
 */
#include "game/npc/player_detected.h"

#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/physics/collider.h"
#include "game/level/game_manager.h"
#include "game/npc/enemy_ai_alternate.h"

BT_ENUM_NAMES(game::PlayerDetected::VisionType, {"FrontVision", 0}, {"RearVision", 1}, {"Camera", 2},
              {"RunOnSight", 3})

namespace game {

BT_REGISTER_COMPONENT(PlayerDetected)
void PlayerDetected::reflect(bt::ClassBuilder<PlayerDetected>& c) {
  c.field("parentEnemyObject", &PlayerDetected::parentEnemyObject)
      .field("visionType", &PlayerDetected::visionType)
      .field("caughtText", &PlayerDetected::caughtText)
      .field("runOnSightTarget", &PlayerDetected::runOnSightTarget)
      .field("castLine", &PlayerDetected::castLine)
      .field("rayCastGO", &PlayerDetected::rayCastGO)
      .method("AlertEnemy", &PlayerDetected::AlertEnemy);
}

namespace {
// Null both for an unset reference and for an object without the component, such as a plain
// camera, so callers test the result.
EnemyAI_Alternate* enemy_of(const bt::Ref<bt::SceneObject>& parent) {
  return parent ? parent->get_component<EnemyAI_Alternate>() : nullptr;
}
bool is_player(const bt::Collider& c) { return c.object().compare_tag("Player"); }
}  // namespace

void PlayerDetected::start() {
  if (parentEnemyObject) rayCastGO = parentEnemyObject->find_child("RayCast");
}

bt::SceneObject* PlayerDetected::player() const {
  GameManager* gm = GameManager::find(world());
  return gm ? gm->player.get() : nullptr;
}

void PlayerDetected::on_trigger_enter(bt::Collider& other) {
  if (visionType != VisionType::RearVision && is_player(other)) castLine = true;
}

void PlayerDetected::on_trigger_exit(bt::Collider& other) {
  if (visionType != VisionType::RearVision && is_player(other)) castLine = false;
}

void PlayerDetected::on_trigger_stay(bt::Collider& other) {
  // Checked on every stay rather than on entry, so a player who crouches in and then stands up
  // inside the volume is still noticed.
  if (visionType != VisionType::RearVision || !is_player(other)) return;
  auto* controller = other.object().get_component<bt::vThirdPersonController>();
  // A player object without a controller counts as standing.
  bool crouching = controller && controller->isCrouching;
  if (crouching || other.object().name() == "PoliceDisguise") return;
  if (EnemyAI_Alternate* enemy = enemy_of(parentEnemyObject)) enemy->PlayerDetected();
  deactivate_parent();
}

// Triggers (this volume, the player's own sight volume) are not in the way of a look.
bool PlayerDetected::sees_player_from(float eye_height) {
  bt::SceneObject* p = player();
  auto* physics = world().system<bt::PhysicsWorld>();
  if (!p || !physics || !parentEnemyObject) return false;
  bt::Vec3 eye = parentEnemyObject->transform().position() + bt::Vec3{0, eye_height, 0};
  bt::Vec3 target = p->transform().position() + bt::Vec3{0, kPlayerAimHeight, 0};
  auto first = physics->linecast(eye, target, bt::kAllLayers, false);
  // Hitting nothing is not a sighting: the line has to reach a collider whose object is tagged
  // "Player".
  if (!first) return false;
  // Stored before the tag check, so hit may describe a wall; when the line meets nothing, it keeps
  // the previous result.
  hit = *first;
  return first->object && first->object->compare_tag("Player");
}

void PlayerDetected::fixed_update() {
  if (!castLine) return;
  if (sees_player_from(kEyeHeight)) AlertEnemy();
  // A robot that has not switched its volume off gets a second look from 2.3 above its origin
  // instead of 2.0, which can clear an obstacle that blocked the first line.
  EnemyAI_Alternate* enemy = enemy_of(parentEnemyObject);
  // The alert may have switched this volume off.
  if (castLine && enemy && enemy->ThisEnemyIsARobot && object().active_in_hierarchy() &&
      sees_player_from(kRobotEyeHeight))
    AlertEnemy();
}

void PlayerDetected::deactivate_parent() {
  // This is the scene parent of the volume, not parentEnemyObject: the enemy stays active while
  // the volumes grouped under that parent go off together.
  if (bt::SceneObject* parent = object().parent()) parent->set_active(false);
}

void PlayerDetected::AlertEnemy() {
  GameManager* gm = GameManager::find(world());
  std::string watcher = parentEnemyObject ? parentEnemyObject->name() : name();
  switch (visionType) {
    case VisionType::FrontVision:
      if (EnemyAI_Alternate* enemy = enemy_of(parentEnemyObject)) enemy->PlayerDetected();
      deactivate_parent();
      break;
    // Rear volumes alert from on_trigger_stay, so calling AlertEnemy on one has no effect.
    case VisionType::RearVision: break;
    case VisionType::Camera:
      world().trace().record("detect", watcher + " caught the player", {{"watcher", watcher}, {"vision", "Camera"}});
      // The countdown is started on the game manager, so it does not hang on this volume, which is
      // switched off below.
      if (gm) gm->start_routine(&GameManager::LevelFailed, kCameraFailDelay);
      if (caughtText) caughtText->set_active(true);
      // A camera also alerts an enemy when its watcher has both a character controller and an
      // enemy brain; otherwise it only fails the level.
      if (parentEnemyObject && parentEnemyObject->get_component<bt::AICharacterControl>())
        if (EnemyAI_Alternate* enemy = enemy_of(parentEnemyObject)) enemy->PlayerDetected();
      deactivate_parent();
      break;
    case VisionType::RunOnSight:
      world().trace().record("detect", watcher + " saw the player", {{"watcher", watcher}, {"vision", "RunOnSight"}});
      if (gm) gm->start_routine(&GameManager::LevelFailed, kRunOnSightFailDelay);
      if (caughtText) caughtText->set_active(true);
      // There is no deactivate_parent here, so the volume stays on after the sighting.
      if (EnemyAI_Alternate* enemy = enemy_of(parentEnemyObject)) enemy->RunToPoint(runOnSightTarget.get());
      break;
  }
}

}  // namespace game
