/*
 * Drives a raft from a joystick: start() looks up the components once, update() turns the stick
 * into force, torque, an animator value and a splash, and on_trigger_enter() ends the level.
 * Paddling depends on the player object being active in the hierarchy; the goal check does not
 * look at it.
 */
#include "game/vehicles/raft_controller.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/game_manager.h"

namespace game {

BT_REGISTER_COMPONENT(RaftController)
void RaftController::reflect(bt::ClassBuilder<RaftController>& c) {
  c.field("leftStick", &RaftController::leftStick)
      .field("inputMultiplier", &RaftController::inputMultiplier)
      .field("player", &RaftController::player)
      .field("splashAudio", &RaftController::splashAudio)
      .field("playerAnimator", &RaftController::playerAnimator)
      .field("speed", &RaftController::speed)
      .field("myRigidbody", &RaftController::myRigidbody)
      .field("myAudio", &RaftController::myAudio);
}

void RaftController::start() {
  if (player) playerAnimator = player->get_component<bt::Animator>();
  myRigidbody = get_component<bt::Rigidbody>();
  myAudio = get_component<bt::AudioSource>();
}

void RaftController::update() {
  if (!player || !player->active_in_hierarchy()) return;
  const bt::Vec2 stick = leftStick ? leftStick->stick() : bt::Vec2{};
  const float dt = world().time().delta();
  const float v = stick.y;
  speed = v;
  if (playerAnimator) playerAnimator->set_float("Speed", v);
  if (myRigidbody) {
    // With the stick fully up, a multiplier of 100 and a frame of 1/60 s this gives 1/60 * 1 * 120
    // * 100 = 200 of force.
    myRigidbody->add_relative_force({0, 0, dt * v * kPush * static_cast<float>(inputMultiplier)}, bt::ForceMode::Force);
    myRigidbody->add_relative_torque({0, dt * stick.x * kTurn * static_cast<float>(inputMultiplier), 0},
                                     bt::ForceMode::Force);
  }
  // Waiting for the last clip to end keeps splashes from cutting each other off. speed is the
  // vertical stick alone, so pure turning makes none.
  if (myAudio && !myAudio->is_playing() && speed != 0 && !splashAudio.empty()) {
    const int pick = world().random().range(0, static_cast<int>(splashAudio.size()));
    myAudio->clip = splashAudio[static_cast<std::size_t>(pick)];
    myAudio->play();
  }
}

void RaftController::on_trigger_enter(bt::Collider& other) {
  if (!other.object().compare_tag("LevelCompleteTarget")) return;
  if (GameManager* gm = GameManager::find(world())) gm->LevelComplete_Direct(1);
  // An inactive goal cannot enter the trigger again, which keeps completion to one call.
  other.object().set_active(false);
}

}  // namespace game
