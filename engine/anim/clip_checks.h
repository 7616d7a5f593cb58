#pragma once
// Checks of a scene being read: the clips that its animation players and animators play
// exist, and fit the object they animate (every curve's path names an object below it that
// has the curve's component; every event's method is one a component of the object has).

#include <memory>
#include <string>

namespace bt {

class AnimatorSystem;
class LoadContext;
class SceneObject;
struct AnimationClip;

// Where a check finds clips and controllers: the world's AnimatorSystem when it has one (a
// running game), else one of its own reading the content folder of the load (`validate`).
// Null when neither is known: the check is then skipped.
class ClipLookup {
 public:
  ClipLookup(SceneObject& object, LoadContext& ctx);
  ~ClipLookup();
  AnimatorSystem* get() const { return system_; }
  // The first fault met reading files by a lookup of its own, or "" for none.
  std::string first_fault();

 private:
  std::unique_ptr<AnimatorSystem> own_;
  AnimatorSystem* system_ = nullptr;
};

// Reports at the context's place each part of `clip` that does not fit `root`.
void check_clip_fits(const AnimationClip& clip, const SceneObject& root, LoadContext& ctx);

}  // namespace bt
