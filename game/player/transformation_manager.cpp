/*
 * Switches one train between robot mode and train mode. Transformation picks the direction from
 * IsRobot; either direction flips that flag at once, does part of the work immediately and leaves
 * the rest to calls due 2 s later, while a routine swaps the camera and the controls. The player,
 * the cameras and the UI controller are reached through gm, so a switch can hand those over only
 * once gm is set. Three smaller components sit around the manager: one passes animation events to
 * it, one counts players in a trigger to enable a button, and one fires animator triggers from
 * keys.
 */
#include "game/player/transformation_manager.h"

#include "engine/anim/animator.h"
#include "engine/character/third_person_camera.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/smooth_follow.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_animation.h"
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/train/train_engine.h"
#include "game/world/minimap.h"

namespace game {

BT_REGISTER_COMPONENT(TransformationManager)
void TransformationManager::reflect(bt::ClassBuilder<TransformationManager>& c) {
  using T = TransformationManager;
  c.field("_animator", &T::_animator)
      .field("RobotIntantiationPlace", &T::RobotIntantiationPlace)
      .field("TrainInstantiationPlace", &T::TrainInstantiationPlace)
      .field("Robot", &T::Robot)
      .field("_trainEngine", &T::_trainEngine)
      .field("_go_TrainEngine", &T::_go_TrainEngine)
      .field("_go_TrainEnginCollider", &T::_go_TrainEnginCollider)
      .field("uicontroller", &T::uicontroller)
      .field("IsRobot", &T::IsRobot)
      .field("StartWithRobot", &T::StartWithRobot)
      .field("gm", &T::gm)
      .method("Transformation", &T::Transformation)
      .method("RobotToCar", &T::RobotToCar)
      .method("CarToRobot", &T::CarToRobot)
      .method("JustOpenTrainEngine", &T::JustOpenTrainEngine)
      .method("JustOpenRobot", &T::JustOpenRobot)
      .method("ArmygameActiveSoldier", &T::ArmygameActiveSoldier)
      .method("RobotToCarActivation", &T::RobotToCarActivation)
      .method("CarToRobotActivation", &T::CarToRobotActivation);
}

void TransformationManager::start() {
  // A found GameManager replaces whatever gm held, and its UI controller replaces uicontroller;
  // when none is found, both keep their earlier values.
  if (bt::SceneObject* o = world().find("GameManager")) gm = o->get_component<GameManager>();
  if (gm) uicontroller = gm->uicontroller;
  set_active(Robot.get(), true);
  // Set here whatever the field held before, so that the flag agrees with the robot shown and the
  // engine object hidden around it.
  IsRobot = true;
  set_active(_go_TrainEngine.get(), false);
}

// Null without a game manager or without a player; callers that dereference the result test it
// first.
bt::SceneObject* TransformationManager::player() const { return gm ? gm->player.get() : nullptr; }

void TransformationManager::Transformation() {
  // IsRobot changes at the start of a switch, not at its end, so a call 1 s into boarding already
  // takes the CarToRobot branch.
  if (IsRobot) RobotToCar();
  else CarToRobot();
}

void TransformationManager::RobotToCar() {
  world().trace().record("transformation", "robot to train");
  // Boarding waits only 0.01 s here, so the driving camera and controls are ready long before the
  // engine object appears at 2 s.
  start_routine(&TransformationManager::ThirrdPersonSmoothFollowConversion, true, kBoardingTime);
  // This call and the next fall due at the same 2 s, so the robot gives way to the engine object
  // in one stage with no long gap between them.
  invoke(&TransformationManager::ArmygameActiveSoldier, kStageTime);
  invoke(&TransformationManager::JustOpenTrainEngine, kStageTime);
  // Stays hidden for the whole ride: JustOpenRobot shows it again, 2 s after the player leaves.
  set_active(_go_TrainEnginCollider.get(), false);
  IsRobot = false;
  // The freeze saves the wheels' velocity of the moment (zero after an earlier freeze), which
  // the release hands back.
  if (_trainEngine) {
    _trainEngine->StopTheTrainInstance();
    _trainEngine->speedUpTheTrainInstance();
  }
  point_minimap_at(_go_TrainEngine.get());
}

void TransformationManager::CarToRobot() {
  world().trace().record("transformation", "train to robot");
  if (uicontroller && uicontroller->FadePanel)
    if (auto* fade = uicontroller->FadePanel->get_component<bt::PanelAnimation>()) {
      // The duration is set before the toggle so that the fade lasts as long as the 2 s hand-over
      // it accompanies.
      fade->set_duration(kStageTime);
      fade->toggle();
    }
  // Unlike boarding, leaving waits the full 2 s, so neither set of controls shows until the robot
  // is due.
  start_routine(&TransformationManager::ThirrdPersonSmoothFollowConversion, false, kStageTime);
  IsRobot = true;
  set_active(_go_TrainEngine.get(), false);
  if (bt::SceneObject* p = player()) {
    // The player rides as a child of the engine object hidden just above, so it is detached at
    // once rather than left under a hidden parent for the 2 s.
    p->set_parent(nullptr, true);
    park(*p, false);
  }
  if (Robot && RobotIntantiationPlace) {
    // The robot is placed and its scale reset while it waits to be shown, so that it appears at
    // the right spot and size when JustOpenRobot runs.
    Robot->transform().set_position(RobotIntantiationPlace->transform().position());
    Robot->transform().set_local_scale({1, 1, 1});
  }
  invoke(&TransformationManager::JustOpenRobot, kStageTime);
  // Leaving only freezes the train; the matching release is the speedUpTheTrainInstance call in
  // RobotToCar.
  if (_trainEngine) _trainEngine->StopTheTrainInstance();
  point_minimap_at(player());
}

void TransformationManager::JustOpenTrainEngine() {
  set_active(_go_TrainEngine.get(), true);
  world().trace().record("transformation", "train shown");
}

// Ends the switch to robot mode, and brings back the object that RobotToCar hid so that the train
// can be boarded again.
void TransformationManager::JustOpenRobot() {
  set_active(Robot.get(), true);
  set_active(_go_TrainEnginCollider.get(), true);
  world().trace().record("transformation", "robot shown");
}

// The boarding half of the hand-over: it hides the robot, makes the player a child of the engine
// object, then parks it so that it moves with the train.
void TransformationManager::ArmygameActiveSoldier() {
  set_active(Robot.get(), false);
  if (bt::SceneObject* p = player()) {
    p->set_parent(_go_TrainEngine.get(), true);
    park(*p, true);
  }
  // The hidden robot is put back at its place here too, although CarToRobot places it again on
  // leaving, when the place may have moved.
  if (Robot && RobotIntantiationPlace) Robot->transform().set_position(RobotIntantiationPlace->transform().position());
}

// Runs up to the wait within the call that starts it, so both control panels are gone at once.
// After _time seconds exactly one camera script and one panel are on: with OnTheCar false,
// vThirdPersonCamera and InGameUI.
bt::Routine TransformationManager::ThirrdPersonSmoothFollowConversion(bool OnTheCar, float _time) {
  if (uicontroller) {
    set_active(uicontroller->vehicleControls.get(), false);
    set_active(uicontroller->InGameUI.get(), false);
  }
  co_await bt::wait_seconds(_time);
  // Checked after the wait, so the camera used is the one the game manager holds at that moment,
  // not when the switch began.
  if (gm && gm->player_Cam) {
    if (auto* follow = gm->player_Cam->get_component<bt::SmoothFollow>()) follow->set_enabled(OnTheCar);
    if (auto* third = gm->player_Cam->get_component<bt::vThirdPersonCamera>()) third->set_enabled(!OnTheCar);
  }
  if (uicontroller) {
    set_active(uicontroller->InGameUI.get(), !OnTheCar);
    set_active(uicontroller->vehicleControls.get(), OnTheCar);
  }
  world().trace().record("transformation", OnTheCar ? "driving controls" : "on-foot controls");
}

// A character riding on the train is carried by it: its body is kinematic and its own collider
// off until it leaves, so that neither gravity nor the train's bodies nor the ground it glides
// over hold it back.
void TransformationManager::park(bt::SceneObject& character, bool riding) {
  if (auto* collider = character.get_component<bt::Collider>()) collider->set_enabled(!riding);
  auto* body = character.get_component<bt::Rigidbody>();
  if (!body) return;
  body->set_kinematic(riding);
  // Cleared after the body stops being kinematic, so that the character steps off at rest instead
  // of keeping a velocity from the ride.
  if (!riding) body->set_velocity({});
}

// Takes effect at the start of a switch, so on boarding the minimap follows the engine object
// while it is still hidden. A null target is passed on as it is.
void TransformationManager::point_minimap_at(bt::SceneObject* target) {
  if (!gm || !gm->minimapCam) return;
  if (auto* mini = gm->minimapCam->get_component<miniCameraScript>()) mini->MiniMapTarget = target;
}

void TransformationManager::RobotToCarActivation() {}
// Lets an animation event show the robot before JustOpenRobot does at 2 s; showing it twice does
// no harm, since both set the same state.
void TransformationManager::CarToRobotActivation() { set_active(Robot.get(), true); }

// ---- The animation's callbacks -------------------------------------------------------------

BT_REGISTER_COMPONENT(TranfornAnimator)
void TranfornAnimator::reflect(bt::ClassBuilder<TranfornAnimator>& c) {
  c.field("_tm", &TranfornAnimator::_tm)
      .method("RobotToCarActivation", &TranfornAnimator::RobotToCarActivation)
      .method("CarToRobotActivation", &TranfornAnimator::CarToRobotActivation);
}

// Animation events reach the component beside the animation, which hands them to the rig; with _tm
// empty the event is dropped.
void TranfornAnimator::RobotToCarActivation() {
  if (_tm) _tm->RobotToCarActivation();
}

void TranfornAnimator::CarToRobotActivation() {
  if (_tm) _tm->CarToRobotActivation();
}

// ---- The boarding zone ---------------------------------------------------------------------

BT_REGISTER_COMPONENT(EnterTrainEngine)
void EnterTrainEngine::reflect(bt::ClassBuilder<EnterTrainEngine>& c) {
  c.field("_TransformationButton", &EnterTrainEngine::_TransformationButton)
      .method("SomeLateInteractibleFalse", &EnterTrainEngine::SomeLateInteractibleFalse);
}

// The button is left as it was for the first 0.5 s, which gives the trigger time to report a
// player already standing inside.
void EnterTrainEngine::start() { invoke(&EnterTrainEngine::SomeLateInteractibleFalse, kLateOffDelay); }

// A player who stood in the zone from the start keeps the button: the zone noticed them before
// the late switch-off came.
void EnterTrainEngine::SomeLateInteractibleFalse() {
  if (players_inside_ == 0) set_interactable(_TransformationButton.get(), false);
}

void EnterTrainEngine::on_trigger_enter(bt::Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // Counted before the button is enabled, so that a late switch-off still to come finds a non-zero
  // count and leaves the button on.
  ++players_inside_;
  set_interactable(_TransformationButton.get(), true);
}

void EnterTrainEngine::on_trigger_exit(bt::Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // An exit may arrive after on_disable has reset the count. Without the guard it would fall to
  // -1, and the test for zero in SomeLateInteractibleFalse would fail with nobody inside.
  if (players_inside_ > 0) --players_inside_;
  set_interactable(_TransformationButton.get(), false);
}

// Hidden with the player inside, the zone hears no exit: it starts afresh when shown again.
void EnterTrainEngine::on_disable() { players_inside_ = 0; }

// ---- The capture aid -----------------------------------------------------------------------

BT_REGISTER_COMPONENT(VideoCSForTovekBhai)
void VideoCSForTovekBhai::reflect(bt::ClassBuilder<VideoCSForTovekBhai>& c) {
  c.field("_animator", &VideoCSForTovekBhai::_animator);
}

void VideoCSForTovekBhai::update() {
  auto* input = world().system<bt::InputSystem>();
  if (!input || !_animator) return;
  // The two keys are tested independently, so with both reported in one update both triggers are
  // set.
  if (input->get_key("A")) _animator->set_trigger("rToCar");
  if (input->get_key("S")) _animator->set_trigger("carToR");
}

}  // namespace game
