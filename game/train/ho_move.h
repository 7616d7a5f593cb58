#pragma once
// The route mover: carries an object along a route's waypoints by a path tween, one segment at
// a time. Before each segment it sends the waypoint's named messages and may stand there a
// while; at the route's end it stops, loops, turns back, or goes on in a shuffled order.
// Scripted and oncoming trains and traffic cars move this way, never by physics.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"

namespace bt {
class Animator;
}

namespace game {

class GameManager;
class PathManager;

// Which list of a message entry holds its argument.
enum class ValueType { None = 0, Object = 1, Text = 2, Numeric = 3, Vector2 = 4, Vector3 = 5 };
enum class TimeValue { time = 0, speed = 1 };
enum class LoopType { none = 0, loop = 1, pingPong = 2, random = 3 };

// The messages of one waypoint: entry k of every list makes message k.
struct MessageOptions {
  BT_RECORD(MessageOptions)
  std::vector<std::string> message;
  std::vector<ValueType> type;
  std::vector<bt::Ref<bt::SceneObject>> obj;
  std::vector<std::string> text;
  std::vector<float> num;
  std::vector<bt::Vec2> vect2;
  std::vector<bt::Vec3> vect3;

  void add_blank();
  int size() const { return static_cast<int>(message.size()); }
};

class hoMove : public bt::Component {
  BT_COMPONENT(hoMove, bt::Component)
 public:
  static constexpr float kCrossfade = 0.2f;
  static constexpr double kOpenWaypointDelay = 1.5;
  static constexpr int kApproachPoints = 4;

  bt::Ref<PathManager> pathContainer;
  bt::Ref<bt::SceneObject> waypointEnd;
  bt::PathType pathtype = bt::PathType::Curved;
  bool onStart = false;
  bool moveToPath = false;
  bool closePath = false;
  bool orientToPath = false;
  bool local = false;
  float lookAhead = 0;
  float sizeToAdd = 0;
  std::vector<float> StopAtPoint;
  std::vector<MessageOptions> _messages;
  TimeValue timeValue = TimeValue::speed;
  float speed = 5;
  bt::Ease easetype = bt::Ease::Linear;
  LoopType looptype = LoopType::loop;
  std::vector<bt::Ref<bt::SceneObject>> waypoints;
  int currentPoint = 0;
  bool repeat = false;
  bt::AxisFlags lockAxis = bt::AxisFlags::None;
  bt::AxisFlags lockPosition = bt::AxisFlags::None;
  bt::Ref<bt::Animator> animator;
  std::string walkAnim;  // animator state names
  std::string idleAnim;
  bool crossfade = false;
  bt::Ref<GameManager> gm;
  bt::Tween tween;
  std::vector<bt::Vec3> wpPos;
  bt::Random rand;
  std::vector<int> rndArray;
  int rndIndex = 0;
  bool waiting = false;
  std::vector<bt::Ref<bt::SceneObject>> playerTrain;
  bt::Ref<bt::SceneObject> currentTrain;
  float originSpeed = 0;

  void StartMove();
  void SetPath(PathManager* newPath);
  void Stop();
  void Reset();
  void Pause();
  void Resume();
  void ChangeSpeed(float value);
  void TrainSpeedIncrease();
  MessageOptions* GetMessageOption(int waypointID, int messageID);

  void on_enable() override;
  void start() override;
  void on_trigger_enter(bt::Collider& other) override;

  // The route position of waypoint i, with the height offset.
  bt::Vec3 waypoint_position(int i) const;

 private:
  bt::Routine Move();
  bt::Routine MoveToPath();
  bt::Routine NextWaypoint();
  bt::Routine WaitDelay();
  bt::Routine ReachedEnd();
  bt::Routine delay_to_Open_waypoint();
  void SendMessages();
  void InitializeMessageOptions();
  void InitWaypoints();
  void CreateTween();
  void PlayWalk();
  void PlayIdle();
  void play_state(const std::string& state);
  void reached(int point);  // the timeline's line for an arrival
  bt::RoutineHandle run(bt::Routine (hoMove::*routine)(), const char* name);
};

}  // namespace game
