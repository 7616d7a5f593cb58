#pragma once
// The lock-picking mini-game. The player moves the pick with the "Horizontal" axis (pick
// angle, -90 to 90 degrees) and puts tension on the lock with the "Vertical" axis held up.
// Under tension the lock turns towards how far it will go at this pick angle: all the way
// within `tolerance` of the hidden sweet spot, less the further off, nothing beyond
// tolerance + `falloff`. A lock that turns all the way opens. Tension held against a lock
// that will not turn further strains the pick; after `breakTime` seconds of strain it breaks
// and the lock springs back. With no picks left the attempt fails.
//
// Begin() starts an attempt; its caller hears the end through the hooks (code) or the event
// lists (content). Input scripts play it with "hold Horizontal v for s" and "hold Vertical 1
// for s".
//
// Trace ("lockpick"): the attempt starting, each pick breaking, the lock opening, the attempt
// failing or being given up.

#include <functional>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace bt {

class LockPick : public Component {
  BT_COMPONENT(LockPick, Component)
 public:
  float sweetSpot = 0;        // degrees; the lock's secret
  bool randomSweetSpot = false;  // draw the sweet spot from the run's random numbers at Begin
  float tolerance = 8;        // degrees either side that open fully
  float falloff = 40;         // degrees beyond tolerance over which the lock turns less
  float pickSpeed = 60;       // degrees per second at full "Horizontal"
  float turnSpeed = 1.5f;     // lock turn per second under full tension (1 = open)
  float springBack = 3;       // lock turn per second back without tension
  float breakTime = 1;        // seconds of strain that break a pick
  int picks = 1;              // picks at hand for this attempt

  EventList onUnlocked;
  EventList onFailed;
  std::function<void()> on_unlocked;
  std::function<void()> on_failed;
  std::function<void(int picks_left)> on_pick_broken;

  // Starts an attempt with `pick_count` picks (keeps `picks` when below 0).
  void Begin(int pick_count = -1);
  void GiveUp();  // ends the attempt without success or failure

  bool active() const { return active_; }
  bool unlocked() const { return unlocked_; }
  float pick_angle() const { return angle_; }
  float turn() const { return turn_; }  // 0 closed to 1 open
  float strain() const { return strain_; }
  // How far the lock turns at a pick angle.
  float max_turn(float pick_angle) const;

  void update() override;

 private:
  void finish(bool success);
  bool active_ = false;
  bool unlocked_ = false;
  float angle_ = 0;
  float turn_ = 0;
  float strain_ = 0;
};

}  // namespace bt
