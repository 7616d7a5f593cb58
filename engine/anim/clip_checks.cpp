/*
 * Finds clips and controllers for the checks of a scene and reports where a clip does not fit the
 * object it animates. A lookup borrows the world's AnimatorSystem, or builds its own over the
 * content folder when the world has none. The fit check walks all curves and events and records
 * each misfit in the load context instead of stopping at the first.
 */
#include "engine/anim/clip_checks.h"

#include <sstream>

#include "engine/anim/animator_system.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/load_context.h"
#include "engine/core/world.h"

namespace bt {

ClipLookup::ClipLookup(SceneObject& object, LoadContext& ctx) {
  system_ = object.world().system<AnimatorSystem>();
  if (system_ || ctx.content_root.empty()) return;
  // Lives as long as this lookup, and so does the pointer that get() returns for it.
  own_ = std::make_unique<AnimatorSystem>(object.world());
  own_->set_controller_directory(ctx.content_root / "controllers");
  own_->set_clip_directory(ctx.content_root / "clips");
  system_ = own_.get();
}

// Defined here because destroying own_ needs the full AnimatorSystem type, which the header only
// declares.
ClipLookup::~ClipLookup() = default;

std::string ClipLookup::first_fault() {
  // The world's own faults stay for whoever reports them at run time.
  auto faults = own_ ? own_->take_load_errors() : std::vector<std::string>{};
  return faults.empty() ? std::string() : faults.front();
}

namespace {
bool has_receiver(const SceneObject& o, const std::string& method) {
  for (const auto& c : o.components())
    if (c->class_info().find_method(method) || c->class_info().find_routine(method)) return true;
  return false;
}
}  // namespace

void check_clip_fits(const AnimationClip& clip, const SceneObject& root, LoadContext& ctx) {
  const std::string who = "clip '" + clip.name + "' ";
  for (const ClipCurve& c : clip.curves) {
    // An empty path means the root itself.
    const SceneObject* target = c.path.empty() ? &root : root.find_child(c.path);
    if (!target) {
      ctx.error(who + "animates '" + c.path + "', which is not below '" + root.name() + "'");
    } else if (c.component && !target->get_component(c.component->name)) {
      ctx.error(who + "animates a " + c.component->name + " on '" + target->name() + "', which has none");
    }
  }
  for (const ClipEvent& e : clip.events) {
    if (has_receiver(root, e.method)) continue;
    std::ostringstream text;
    text << who << "calls '" << e.method << "' at " << e.time << " s, which no component of '" << root.name()
         << "' has";
    ctx.error(text.str());
  }
}

}  // namespace bt
