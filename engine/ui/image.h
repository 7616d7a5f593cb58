#pragma once
// A UI image: a sprite, a fill amount (loading bars, health fillers) and the component's
// enabled flag (damage flashes, weapon details). Fill changes are not traced: a loading bar
// changes every physics step.

#include <string>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

struct SpriteTag;  // declared only, as engine/render does, so both may name it
using Sprite = Asset<SpriteTag>;

class Image : public Component {
  BT_COMPONENT(Image, Component)
 public:
  Sprite sprite;

  // 0 (empty) to 1 (full); values outside are clamped.
  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float amount);

 private:
  float fill_amount_ = 1;  // reflected as "fill_amount"
};

}  // namespace bt
