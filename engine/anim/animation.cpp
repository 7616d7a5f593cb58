#include "engine/anim/animation.h"

#include "engine/anim/animator_system.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_RECORD(AnimationClipInfo)

void AnimationClipInfo::reflect(RecordBuilder<AnimationClipInfo>& r) {
  r.field("name", &AnimationClipInfo::name).field("length", &AnimationClipInfo::length).field("loop", &AnimationClipInfo::loop);
}

BT_REGISTER_COMPONENT(Animation)

void Animation::reflect(ClassBuilder<Animation>& c) {
  c.field("clip", &Animation::clip)
      .field("clips", &Animation::clips)
      .field("controller", &Animation::controller)
      .field("play_automatically", &Animation::play_automatically)
      .method("play", &Animation::play)
      .method("cross_fade", &Animation::cross_fade)
      .method("stop", &Animation::stop);
}

void Animation::awake() {
  if (auto* sys = world().system<AnimatorSystem>()) sys->add(*this);
}

void Animation::on_enable() {
  if (play_automatically && !clip.empty()) play(clip);
}

std::optional<AnimationClipInfo> Animation::find(std::string_view name) const {
  for (const auto& c : clips)
    if (c.name == name) return c;
  AnimatorSystem* sys = system_ ? system_ : world().system<AnimatorSystem>();
  if (controller.empty() || !sys) return std::nullopt;
  auto ctrl = sys->find_controller(controller.name);
  return ctrl ? ctrl->find_clip(name) : std::nullopt;
}

bool Animation::play(const std::string& name) {
  auto found = find(name.empty() ? clip : name);
  if (!found) return false;
  current_ = *found;
  time_ = 0;
  playing_ = true;
  if (system_ && system_->trace_requests) world().trace().record("anim", this->name() + " plays " + current_.name, {{"clip", current_.name}});
  return true;
}

bool Animation::cross_fade(const std::string& name) { return play(name); }

void Animation::stop() {
  playing_ = false;
  time_ = 0;
}

void Animation::advance(float dt) {
  if (!playing_) return;
  time_ += dt;
  if (!current_.loop && time_ >= current_.length) {
    time_ = current_.length;
    playing_ = false;
  }
}

}  // namespace bt
