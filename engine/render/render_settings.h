#pragma once
// The scene's render settings (fog, ambient light) and the screen settings of a World. Both
// live on the RenderSystem; what changes in them is recorded in the trace by the system.

#include <string>

#include "engine/core/math.h"

namespace bt {

class Trace;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
const char* fog_mode_name(FogMode mode);

// Plain values: game code sets them directly. Changes are recorded once per frame, before the
// cameras draw; a camera's hooks may change them for that camera alone (see RenderSystem).
struct RenderSettings {
  bool fog = false;
  Color fog_color{0.5f, 0.5f, 0.5f, 1};
  float fog_density = 0.01f;
  FogMode fog_mode = FogMode::ExponentialSquared;
  Color ambient_light{0.212f, 0.227f, 0.259f, 1};
  bool operator==(const RenderSettings&) const = default;
};

// What changed from `from` to `to`, as a player would see it: "fog on (Linear, density 0.3,
// colour (1, 0, 0))", "ambient light (1, 1, 1)". Empty when nothing visible changed (fog
// values changed while fog stays off are not visible).
std::string describe_change(const RenderSettings& from, const RenderSettings& to);

// Resolution, full screen and sleep timeout. Every change is recorded ("screen").
class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;  // the device's own setting

  explicit Screen(Trace& trace) : trace_(trace) {}
  int width() const { return width_; }
  int height() const { return height_; }
  bool full_screen() const { return full_screen_; }
  int sleep_timeout() const { return sleep_timeout_; }  // seconds, or one of the constants

  void set_resolution(int width, int height, bool full_screen);
  void set_full_screen(bool full_screen) { set_resolution(width_, height_, full_screen); }
  void set_sleep_timeout(int timeout);

 private:
  Trace& trace_;
  int width_ = 1920;  // a phone's native screen until the game asks for another
  int height_ = 1080;
  bool full_screen_ = true;
  int sleep_timeout_ = kSystemSetting;
};

// "(1, 0.5, 0)": up to three decimals, no trailing zeros.
std::string format_number(float v);
std::string format_colour(const Color& c);

}  // namespace bt
