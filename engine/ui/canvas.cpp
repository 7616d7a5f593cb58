/*
 * Registers the canvas component, which exposes no fields or methods.
 */
#include "engine/ui/canvas.h"

#include "engine/core/reflection.h"

namespace bt {

BT_REGISTER_COMPONENT(Canvas)
void Canvas::reflect(ClassBuilder<Canvas>&) {}

}  // namespace bt
