/*
 * Plays out the first crash of the train, against either an obstacle or an oncoming vehicle, told
 * apart by tag. on_collision_enter filters contacts through a flag shared by the whole World, then
 * one of two handlers stops the movers, records the crash, spawns fire, pushes a body and fires
 * the events. An obstacle is thrown aside while the train is frozen; an oncoming vehicle is
 * replaced by a wreck object that a routine keeps rolling.
 */
#include "game/train/train_collision.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/game_manager.h"
#include "game/train/ho_move.h"
#include "game/train/move_all_direction.h"
#include "game/train/move_me.h"
#include "game/world/camera_shaker.h"

namespace game {

// The routine's name is also used as a string in hit_oncoming, so a rename must change both.
BT_REGISTER_COMPONENT(TrainCollision)
void TrainCollision::reflect(bt::ClassBuilder<TrainCollision>& c) {
  c.field("hoverForce", &TrainCollision::hoverForce)
      .field("firepart", &TrainCollision::firepart)
      .field("traincol", &TrainCollision::traincol)
      .field("TriggerEnter_Events", &TrainCollision::TriggerEnter_Events)
      .method("trainRotaion", &TrainCollision::trainRotaion);
}

TrainCollision::Shared& TrainCollision::shared(bt::World& world) { return world.state<Shared>(); }

void TrainCollision::on_collision_enter(const bt::Collision& collision) {
  // The flag belongs to the World, not to this component, so after one crash every other
  // TrainCollision ignores its contacts too.
  if (!collision.object || shared(world()).oneTime) return;
  if (collision.object->compare_tag("Obsticals")) hit_obstacle(*collision.object);
  else if (collision.object->compare_tag("Enemy")) hit_oncoming(*collision.object);
}

// The shaker on its first child; a train whose first child is a bogie shakes the camera that
// follows it, the game manager's player camera.
CameraShaker* TrainCollision::train_camera_shaker() {
  if (bt::SceneObject* first = object().child(0))
    if (auto* shaker = first->get_component<CameraShaker>()) return shaker;
  // May end in null, when there is no manager, no player camera or no shaker on it; the caller
  // then skips the shake.
  GameManager* gm = world().find_component<GameManager>();
  return gm && gm->player_Cam ? gm->player_Cam->get_component<CameraShaker>() : nullptr;
}

// An empty firepart means a crash without fire. The fire appears at the train's position, and each
// handler gives it its own yaw afterwards.
bt::SceneObject* TrainCollision::spawn_fire() {
  if (firepart.empty()) return nullptr;
  return world().instantiate(firepart, transform().position(), bt::Quat{});
}

void TrainCollision::hit_obstacle(bt::SceneObject& obstacle) {
  if (auto* mover = get_component<moveAllDirection>()) mover->set_enabled(false);
  // Set before the events run, so a further contact during the crash cannot start a second one.
  shared(world()).oneTime = true;
  world().trace().record("crash", object().name() + " crashed into the obstacle " + obstacle.name(),
                         {{"train", object().name()}, {"obstacle", obstacle.name()}});
  auto* body = obstacle.get_component<bt::Rigidbody>();
  if (body) {
    // The body must stop being kinematic before the push below, as forces do not move a kinematic
    // body. With gravity off it drifts instead of falling.
    body->set_use_gravity(false);
    body->set_kinematic(false);
  }
  if (bt::SceneObject* fire = spawn_fire()) fire->transform().set_euler_angles({0, kObstacleFireYaw, 0});
  if (auto* own = get_component<bt::Rigidbody>()) own->set_constraints(bt::RigidbodyConstraints::FreezeAll);
  // Acceleration mode ignores mass, so hoverForce moves light and heavy obstacles alike.
  if (body) body->add_force(bt::Vec3::right() * hoverForce, bt::ForceMode::Acceleration);
  if (CameraShaker* shaker = train_camera_shaker()) shaker->ShakeCam();
  TriggerEnter_Events.invoke();
}

void TrainCollision::hit_oncoming(bt::SceneObject& vehicle) {
  if (auto* mover = vehicle.get_component<hoMove>()) mover->set_enabled(false);
  shared(world()).oneTime = true;
  world().trace().record("crash", object().name() + " crashed into the oncoming " + vehicle.name(),
                         {{"train", object().name()}, {"vehicle", vehicle.name()}});
  if (GameManager* gm = world().find_component<GameManager>()) gm->TrainStoping();
  bt::SceneObject* fire = spawn_fire();
  // The wreck takes the vehicle's place: it is moved there before the vehicle is hidden and is
  // shown last, already in position. Without a wreck object the vehicle just disappears.
  if (traincol) {
    traincol->transform().set_position(vehicle.transform().position());
    vehicle.set_active(false);
    if (auto* move = traincol->get_component<MoveMe>()) move->set_enabled(true);
    start_routine("trainRotaion");
    traincol->set_active(true);
  } else {
    vehicle.set_active(false);
  }
  if (fire) fire->transform().set_euler_angles({0, kWreckFireYaw, 0});
  if (auto* wreck = traincol ? traincol->get_component<bt::Rigidbody>() : nullptr) {
    wreck->set_use_gravity(false);
    wreck->set_kinematic(false);
    // Pushes along the wreck's own forward axis, unlike the obstacle's push along the world's
    // right.
    wreck->add_relative_force(bt::Vec3::forward() * hoverForce, bt::ForceMode::Acceleration);
  }
  if (auto* body = vehicle.get_component<bt::Rigidbody>()) body->set_constraints(bt::RigidbodyConstraints::FreezeAll);
  TriggerEnter_Events.invoke();
}

// The wreck rolls ever faster about its own z axis, reaching -24 degrees per second.
bt::Routine TrainCollision::trainRotaion() {
  // The speed goes 0, -1, -2 and so on, one step per wait, and the last value stays after the
  // loop. The wreck is looked up at each step because it may be gone after a wait.
  for (int i = 0; i < kRollSteps; ++i) {
    if (auto* move = traincol ? traincol->get_component<MoveMe>() : nullptr) move->rotation.z = static_cast<float>(-i);
    co_await bt::wait_seconds(kRollStepSeconds);
  }
}

}  // namespace game
