/*
 * Decides whether a player's touch reaches a widget, and tells derived widgets when their own flag
 * changes. touch_refusal() checks the widget first, then walks from its object up to the root; the
 * first obstacle met gives the reason.
 */
#include "engine/ui/selectable.h"

#include "engine/core/reflection.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/panel_animation.h"

namespace bt {

BT_REGISTER_COMPONENT(Selectable)
void Selectable::reflect(ClassBuilder<Selectable>& c) {
  c.field("interactable", &Selectable::interactable_).method("set_interactable", &Selectable::set_interactable);
}

void Selectable::set_interactable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  interactable_changed();
}

std::string Selectable::touch_refusal() const {
  if (!object().active_in_hierarchy()) return "inactive";
  if (!enabled()) return "disabled";
  if (!interactable_) return "not interactable";
  // Starts at the widget's own object, so a group or panel beside the widget counts too.
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    for (const CanvasGroup* g : o->get_components<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return "not interactable";
      if (!g->blocks_raycasts) return "not receiving touches";
    }
    for (const PanelAnimation* p : o->get_components<PanelAnimation>())
      if (p->enabled() && p->fully_closed()) return "panel " + o->name() + " closed";
  }
  return {};
}

}  // namespace bt
