#pragma once
// The small steps every menu and dialog component takes, each skipping a reference that is not
// set: activate an object, toggle its panel animation, set a text, make a button interactable.

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/text.h"

namespace game::ui {

inline void set_active(bt::SceneObject* object, bool active) {
  if (object) object->set_active(active);
}

// One call of the object's panel open/close animation.
inline void toggle(bt::SceneObject* panel) {
  if (!panel) return;
  if (auto* p = panel->get_component<bt::PanelAnimation>()) p->toggle();
}

inline void set_text(bt::Text* text, std::string value) {
  if (text) text->set_text(std::move(value));
}

inline void set_interactable(bt::Button* button, bool on) {
  if (button) button->set_interactable(on);
}

}  // namespace game::ui
