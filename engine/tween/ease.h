#pragma once
// Easing curves: maps the linear progress t in [0, 1] of a tween to its eased progress.
// The formulas are the classic Penner curves, written out in ease.cpp so that a test can
// check any value by hand.

#include <string_view>

namespace bt {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
};

// Eased progress for t in [0, 1] (t is clamped). Every curve gives 0 at 0 and 1 at 1.
float ease_value(Ease ease, float t);

// "InOutSine" for Ease::InOutSine; the names content files use.
std::string_view ease_name(Ease ease);

}  // namespace bt
