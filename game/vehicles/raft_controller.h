#pragma once
// The raft, paddled with the on-screen joystick while its rider is shown: the stick's vertical
// pushes it along its own forward axis, the horizontal turns it, and each stroke splashes.
// Its goal (an object tagged "LevelCompleteTarget" entering the raft's trigger) completes the
// level once.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Animator;
class AudioSource;
class Joystick;
class Rigidbody;
}  // namespace bt

namespace game {

class RaftController : public bt::Component {
  BT_COMPONENT(RaftController, bt::Component)
 public:
  static constexpr float kPush = 120;  // force per unit of stick and of inputMultiplier, per second
  static constexpr float kTurn = 25;   // torque likewise

  bt::Ref<bt::Joystick> leftStick;
  int inputMultiplier = 100;
  bt::Ref<bt::SceneObject> player;  // the rider shown on the raft
  std::vector<bt::AudioClip> splashAudio;
  bt::Ref<bt::Animator> playerAnimator;
  float speed = 0;
  bt::Ref<bt::Rigidbody> myRigidbody;
  bt::Ref<bt::AudioSource> myAudio;

  void start() override;
  void update() override;
  void on_trigger_enter(bt::Collider& other) override;
};

}  // namespace game
