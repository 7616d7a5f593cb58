#pragma once
// One clip bound to the object it animates: the curves' targets are found below that object
// once, their values written at a time of the clip, and the events fired that a step of the
// clip passes. The Animator and the legacy Animation player both play clips through it.
//
// A target that is missing (a path that names nothing, an object without the component) or
// has gone since is skipped, as every call on a missing reference is.

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/load_context.h"
#include "engine/core/ref.h"

namespace bt {

class Component;
class SceneObject;

class ClipPlayback {
 public:
  // Binds `clip` to `root`; binding the same pair again keeps the targets already found.
  void bind(SceneObject& root, std::shared_ptr<const AnimationClip> clip);
  void unbind();
  const AnimationClip* clip() const { return clip_.get(); }

  // Writes every curve's value at `elapsed` seconds since the clip started (wrapped or held at
  // the end as the clip says). Below weight 1 each value moves only that part of the way from
  // where it stands, which blends a cross-fade into the pose the source state left.
  void apply(double elapsed, float weight = 1);

 private:
  struct Target {
    Ref<SceneObject> object;
    Ref<Component> component;  // Field and Enabled curves
  };
  void write(const ClipCurve& curve, const Target& target, const float* value, float weight);

  SceneObject* root_ = nullptr;
  Ref<SceneObject> root_ref_;
  std::shared_ptr<const AnimationClip> clip_;
  std::vector<Target> targets_;  // one per curve
  LoadContext writes_{"animation curve"};  // field writes go through the fields' own readers
};

// Fires the events of `clip` whose times fall in (from, to] of time since the clip started
// ([from, to] when `from_inclusive`, as on the step that starts it): once per pass of a
// looping clip, in time order, on the components of `root`. Stops as soon as `still_playing`
// says the clip was stopped or replaced by an event's method.
void fire_clip_events(SceneObject& root, const AnimationClip& clip, double from, double to, bool from_inclusive,
                      const std::function<bool()>& still_playing);

// Calls one event's method on every component of `object` that has it, disabled ones included
// (a routine of that name starts); nothing happens on an inactive object or without receiver.
void call_clip_event(SceneObject& object, const ClipEvent& event);

}  // namespace bt
