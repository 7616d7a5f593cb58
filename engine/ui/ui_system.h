#pragma once
// The UI state that belongs to the whole screen rather than to one widget: the pointer
// cursor's visibility. Widgets themselves are components (text.h, button.h, slider.h, ...).

#include "engine/core/engine_system.h"

namespace bt {

class World;

class UiSystem final : public EngineSystem {
 public:
  // Installs the system on `world` once; later calls return the same one.
  static UiSystem& install(World& world);
  explicit UiSystem(World& world) : world_(world) {}

  // The pointer cursor. Visible at start; a change is recorded ("screen": "cursor shown").
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool visible);

  // Records parts of a canvas shown or hidden by code.
  void object_active_set(World& world, SceneObject& object) override;

 private:
  World& world_;
  bool cursor_visible_ = true;
};

}  // namespace bt
