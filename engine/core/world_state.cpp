/*
 * Holds one live component per exact class across scene loads, and destroys a World's values
 * newest first.
 */
#include "engine/core/world_state.h"

#include "engine/core/component.h"

namespace bt {

bool WorldState::keep(Component& component) {
  // The dynamic class is the key, so a component of a derived class claims a slot apart from its
  // base's.
  std::type_index type(typeid(component));
  Ref<Component>& slot = kept_[type];
  if (slot && slot.get() != &component) return false;
  slot = component;
  component.object().dont_destroy_on_load();
  return true;
}

Component* WorldState::kept_by_type(std::type_index type) const {
  auto it = kept_.find(type);
  return it == kept_.end() ? nullptr : it->second.get();
}

void WorldState::clear() {
  kept_.clear();
  by_type_.clear();
  while (!values_.empty()) values_.pop_back();
}

}  // namespace bt
