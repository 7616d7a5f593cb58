/*
 * Keeps pointers to the hook classes that register themselves during static initialisation;
 * building the registry on first use makes it ready whichever .cpp registers first. find() returns
 * null for an unknown name.
 */
#include "engine/anim/state_machine_behaviour.h"

namespace bt {

BehaviourRegistry& BehaviourRegistry::instance() {
  static BehaviourRegistry registry;  // filled by static registration, read-only afterwards
  return registry;
}

void BehaviourRegistry::add(const BehaviourClass& cls) { classes_.push_back(&cls); }

const BehaviourClass* BehaviourRegistry::find(std::string_view name) const {
  for (const BehaviourClass* c : classes_)
    if (c->fields.name == name) return c;
  return nullptr;
}

}  // namespace bt
