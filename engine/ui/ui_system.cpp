#include "engine/ui/ui_system.h"

#include <memory>

#include "engine/core/world.h"

namespace bt {

UiSystem& UiSystem::install(World& world) {
  if (UiSystem* s = world.system<UiSystem>()) return *s;
  return world.add_system(std::make_unique<UiSystem>(world));
}

void UiSystem::set_cursor_visible(bool visible) {
  if (cursor_visible_ == visible) return;
  cursor_visible_ = visible;
  world_.trace().record("screen", visible ? "cursor shown" : "cursor hidden", {{"cursor_visible", visible}});
}

}  // namespace bt
