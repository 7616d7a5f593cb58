#pragma once
// Trigger volumes on the track that judge and steer the player's train: slow-down zones,
// the stop test, track switches, the area detectors, and small track helpers.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class GameManager;
class TrainEngine;

bool tag_in(const std::vector<std::string>& tags, const std::string& tag);

// Slow-down zone: passes when the train's read-out shows below 20 anywhere inside it.
class trainSpeedLow : public bt::Component {
  BT_COMPONENT(trainSpeedLow, bt::Component)
 public:
  static constexpr int kSlowEnough = 20;
  bt::EventList onTriggerEvents;
  int TrainSpeed = 0;
  bool IsTrain = false;
  bool trainRotate = false;
  std::vector<std::string> activatorTags;
  bt::Ref<GameManager> gm;
  bt::Ref<bt::SceneObject> levelFailedObj;

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_stay(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

 private:
  int shown_speed() const;  // the read-out as an integer, or -1
};

// Stop test: fires its events once, the first time the train stands inside.
class SpeedTesterCollider : public bt::Component {
  BT_COMPONENT(SpeedTesterCollider, bt::Component)
 public:
  static constexpr float kStanding = 2;
  bt::EventList OnSpeedTestWin;
  bt::Ref<TrainEngine> TE;
  bool _b_gamewin = false;

  void on_trigger_stay(bt::Collider& other) override;
};

// Track switch: when the train enters, enables the branch the turn slider chose.
class TrainTurning : public bt::Component {
  BT_COMPONENT(TrainTurning, bt::Component)
 public:
  // Shared by all switches of a World, kept across scene loads; written by the game manager.
  struct Shared {
    bool isRighttrigger = false;
    bool Islefttrigger = false;
  };
  static Shared& shared(bt::World& world);
  bt::Ref<GameManager> gm;
  std::vector<std::string> activatorTags;
  bt::Ref<bt::SceneObject> Railway_tracks;
  bt::Ref<bt::SceneObject> straightPath;
  bt::Ref<bt::SceneObject> Track_enable;
  bt::Ref<bt::SceneObject> tracks_Off;
  bt::EventList TriggerEnter_Events;
  bt::EventList TriggerExit_Events;

  void on_trigger_enter(bt::Collider& other) override;
  // Switches a track piece's mesh collider and its first child on or off.
  static void set_piece(bt::SceneObject* piece, bool on);

 private:
  // A car of the player's train other than the engine car that leads it.
  bool trailing_car_of_player_train(const bt::Collider& other);
};

// On the train: tells the game manager which dialogue/brake area it is in.
class TrainAreaOfBreak : public bt::Component {
  BT_COMPONENT(TrainAreaOfBreak, bt::Component)
 public:
  bt::Ref<GameManager> gm;
  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
  void PleaseDetachedCurrentAreakOfBreak();
};

// The same detector on cars, without the clearing at start.
class CarPointAreaBrake : public bt::Component {
  BT_COMPONENT(CarPointAreaBrake, bt::Component)
 public:
  bt::Ref<GameManager> gm;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
};

// Blinks its sprite: hidden 1 s, shown 1 s, for ever.
class Train_Indicator : public bt::Component {
  BT_COMPONENT(Train_Indicator, bt::Component)
 public:
  void start() override;
  bt::Routine Blink();
};

// Puts its own object and its parent on the track layer.
class TrackColliderScript : public bt::Component {
  BT_COMPONENT(TrackColliderScript, bt::Component)
 public:
  void start() override;
};

// A recycled track piece moving along its own z axis.
class PooledTrack : public bt::Component {
  BT_COMPONENT(PooledTrack, bt::Component)
 public:
  static constexpr float kRecycleAt = 100;
  int trackSpeed = 0;
  float moveDelta = 0;
  void update() override;
};

}  // namespace game
