/*
 * Writes a clip's curves onto scene objects and calls the methods its events name. Binding
 * resolves the curves to targets kept in the same order as the curves; applying then turns elapsed
 * time into clip time, samples the curves and blends the values into transforms, flags or
 * reflected fields. Events take a separate path that uses no bound state: a time window picks
 * them, and their methods run on the root's own components.
 */
#include "engine/anim/clip_playback.h"

#include <cmath>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace bt {

void ClipPlayback::bind(SceneObject& root, std::shared_ptr<const AnimationClip> clip) {
  // The address alone is not enough, since a new object may sit where a destroyed one was; the
  // reference tells whether the bound one still lives.
  if (clip_ == clip && root_ == &root && root_ref_) return;
  root_ = &root;
  root_ref_ = &root;
  clip_ = std::move(clip);
  targets_.clear();
  if (!clip_) return;
  targets_.reserve(clip_->curves.size());
  for (const ClipCurve& c : clip_->curves) {
    Target t;
    SceneObject* o = c.path.empty() ? &root : root.find_child(c.path);
    t.object = o;
    if (o && c.component) t.component = o->get_component(c.component->name);
    // Pushed even when nothing was found, because apply pairs targets_[i] with curves[i].
    targets_.push_back(std::move(t));
  }
}

void ClipPlayback::unbind() {
  root_ = nullptr;
  root_ref_.reset();
  clip_.reset();
  targets_.clear();
}

void ClipPlayback::apply(double elapsed, float weight) {
  if (!clip_ || !root_ref_ || weight <= 0) return;
  const float t = clip_->local_time(elapsed);
  float value[4];
  for (std::size_t i = 0; i < clip_->curves.size(); ++i) {
    const ClipCurve& c = clip_->curves[i];
    c.sample(t, value);
    write(c, targets_[i], value, std::min(weight, 1.0f));
  }
}

void ClipPlayback::write(const ClipCurve& c, const Target& target, const float* v, float w) {
  SceneObject* o = target.object.get();
  if (!o) return;
  Transform& tr = o->transform();
  const bool flag_on = v[0] > 0.5f;
  const bool flag_applies = w >= 0.5f;  // a blended flag takes the side that weighs more
  switch (c.property) {
    case ClipProperty::Position:
      tr.set_local_position(lerp(tr.local_position(), {v[0], v[1], v[2]}, w));
      break;
    case ClipProperty::Scale:
      tr.set_local_scale(lerp(tr.local_scale(), {v[0], v[1], v[2]}, w));
      break;
    case ClipProperty::Rotation: {
      const Quat q{v[0], v[1], v[2], v[3]};
      tr.set_local_rotation(w >= 1 ? q : slerp(tr.local_rotation(), q, w));
      break;
    }
    case ClipProperty::EulerAngles: {
      const Quat q = Quat::euler(v[0], v[1], v[2]);
      tr.set_local_rotation(w >= 1 ? q : slerp(tr.local_rotation(), q, w));
      break;
    }
    case ClipProperty::Active:
      if (flag_applies) o->set_active(flag_on);
      break;
    case ClipProperty::Enabled:
      if (Component* comp = target.component.get(); comp && flag_applies) comp->set_enabled(flag_on);
      break;
    case ClipProperty::Field: {
      Component* comp = target.component.get();
      if (!comp) break;
      if (c.field_is_bool) {
        if (flag_applies) c.field->read(comp, json(flag_on), writes_);
      } else {
        float x = v[0];
        // Below full weight the field's present value is the start: at 2 with a key value of 6 and
        // weight 0.25, it becomes 3.
        if (w < 1) {
          const json now = c.field->write(comp);
          if (now.is_number()) x = lerp_unclamped(now.get<float>(), x, w);
        }
        if (c.field_is_int) c.field->read(comp, json(static_cast<int>(std::lround(x))), writes_);
        else c.field->read(comp, json(x), writes_);
      }
      // A field may refuse a value; that is its own rule, and nothing to keep a record of.
      if (!writes_.ok()) writes_ = LoadContext("animation curve");
      break;
    }
  }
}

void call_clip_event(SceneObject& object, const ClipEvent& event) {
  if (!object.active_in_hierarchy()) return;
  const auto& components = object.components();
  // By index: a method may add components.
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    // An earlier method may have destroyed the object, and the remaining components must then not
    // be called.
    if (c->object().destroy_pending()) return;
    const ClassInfo& cls = c->class_info();
    // Within one class a method wins over a routine of the same name.
    if (const MethodInfo* m = cls.find_method(event.method)) m->call(*c, event.argument, true);
    else if (cls.find_routine(event.method)) c->start_routine(event.method, event.argument);
  }
}

void fire_clip_events(SceneObject& root, const AnimationClip& clip, double from, double to, bool from_inclusive,
                      const std::function<bool()>& still_playing) {
  if (clip.events.empty() || to < from) return;
  // Leaving out `from` keeps an event on the border of two steps from firing twice: at 0.5 it
  // belongs to (0.4, 0.5], not (0.5, 0.6].
  auto in_window = [&](double t) { return (t > from || (from_inclusive && t == from)) && t <= to; };
  if (!clip.loop) {
    for (const ClipEvent& e : clip.events) {
      if (!in_window(e.time)) continue;
      call_clip_event(root, e);
      if (!still_playing()) return;
    }
    return;
  }
  const double length = clip.length;
  // Starts at the pass that holds `from`. With length 2 and a step from 3.5 to 4.5 that is pass 1;
  // an event at 0.3 is out at 2.3 and fires at 4.3 in pass 2.
  const double first_pass = std::max(0.0, std::floor(from / length));
  for (double pass = first_pass; pass * length <= to; ++pass) {
    for (const ClipEvent& e : clip.events) {
      const double t = pass * length + e.time;
      if (!in_window(t)) continue;
      call_clip_event(root, e);
      if (!still_playing()) return;
    }
  }
}

}  // namespace bt
