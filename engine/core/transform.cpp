#include "engine/core/transform.h"

#include <atomic>

#include "engine/core/scene_object.h"
#include "engine/core/transform_clock.h"

namespace bt {

namespace {
std::atomic<std::uint64_t> g_transform_clock{0};
}  // namespace

std::uint64_t transform_clock() { return g_transform_clock.load(std::memory_order_relaxed); }

void Transform::changed() {
  ++version_;
  changed_at_ = g_transform_clock.fetch_add(1, std::memory_order_relaxed) + 1;
  mark_chain(changed_at_);
}

void Transform::mark_chain(std::uint64_t stamp) {
  chain_changed_at_ = stamp;
  for (SceneObject* child : owner_.children()) child->transform().mark_chain(stamp);
}

Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::set_local_position(Vec3 p) { local_position_ = p; changed(); }
void Transform::set_local_rotation(Quat q) { local_rotation_ = q.normalized(); changed(); }
void Transform::set_local_scale(Vec3 s) { local_scale_ = s; changed(); }

// World values are kept with the chain stamp they were taken at: the same numbers as walking
// the parents again, while no transform above has changed.
Vec3 Transform::position() const {
  if (world_.position_at != chain_changed_at_) {
    const Transform* p = parent();
    world_.position = p ? p->transform_point(local_position_) : local_position_;
    world_.position_at = chain_changed_at_;
  }
  return world_.position;
}

Quat Transform::rotation() const {
  if (world_.rotation_at != chain_changed_at_) {
    const Transform* p = parent();
    world_.rotation = p ? (p->rotation() * local_rotation_).normalized() : local_rotation_;
    world_.rotation_at = chain_changed_at_;
  }
  return world_.rotation;
}

Vec3 Transform::lossy_scale() const {
  if (world_.scale_at != chain_changed_at_) {
    const Transform* p = parent();
    world_.scale = p ? bt::scale(p->lossy_scale(), local_scale_) : local_scale_;
    world_.scaled = !(local_scale_ == Vec3::one()) || (p && p->world_.scaled);
    world_.scale_at = chain_changed_at_;
  }
  return world_.scale;
}

bool Transform::scaled_in_chain() const {
  lossy_scale();
  return world_.scaled;
}

Vec3 Transform::transform_point(Vec3 local) const {
  Vec3 here = local_position_ + local_rotation_ * bt::scale(local_scale_, local);
  const Transform* p = parent();
  return p ? p->transform_point(here) : here;
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  const Transform* p = parent();
  Vec3 in_parent = p ? p->inverse_transform_point(world) : world;
  Vec3 v = local_rotation_.inverse() * (in_parent - local_position_);
  // Unscaled (most transforms): dividing by one would give the same numbers, slowly.
  if (local_scale_ == Vec3::one()) return v;
  auto safe_div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safe_div(v.x, local_scale_.x), safe_div(v.y, local_scale_.y), safe_div(v.z, local_scale_.z)};
}

// Under a chain that only moves and turns (as every body's write-back each step meets it), the
// parent's world pose, kept until something above it changes, turns a point back in one step;
// a scale on the way needs the walk up level by level.
Vec3 Transform::to_local(Vec3 world) const {
  const Transform* parent_t = parent();
  if (!parent_t) return world;
  return parent_t->scaled_in_chain() ? parent_t->inverse_transform_point(world)
                                     : parent_t->rotation().inverse() * (world - parent_t->position());
}

// A world value just set is the one kept until something above changes: read back, it is the
// value given, and reading it costs no walk up the chain (bodies' poses, written every step,
// are read by the code that drives them). Under a scale on the way a position may not be
// reachable (a scale of zero), so there it is worked out from the chain as before.
void Transform::set_position(Vec3 p) {
  set_local_position(to_local(p));
  keep_world_position(p);
}

Quat Transform::to_local(Quat world) const {
  const Transform* parent_t = parent();
  return parent_t ? parent_t->rotation().inverse() * world : world;
}

void Transform::set_rotation(Quat q) {
  set_local_rotation(to_local(q));
  keep_world_rotation(q.normalized());
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
  // One change for both, as set_position then set_rotation would leave them.
  local_position_ = to_local(p);
  local_rotation_ = to_local(q).normalized();
  changed();
  keep_world_position(p);
  keep_world_rotation(q.normalized());
}

void Transform::keep_world_position(Vec3 p) {
  const Transform* parent_t = parent();
  if (parent_t && parent_t->scaled_in_chain()) return;
  world_.position = p;
  world_.position_at = chain_changed_at_;
}

void Transform::keep_world_rotation(Quat q) {
  world_.rotation = q;
  world_.rotation_at = chain_changed_at_;
}

void Transform::translate(Vec3 delta, Space relative_to) {
  set_position(position() + (relative_to == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 euler_degrees, Space relative_to) {
  Quat r = Quat::euler(euler_degrees);
  if (relative_to == Space::Self) set_local_rotation(local_rotation_ * r);
  else set_rotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space relative_to) {
  Quat r = Quat::angle_axis(degrees, axis);
  if (relative_to == Space::Self) set_local_rotation(local_rotation_ * r);
  else set_rotation(r * rotation());
}

void Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
  Quat r = Quat::angle_axis(degrees, axis);
  set_position(point + r * (position() - point));
  set_rotation(r * rotation());
}

void Transform::look_at(Vec3 world_target, Vec3 world_up) {
  Vec3 d = world_target - position();
  if (d.sqr_magnitude() < 1e-12f) return;
  set_rotation(Quat::look_rotation(d, world_up));
}

}  // namespace bt
