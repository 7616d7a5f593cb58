#pragma once
// Settings shared by a UI subtree: its alpha, and whether the widgets below take touches.
// A group that is not interactable, or does not block raycasts, makes every button and slider
// in its subtree refuse a player's touch (see Selectable::touch_refusal).

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class CanvasGroup : public Component {
  BT_COMPONENT(CanvasGroup, Component)
 public:
  float alpha = 1;             // 0 transparent to 1 opaque; touches do not depend on it
  bool interactable = true;    // false: the subtree's widgets do not react
  bool blocks_raycasts = true; // false: touches pass through the subtree

  void set_alpha(float a) { alpha = a; }
  void set_interactable(bool on) { interactable = on; }
  void set_blocks_raycasts(bool on) { blocks_raycasts = on; }
};

}  // namespace bt
