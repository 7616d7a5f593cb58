#pragma once
// A scene object: a named node of the scene tree with a tag, a layer, an active flag, a
// transform and components. Objects are created, found and destroyed through the World.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object_pools.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

namespace bt {

class Component;
class World;
struct ClassInfo;

class SceneObject : public Lifetime, public PoolAllocated {
 public:
  SceneObject(World& world, std::string name, int id);
  ~SceneObject() override;

  World& world() const { return world_; }
  int id() const { return id_; }  // unique in a run, increasing in creation order
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int layer);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Active flags: the object's own, and whether it and all its parents are active.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  // Hierarchy. keep_world_pose keeps the world position, rotation and scale across the move.
  SceneObject* parent() const { return parent_; }
  void set_parent(SceneObject* parent, bool keep_world_pose = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int index) const;
  // Finds a descendant by name or 'a/b/c' path below this object, inactive ones included.
  SceneObject* find_child(std::string_view path) const;
  std::string path() const;  // 'Root/Child/Leaf'
  bool is_child_of(const SceneObject& ancestor) const;
  SceneObject& root();

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The contact hooks (ContactHook bits) of its components' classes together, so that the
  // physics step asks once whether anyone here hears a contact, without walking them.
  unsigned contact_hooks() const { return contact_hooks_; }
  template <class T, class... Args>
  T& add_component(Args&&... args);
  Component* add_component(const ClassInfo& cls);  // by reflected class
  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  Component* get_component(std::string_view class_name) const;  // class or any base class
  // Components on this object or any descendant; inactive descendants only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const;
  template <class T>
  T* get_component_in_parent() const;

  // Calls the named method on every component of this object that has it (disabled ones too)
  // with the optional argument. Nothing happens when no component has it, or the object is
  // inactive.
  void send_message(std::string_view method, const Value& arg = {});

  // Survives scene loads (root objects only, like the engine it models).
  void dont_destroy_on_load();
  bool persistent() const { return persistent_; }
  bool destroy_pending() const { return destroy_pending_; }

 private:
  friend class World;
  friend class Component;
  Component& attach(std::unique_ptr<Component> c);
  SlabPool& pool_of(const std::type_info& type, std::size_t size);  // its World's
  void refresh_active_in_hierarchy(bool notify);
  void tell_components_liveness();  // after active_in_hierarchy_ or destroy_pending_ changed
  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive, bool first_only) const;
  template <class T>
  T* first_in_children(bool include_inactive) const;  // depth first, without a list

  // The world and the flags first: the frame loop reads them of every object, and they then
  // share one cache line.
  World& world_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set true once the world activates it
  bool awoken_ = false;               // creation hooks ran
  bool persistent_ = false;
  bool destroy_pending_ = false;
  int id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  unsigned contact_hooks_ = 0;  // kept by the World as components come and go
};

}  // namespace bt

// Component completes the picture; its header brings the template members.
#include "engine/core/component.h"
