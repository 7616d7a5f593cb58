#pragma once
// The thunderstorm: every 5.3 s of real time (it flashes through pauses too) the scene's
// ambient light flashes white twice and settles grey.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ThunderStrom : public bt::Component {
  BT_COMPONENT(ThunderStrom, bt::Component)
 public:
  static constexpr double kQuiet = 5;    // real seconds before the flashes
  static constexpr double kFlash = 0.1;  // real seconds between light changes
  static constexpr bt::Color kLightning{1, 1, 1, 1};
  static constexpr bt::Color kDark{0.5f, 0.5f, 0.5f, 1};

  bt::Routine Thunder();

  void start() override;

 private:
  void set_ambient(const bt::Color& c);
};

}  // namespace game
