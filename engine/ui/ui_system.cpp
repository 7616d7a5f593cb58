/*
 * Gives a world its one UI system and traces what a player would notice: the cursor changing, and
 * parts of a visible canvas being switched on or off.
 */
#include "engine/ui/ui_system.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace bt {

UiSystem& UiSystem::install(World& world) {
  // Looking first keeps the existing system and its cursor state.
  if (UiSystem* s = world.system<UiSystem>()) return *s;
  return world.add_system(std::make_unique<UiSystem>(world));
}

void UiSystem::set_cursor_visible(bool visible) {
  if (cursor_visible_ == visible) return;
  cursor_visible_ = visible;
  world_.trace().record("screen", visible ? "cursor shown" : "cursor hidden", {{"cursor_visible", visible}});
}

}  // namespace bt

namespace bt {

void UiSystem::object_active_set(World& world, SceneObject& object) {
  SceneObject* parent = object.parent();
  // The search starts at the parent, so switching a canvas that has no parent records nothing.
  if (!parent || !parent->get_component_in_parent<Canvas>()) return;
  // Only what the player could see change: the part's parent is on screen.
  if (!parent->active_in_hierarchy()) return;
  world.trace().record("ui", object.name() + (object.active_self() ? " shown" : " hidden"),
                       {{"object", object.path()}, {"active", object.active_self()}});
}

}  // namespace bt
