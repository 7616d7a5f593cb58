/*
 * Turns events into animation changes on one character. on_enable finds the game manager and the
 * animator, or the plain animation when there is no animator, and starts stateName; the event
 * methods then mostly set animator bools through set_bool, which does nothing without an animator.
 * Fall can switch physics parts instead, and Stab_Death defers its bool through a routine. The
 * trigger handlers write to the game manager found at enabling and do nothing without one.
 */
#include "game/npc/play_animation_script.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/game_manager.h"
#include "game/level/instructions.h"

namespace game {

BT_REGISTER_COMPONENT(PlayAnimationScript)
void PlayAnimationScript::reflect(bt::ClassBuilder<PlayAnimationScript>& c) {
  c.field("animator", &PlayAnimationScript::animator)
      .field("animation", &PlayAnimationScript::animation)
      .field("triggerAnimation", &PlayAnimationScript::triggerAnimation)
      .field("stateName", &PlayAnimationScript::stateName)
      .field("isrigid", &PlayAnimationScript::isrigid)
      .field("gm", &PlayAnimationScript::gm)
      .method("StartCheering", &PlayAnimationScript::StartCheering)
      .method("CallIdle", &PlayAnimationScript::CallIdle)
      .method("Fall", &PlayAnimationScript::Fall)
      .method("CAllAnimation", &PlayAnimationScript::CAllAnimation)
      .method("Destroy", &PlayAnimationScript::Destroy)
      .method("Smoking", &PlayAnimationScript::Smoking)
      .method("Stab_Death", &PlayAnimationScript::Stab_Death)
      .method("deathcall", &PlayAnimationScript::deathcall);
}

void PlayAnimationScript::on_enable() {
  // These lookups run at each enabling and replace whatever the gm and animator fields held
  // before.
  gm = GameManager::find(world());
  animator = get_component<bt::Animator>();
  if (animator) {
    if (!stateName.empty()) animator->play(stateName);
    // An animator takes precedence: the plain animation is looked up only when there is none, even
    // if stateName is empty.
    return;
  }
  animation = get_component<bt::Animation>();
  if (animation && !stateName.empty()) animation->play(stateName);
}

void PlayAnimationScript::on_trigger_enter(bt::Collider& other) {
  if (!gm) return;
  if (auto* zone = other.get_component<TriggerActionScript_Old>()) gm->currentAreaOfBreak = zone;
}

void PlayAnimationScript::on_trigger_exit(bt::Collider& other) {
  if (gm && other.get_component<TriggerActionScript_Old>()) gm->currentAreaOfBreak = nullptr;
}

void PlayAnimationScript::set_bool(const char* name, bool value) {
  if (animator) animator->set_bool(name, value);
}

void PlayAnimationScript::StartCheering() { set_bool("Cheering", true); }
void PlayAnimationScript::Smoking() { set_bool("Smoking", true); }

void PlayAnimationScript::CallIdle() {
  set_bool("idle", true);
  set_bool("Carried", false);
}

void PlayAnimationScript::CAllAnimation(bool anim) {
  if (animator) animator->set_bool(triggerAnimation, anim);
}

void PlayAnimationScript::Destroy() {
  set_bool("Destroy", true);
  if (auto* sound = get_component<bt::AudioSource>()) sound->play();
}

void PlayAnimationScript::Fall(bool act) {
  // Without rag-doll parts the argument is ignored, so Fall(false) also sets the bool to true.
  if (!isrigid) {
    set_bool("Fall", true);
    return;
  }
  // True gives the animated pose: trigger colliders, kinematic bodies, animator on. False drops
  // the body: solid colliders, bodies moved by physics, and the animator off so that it no longer
  // drives the pose.
  for (bt::Collider* c : object().get_components_in_children<bt::Collider>(true)) c->is_trigger = act;
  for (bt::Rigidbody* b : object().get_components_in_children<bt::Rigidbody>(true)) b->set_kinematic(act);
  if (animator) animator->set_enabled(act);
}

// The routine is started by the name that reflect registers, so a rename has to change both.
void PlayAnimationScript::Stab_Death(float delay) { start_routine("deathcall", delay); }

bt::Routine PlayAnimationScript::deathcall(float delay) {
  co_await bt::wait_seconds(delay);
  set_bool("stab", true);
}

}  // namespace game
