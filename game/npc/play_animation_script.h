#pragma once
// A scripted extra: plays its state when enabled and reacts to editor-bound and animation
// events (cheering, smoking, falling as a rag doll, a stab death after a delay). While a
// dialogue zone stands in its trigger, that zone is the level's current area of break.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Animation;
class Animator;
}  // namespace bt

namespace game {

class GameManager;

class PlayAnimationScript : public bt::Component {
  BT_COMPONENT(PlayAnimationScript, bt::Component)
 public:
  bt::Ref<bt::Animator> animator;
  bt::Ref<bt::Animation> animation;
  std::string triggerAnimation;
  std::string stateName;
  bool isrigid = false;
  bt::Ref<GameManager> gm;

  void StartCheering();
  void CallIdle();
  void Fall(bool act);
  void CAllAnimation(bool anim);
  void Destroy();
  void Smoking();
  void Stab_Death(float delay);
  bt::Routine deathcall(float delay);

  void on_enable() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

 private:
  void set_bool(const char* name, bool value);
};

}  // namespace game
