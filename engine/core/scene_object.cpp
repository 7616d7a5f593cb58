/*
 * Keeps the scene tree, the active state that follows from it and the components on each object.
 * Changes of the own flag or the parent lead to refresh_active_in_hierarchy, which works out the
 * effective state, passes it to the components, notifies the World and then goes down the tree.
 * Components come in through attach, which links them to their object and world before the World
 * hears of them. Components and children marked for destruction stay in their lists for a while,
 * so the lookups by name and send_message skip them.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace bt {

SceneObject::SceneObject(World& world, std::string name, int id)
    : world_(world), id_(id), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// A layer outside 0 to kLayerCount - 1 is ignored and the old one stays.
void SceneObject::set_layer(int layer) {
  if (layer >= 0 && layer < TagsAndLayers::kLayerCount) layer_ = layer;
}

// Under an inactive parent the own flag changes but the effective state does not, so the refresh
// returns early. The World is still told of the flag through object_active_set once the object has
// awoken.
void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_active_in_hierarchy(true);
  if (awoken_ || active_in_hierarchy_) world_.object_active_set(*this);
}

// Works from the parent down, because a child reads its parent's fresh flag. If the flag here does
// not change, the walk stops, as nothing has changed for the children either.
void SceneObject::refresh_active_in_hierarchy(bool notify) {
  bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_) && !destroy_pending_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // Comes before the World's activation calls, so code run from them finds the components'
  // liveness up to date.
  tell_components_liveness();
  if (notify) {
    if (now) world_.object_activated(*this);
    else world_.object_deactivated(*this);
  }
  // Copy: hooks may re-parent children while we walk.
  auto kids = children_;
  for (SceneObject* c : kids) c->refresh_active_in_hierarchy(notify);
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
  // Refusing itself and its own descendants keeps the tree free of cycles; in a cycle root() and
  // is_child_of() would loop forever.
  if (parent == parent_ || parent == this || (parent && parent->is_child_of(*this))) return;
  // The world pose has to be read before the links change, since afterwards it would be worked out
  // from the new parent.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  Vec3 scl = transform_.lossy_scale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world_pose) {
    transform_.set_position(pos);
    transform_.set_rotation(rot);
    Vec3 ps = parent_ ? parent_->transform_.lossy_scale() : Vec3::one();
    // Local scale is world scale divided by the parent's, axis by axis: 2 under a parent of 4
    // becomes 0.5. Where the parent's scale is 0 the world value is kept, which avoids a division
    // by zero.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_.set_local_scale({div(scl.x, ps.x), div(scl.y, ps.y), div(scl.z, ps.z)});
  } else {
    transform_.set_local_position(transform_.local_position());  // counts as a change
  }
  // An object that has neither awoken nor been activated is left alone, so setting a parent while
  // a scene is being built does not activate it early.
  if (awoken_ || active_in_hierarchy_) refresh_active_in_hierarchy(true);
}

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Takes one part of the path per turn and looks among direct children only: "a/b" finds a here,
// then b below a. The first match on a level is final, so a second child named a is not tried. An
// empty path gives null.
SceneObject* SceneObject::find_child(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_)
      if (!c->destroy_pending_ && c->name_ == part) { next = c; break; }
    if (!next) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool SceneObject::is_child_of(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Components hold their own copy of the liveness, so this must follow each change of the two flags
// it is built from.
void SceneObject::tell_components_liveness() {
  bool live = active_in_hierarchy_ && !destroy_pending_;
  for (auto& c : components_) {
    c->object_live_ = live;
    world_.refresh_hook_entries(*c);
  }
}

SlabPool& SceneObject::pool_of(const std::type_info& type, std::size_t size) {
  return world_.pools().of_type(type, size);
}

// The links and the liveness are set before component_added, which may need them. The reference
// stays good when the list grows, because the list holds pointers and the component itself does
// not move.
Component& SceneObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  c->world_ = &world_;
  c->object_live_ = active_in_hierarchy_ && !destroy_pending_;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_.component_added(ref);
  return ref;
}

Component* SceneObject::add_component(const ClassInfo& cls) {
  if (!cls.create) return nullptr;
  return &attach(cls.create(&world_.pools()));
}

Component* SceneObject::get_component(std::string_view class_name) const {
  for (const auto& c : components_)
    if (!c->destroy_pending_ && c->class_info().is_a(class_name)) return c.get();
  return nullptr;
}

// The active check is made once, at the start. The size is read anew on each turn, so a component
// added by a receiver gets the message too.
void SceneObject::send_message(std::string_view method, const Value& arg) {
  if (!active_in_hierarchy_) return;
  // Index loop: a receiver may add components.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroy_pending_) continue;
    if (const MethodInfo* m = c->class_info().find_method(method)) m->call(*c, arg, true);
  }
}

void SceneObject::dont_destroy_on_load() {
  // Like the engine: the whole root it belongs to survives.
  root().persistent_ = true;
}

}  // namespace bt
