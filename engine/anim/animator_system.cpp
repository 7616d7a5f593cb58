#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_file.h"
#include "engine/core/world.h"

namespace bt {

AnimatorSystem::AnimatorSystem(World& world)
    : world_(world),
      directory_(std::filesystem::path(BT_CONTENT_DIR) / "controllers"),
      clip_directory_(std::filesystem::path(BT_CONTENT_DIR) / "clips") {}

AnimatorSystem& AnimatorSystem::install(World& world) {
  if (auto* s = world.system<AnimatorSystem>()) return *s;
  auto& s = world.add_system(std::make_unique<AnimatorSystem>(world));
  // Components that woke before the system existed; those not yet awake add themselves.
  for (Animator* a : world.find_components<Animator>(true)) s.add(*a);
  for (Animation* a : world.find_components<Animation>(true)) s.add(*a);
  return s;
}

void AnimatorSystem::add_controller(std::shared_ptr<const AnimatorController> controller) {
  if (!controller) return;
  controllers_[controller->name] = std::move(controller);
}

std::shared_ptr<const AnimatorController> AnimatorSystem::find_controller(std::string_view name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  std::shared_ptr<const AnimatorController> found;
  // A name is a file name in the controller directory, never a path that leads elsewhere.
  const bool plain = !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos;
  if (!plain) {
    load_errors_.push_back("animator controller '" + std::string(name) + "' is not a plain file name");
  } else {
    ControllerLoad load = load_controller_file(directory_ / (std::string(name) + ".json"), [this](std::string_view clip) {
      // A faulty clip file has reported its own faults by now.
      return ClipLoad{find_clip(clip), {}};
    });
    load_errors_.insert(load_errors_.end(), load.errors.begin(), load.errors.end());
    found = load.controller;
  }
  controllers_.emplace(std::string(name), found);  // a failure is remembered, not retried each frame
  return found;
}

void AnimatorSystem::add_clip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  clips_[clip->name] = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimatorSystem::find_clip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  ClipLoad load = find_clip_file(clip_directory_, name);
  load_errors_.insert(load_errors_.end(), load.errors.begin(), load.errors.end());
  clips_.emplace(std::string(name), load.clip);  // a miss is remembered, not retried each play
  return load.clip;
}

std::vector<std::string> AnimatorSystem::take_load_errors() { return std::exchange(load_errors_, {}); }

void AnimatorSystem::add(Animator& animator) {
  if (animator.system_ == this) return;
  animator.system_ = this;
  animators_.emplace_back(&animator);
}

void AnimatorSystem::add(Animation& animation) {
  if (animation.system_ == this) return;
  animation.system_ = this;
  animations_.emplace_back(&animation);
}

void AnimatorSystem::animate(World& world) {
  const float dt = world.time().delta_time;
  bool gone = false;
  // By index: a state hook may wake new animators, which join at the end.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i].get();
    if (!a) {
      gone = true;
      continue;
    }
    if (a->is_active_and_enabled() && !a->object().destroy_pending()) a->advance(dt);
  }
  for (std::size_t i = 0; i < animations_.size(); ++i) {
    Animation* a = animations_[i].get();
    if (!a) {
      gone = true;
      continue;
    }
    if (a->is_active_and_enabled() && !a->object().destroy_pending()) a->advance(dt);
  }
  if (gone) {
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(animations_, [](const Ref<Animation>& r) { return !r; });
  }
}

}  // namespace bt
