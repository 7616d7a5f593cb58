/*
 * Reflects an image's sprite and fill amount, and limits a fill passed to the setter to the range
 * 0 to 1.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"

namespace bt {

BT_REGISTER_COMPONENT(Image)
void Image::reflect(ClassBuilder<Image>& c) {
  c.field("sprite", &Image::sprite)
      .field("fill_amount", &Image::fill_amount_)
      .method("set_fill_amount", &Image::set_fill_amount);
}

void Image::set_fill_amount(float amount) {
  // NaN is tested first because std::clamp would return it unchanged; 1.8 becomes 1, NaN becomes
  // 0.
  fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace bt
