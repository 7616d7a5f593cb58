/*
 * Turns a throttle value into torque on one wheel's rigid body. EngineCurrentSpeed stores the
 * throttle, update derives the target torque or the brake drag from it each frame, and
 * fixed_update applies the current torque in the physics step. The display speed and the velocity
 * saved by a freeze live in one record per world that the wheels share.
 */
#include "game/train/drive_wheel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/common/layers.h"
#include "game/level/game_manager.h"
#include "game/train/train_engine.h"

namespace game {

BT_REGISTER_COMPONENT(Drive_Wheel)
void Drive_Wheel::reflect(bt::ClassBuilder<Drive_Wheel>& c) {
  c.field("Drive_Flag", &Drive_Wheel::Drive_Flag)
      .field("Max_Torque", &Drive_Wheel::Max_Torque)
      .field("Accelerate_Rate", &Drive_Wheel::Accelerate_Rate)
      .field("Brake_Drag", &Drive_Wheel::Brake_Drag)
      .field("Idle_Drag", &Drive_Wheel::Idle_Drag)
      .field("ZabardastiKaVariable", &Drive_Wheel::ZabardastiKaVariable)
      .field("This_RigidBody", &Drive_Wheel::This_RigidBody)
      .field("Target_Torque", &Drive_Wheel::Target_Torque)
      .field("Current_Torque", &Drive_Wheel::Current_Torque)
      .method("EngineCurrentSpeed", &Drive_Wheel::EngineCurrentSpeed)
      .method("InstanceStopTheTrain", &Drive_Wheel::InstanceStopTheTrain)
      .method("ChangeInstanceSpeed", &Drive_Wheel::ChangeInstanceSpeed);
}

Drive_Wheel::Shared& Drive_Wheel::shared(bt::World& world) { return world.state<Shared>(); }

bt::Rigidbody* Drive_Wheel::body() {
  // The engine may freeze the train before this wheel's own first frame has taken its body.
  if (!This_RigidBody) This_RigidBody = get_component<bt::Rigidbody>();
  return This_RigidBody.get();
}

void Drive_Wheel::start() {
  ZabardastiKaVariable = -1;
  if (bt::Rigidbody* rb = body()) {
    rb->max_angular_velocity = 50;
    rb->angular_drag = Idle_Drag;
  }
  const int wheels = layers::number(world(), layers::kWheels);
  if (wheels < 0) return;  // build settings without the layer: nothing to separate
  object().set_layer(wheels);
  if (auto* physics = world().system<bt::PhysicsWorld>()) {
    // Wheels pass through colliders on layer 0 but still meet each other. The setting belongs to
    // the physics world, so each wheel's start just repeats it.
    physics->ignore_layer_collision(0, wheels, true);
    physics->ignore_layer_collision(wheels, wheels, false);
  }
}

void Drive_Wheel::update() {
  bt::Rigidbody* rb = body();
  // A throttle of 0.4 with a Max_Torque of 800 gives a target of 320.
  if (Drive_Flag && ZabardastiKaVariable > 0) Target_Torque = bt::lerp(0.0f, Max_Torque, ZabardastiKaVariable);
  if (ZabardastiKaVariable < 0) {
    Target_Torque = 0;
    // A throttle of -1 gives the full Brake_Drag. Nothing here lowers the drag again when the
    // throttle turns positive.
    if (rb) rb->angular_drag = -ZabardastiKaVariable * Brake_Drag;
  }
  // Torque climbs at Accelerate_Rate per second, so 0 to 800 at 200 takes 4 seconds, but a lower
  // target takes effect at once.
  if (Target_Torque > Current_Torque)
    Current_Torque = bt::move_towards(Current_Torque, Target_Torque, Accelerate_Rate * world().time().delta());
  else if (Target_Torque < Current_Torque)
    Current_Torque = Target_Torque;
  if (rb) shared(world()).TrainVelocity = rb->velocity().magnitude() * kDisplaySpeedFactor;
}

void Drive_Wheel::fixed_update() {
  if (bt::Rigidbody* rb = body()) rb->add_relative_torque({Current_Torque, 0, 0}, bt::ForceMode::Force);
}

// Zero counts as braking: any value that is not positive is stored as -1.
void Drive_Wheel::EngineCurrentSpeed(float val) {
  if (val > 0) {
    ZabardastiKaVariable = val;
    Drive_Flag = true;
    return;
  }
  Drive_Flag = false;
  ZabardastiKaVariable = -1;
  TrainEngine::shared(world()).Speed_Dec = -1;
  if (GameManager* gm = GameManager::find(world())) gm->StopRollingSound();
}

void Drive_Wheel::InstanceStopTheTrain() {
  bt::Rigidbody* rb = body();
  if (!rb) return;
  // The velocity must be saved before it is cleared. The slot is shared, so the last wheel frozen
  // decides what the wheels get back.
  shared(world()).TrainSpeedBeforeStoping = rb->velocity();
  rb->set_velocity({});
  rb->set_kinematic(true);
}

void Drive_Wheel::ChangeInstanceSpeed() {
  bt::Rigidbody* rb = body();
  if (!rb) return;
  // Undoes the freeze in reverse order: the body is dynamic again before it receives its velocity.
  rb->set_kinematic(false);
  rb->set_velocity(shared(world()).TrainSpeedBeforeStoping);
}

}  // namespace game
