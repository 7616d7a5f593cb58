#pragma once
// The train-robot rig of one train. Robot mode: the train's engine object hidden, the robot
// shown, the player on foot under the third-person camera with the on-foot HUD. Train mode: the
// robot hidden, the player riding as a child of the engine object, the driving camera and
// controls. Each switch is staged over 2 s of game time so that the transformation animation
// and the fade can play; nothing blocks a second request meanwhile.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Animator;
class Button;
}  // namespace bt

namespace game {

class GameManager;
class TrainEngine;
class UIController;

class TransformationManager : public bt::Component {
  BT_COMPONENT(TransformationManager, bt::Component)
 public:
  static constexpr float kStageTime = 2;        // the transformation animation and the fade
  static constexpr float kBoardingTime = 0.01f;  // the controls are hidden this long on boarding

  bt::Ref<bt::Animator> _animator;
  bt::Ref<bt::SceneObject> RobotIntantiationPlace;
  bt::Ref<bt::SceneObject> TrainInstantiationPlace;
  bt::Ref<bt::SceneObject> Robot;
  bt::Ref<TrainEngine> _trainEngine;
  bt::Ref<bt::SceneObject> _go_TrainEngine;
  bt::Ref<bt::SceneObject> _go_TrainEnginCollider;
  bt::Ref<UIController> uicontroller;
  bool IsRobot = false;
  bool StartWithRobot = false;
  bt::Ref<GameManager> gm;

  void Transformation();
  void RobotToCar();
  void CarToRobot();
  void JustOpenTrainEngine();
  void JustOpenRobot();
  void RobotToCarActivation();
  void CarToRobotActivation();

  void start() override;

 private:
  void ArmygameActiveSoldier();
  bt::Routine ThirrdPersonSmoothFollowConversion(bool OnTheCar, float _time);
  void point_minimap_at(bt::SceneObject* target);
  static void park(bt::SceneObject& character, bool riding);
  bt::SceneObject* player() const;
};

// Lets the transformation animation's events call back into the rig.
class TranfornAnimator : public bt::Component {
  BT_COMPONENT(TranfornAnimator, bt::Component)
 public:
  bt::Ref<TransformationManager> _tm;
  void RobotToCarActivation();
  void CarToRobotActivation();
};

// The boarding zone at the train: the transformation button is usable only while the player
// stands in it.
class EnterTrainEngine : public bt::Component {
  BT_COMPONENT(EnterTrainEngine, bt::Component)
 public:
  static constexpr float kLateOffDelay = 0.5f;
  bt::Ref<bt::Button> _TransformationButton;

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
  void on_disable() override;
  void SomeLateInteractibleFalse();

 private:
  int players_inside_ = 0;
};

// A capture aid: the A and S keys fire the transformation animation's triggers.
class VideoCSForTovekBhai : public bt::Component {
  BT_COMPONENT(VideoCSForTovekBhai, bt::Component)
 public:
  bt::Ref<bt::Animator> _animator;
  void update() override;
};

}  // namespace game
