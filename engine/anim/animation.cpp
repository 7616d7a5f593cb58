/*
 * Finds a clip by name, runs its clock, poses the object and fires the clip's events. play()
 * resolves the name and resets the clock; advance() then moves the time on, applies the pose and
 * only after that fires events, whose methods may call play() or stop() on this same player. The
 * counter plays_ tells the event loop that this has happened. A clip known only by its length runs
 * the clock without posing anything.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animator_system.h"
#include "engine/anim/clip_checks.h"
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
      .method("stop", &Animation::stop)
      .check(&Animation::check_content);
}

void Animation::awake() {
  if (auto* sys = world().system<AnimatorSystem>()) sys->add(*this);
}

void Animation::on_enable() {
  if (play_automatically && !clip.empty()) play(clip);
}

std::optional<AnimationClipInfo> Animation::find(std::string_view name) const {
  // Before system_ is set, the world's own system is asked instead.
  return find_with(system_ ? system_ : world().system<AnimatorSystem>(), name);
}

std::optional<AnimationClipInfo> Animation::find_with(AnimatorSystem* sys, std::string_view name) const {
  // The player's own list wins over files and controller, and the first of two equal names is
  // taken.
  for (const auto& c : clips)
    if (c.name == name) return c;
  if (!sys || name.empty()) return std::nullopt;
  if (auto asset = sys->find_clip(name)) return AnimationClipInfo{asset->name, asset->length, asset->loop, asset};
  if (controller.empty()) return std::nullopt;
  auto ctrl = sys->find_controller(controller.name);
  return ctrl ? ctrl->find_clip(name) : std::nullopt;
}

void Animation::check_content(LoadContext& ctx) const {
  if (clip.empty()) return;
  ClipLookup lookup(object(), ctx);
  if (!lookup.get()) return;
  auto fields = ctx.at("fields");
  auto at_clip = ctx.at("clip");
  auto found = find_with(lookup.get(), clip);
  const std::string fault = lookup.first_fault();
  // A file that was found but is faulty is reported as such, ahead of the message that the name
  // points nowhere.
  if (!found) {
    if (!fault.empty()) return ctx.error("clip '" + clip + "' cannot be used: " + fault);
    return ctx.error("clip '" + clip + "' points nowhere: not in \"clips\", content/clips" +
                     (controller.empty() ? std::string() : " or controller '" + controller.name + "'"));
  }
  if (found->asset) check_clip_fits(*found->asset, object(), ctx);
}

bool Animation::play(const std::string& name) {
  auto found = find(name.empty() ? clip : name);
  // Returns before any member is touched, so the clip that is running goes on.
  if (!found) return false;
  current_ = *found;
  time_ = 0;
  playing_ = true;
  fresh_ = true;
  ++plays_;
  // A clip without an asset leaves the old binding in place; advance() returns before using it.
  if (current_.asset) playback_.bind(object(), current_.asset);
  if (system_ && system_->trace_requests) world().trace().record("anim", this->name() + " plays " + current_.name, {{"clip", current_.name}});
  return true;
}

bool Animation::cross_fade(const std::string& name) { return play(name); }

// The pose stays where the clip left it.
void Animation::stop() {
  playing_ = false;
  time_ = 0;
  ++plays_;
}

void Animation::advance(float dt) {
  if (!playing_) return;
  const double from = time_;
  const bool from_start = std::exchange(fresh_, false);
  time_ += dt;
  // With a length of 0.5, a step from 0.49 to 0.507 is cut back to 0.5. playing_ drops before the
  // events fire, so an event may start another clip. A looping clip's time simply keeps growing.
  if (!current_.loop && time_ >= current_.length) {
    time_ = current_.length;
    playing_ = false;
  }
  if (!current_.asset) return;
  // The clip of this step may change under an event; keep it alive for the step.
  const auto clip = current_.asset;
  playback_.apply(time_);
  // Compared after each event: a play or stop changes plays_, and the remaining events of this
  // step are dropped.
  const unsigned plays = plays_;
  fire_clip_events(object(), *clip, from, time_, from_start,
                   [&] { return plays == plays_ && is_active_and_enabled(); });
}

}  // namespace bt
