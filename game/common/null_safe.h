#pragma once
// The small steps game code takes on references that may not be set (an editor slot left
// empty, an object already gone): each does nothing when given null.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/text.h"

namespace game {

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

// The audio source on `holder`.
inline void play(bt::SceneObject* holder) {
  if (!holder) return;
  if (auto* a = holder->get_component<bt::AudioSource>()) a->play();
}

inline void stop(bt::SceneObject* holder) {
  if (!holder) return;
  if (auto* a = holder->get_component<bt::AudioSource>()) a->stop();
}

// A descendant of `root` by name at any depth, inactive ones included; depth first, in child
// order. Null when `root` is null or has none.
inline bt::SceneObject* find_descendant(bt::SceneObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (bt::SceneObject* c : root->children()) {
    if (c->name() == name) return c;
    if (bt::SceneObject* hit = find_descendant(c, name)) return hit;
  }
  return nullptr;
}

}  // namespace game
