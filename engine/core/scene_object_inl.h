/*
 * Creates and finds components by C++ type. New ones are built in the World's pool for their type
 * and handed to attach; lookups walk the component list in the order of adding, test with
 * dynamic_cast and skip those marked for destruction. Searches below an object go depth first, the
 * object before its children, and leave out a whole branch at an inactive object unless inactive
 * ones are asked for.
 */
#pragma once
// Template members of SceneObject; included at the end of component.h, where Component is complete.

namespace bt {

template <class T, class... Args>
T& SceneObject::add_component(Args&&... args) {
  static_assert(alignof(T) <= SlabPool::kHeader, "a pooled component cannot be over-aligned");
  // The constructor of T runs before attach, so it has no object or world to use yet. If it
  // throws, nothing has been added to the object.
  std::unique_ptr<T> c(new (pool_of(typeid(T), sizeof(T))) T(std::forward<Args>(args)...));
  T& ref = *c;
  attach(std::move(c));
  return ref;
}

// The cast also accepts classes derived from T, and the first match in order of adding wins.
template <class T>
T* SceneObject::get_component() const {
  for (const auto& c : components_)
    if (!c->destroy_pending_)
      if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroy_pending_)
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void SceneObject::collect_in_children(std::vector<T*>& out, bool include_inactive, bool first_only) const {
  // No object below an inactive one is active in the hierarchy, so the branch can be left here
  // without looking further.
  if (!include_inactive && !active_in_hierarchy_) return;
  for (const auto& c : components_) {
    if (c->destroy_pending_) continue;
    if (T* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (first_only) return;
    }
  }
  for (SceneObject* child : children_) {
    // Stops before the next sibling once an earlier branch has found something.
    if (first_only && !out.empty()) return;
    child->collect_in_children(out, include_inactive, first_only);
  }
}

template <class T>
T* SceneObject::first_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = get_component<T>()) return t;
  for (SceneObject* child : children_)
    if (T* t = child->first_in_children<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
  // The object itself is searched even when inactive, as the engine does for its own object.
  if (!include_inactive && !active_in_hierarchy_) return get_component<T>();
  // The object is active, or inactive ones are welcome, so the plain depth-first search gives the
  // right answer from here.
  return first_in_children<T>(include_inactive);
}

template <class T>
std::vector<T*> SceneObject::get_components_in_children(bool include_inactive) const {
  std::vector<T*> out;
  collect_in_children(out, include_inactive, false);
  return out;
}

// Starts at the object itself and goes up to the root, whatever the active flags say.
template <class T>
T* SceneObject::get_component_in_parent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->get_component<T>()) return t;
  return nullptr;
}

}  // namespace bt
