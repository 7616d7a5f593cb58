/*
 * Computes eased progress by a closed formula per curve and finds a curve's name by searching the
 * reflected enum table. In curves are written in t, and Out curves mirror them through u. An enum
 * value that matches nothing is treated as linear by both functions.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/tween/tween_reflection.h"

namespace bt {

float ease_value(Ease ease, float t) {
  // The circular curves rely on this clamp: beyond [0, 1] their square roots would go negative and
  // give NaN.
  t = clamp01(t);
  const float u = 1.0f - t;  // progress still to go
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - u * u;
    // The halves meet at 0.5; at t = 0.75 the base is 0.5, giving 1 - 0.25 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1.0f - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1.0f - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.0f - u * u * u * u * u;
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1.0f - std::pow(-2 * t + 2, 5.0f) / 2;
    // Without the exact test, t = 0 would give 2^-10, about 0.001, and the tween would start with
    // a small jump.
    case Ease::InExpo: return t == 0 ? 0.0f : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1.0f : 1.0f - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2.0f - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - u * u);
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4 * t * t)) / 2
                      : (std::sqrt(1.0f - std::pow(-2 * t + 2, 2.0f)) + 1.0f) / 2;
  }
  // Reached only by a value outside the enumerators.
  return t;
}

std::string_view ease_name(Ease ease) {
  for (const auto& [name, value] : EnumNames<Ease>::names())
    if (value == static_cast<int>(ease)) return name;
  return "Linear";
}

}  // namespace bt
