/*
 * Registers the canvas group and exposes its three fields and their setters by name, so that
 * callers can reach them without using the class directly.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/reflection.h"

namespace bt {

BT_REGISTER_COMPONENT(CanvasGroup)
void CanvasGroup::reflect(ClassBuilder<CanvasGroup>& c) {
  c.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocks_raycasts", &CanvasGroup::blocks_raycasts)
      .method("set_alpha", &CanvasGroup::set_alpha)
      .method("set_interactable", &CanvasGroup::set_interactable)
      .method("set_blocks_raycasts", &CanvasGroup::set_blocks_raycasts);
}

}  // namespace bt
