/*
 * Turns render settings into the words the trace uses, and keeps the screen's state.
 * describe_change compares two snapshots and builds its text from the number, colour and fog mode
 * helpers; an empty result tells the caller that there is nothing to record. Screen works
 * differently: its setters compare and record at once, without waiting for a frame.
 */
#include "engine/render/render_settings.h"

#include <cmath>
#include <cstdio>

#include "engine/core/trace.h"

namespace bt {

const char* fog_mode_name(FogMode mode) {
  switch (mode) {
    case FogMode::Linear: return "Linear";
    case FogMode::Exponential: return "Exponential";
    case FogMode::ExponentialSquared: return "ExponentialSquared";
  }
  return "?";
}

std::string format_number(float v) {
  if (std::fabs(v) < 0.0005f) v = 0;  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  // Zeros go first, then a bare point: "0.300" becomes "0.3", and "10.000" becomes "10." and then
  // "10". The point stops the loop before it can eat the zero of the 10.
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string format_colour(const Color& c) {
  std::string s = "(" + format_number(c.r) + ", " + format_number(c.g) + ", " + format_number(c.b);
  // Alpha is written only when it is not 1, so opaque red reads "(1, 0, 0)".
  if (c.a != 1) s += ", " + format_number(c.a);
  return s + ")";
}

std::string describe_change(const RenderSettings& from, const RenderSettings& to) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (from.fog != to.fog) {
    if (to.fog)
      add(std::string("fog on (") + fog_mode_name(to.fog_mode) + ", density " + format_number(to.fog_density) +
          ", colour " + format_colour(to.fog_color) + ")");
    else
      add("fog off");
  } else if (to.fog) {
    // Fog was on before and still is, so just the values that differ are named.
    if (from.fog_mode != to.fog_mode) add(std::string("fog mode ") + fog_mode_name(to.fog_mode));
    if (from.fog_density != to.fog_density) add("fog density " + format_number(to.fog_density));
    if (from.fog_color != to.fog_color) add("fog colour " + format_colour(to.fog_color));
  }
  if (from.ambient_light != to.ambient_light) add("ambient light " + format_colour(to.ambient_light));
  return out;
}

void Screen::set_resolution(int width, int height, bool full_screen) {
  if (width == width_ && height == height_ && full_screen == full_screen_) return;
  width_ = width;
  height_ = height;
  full_screen_ = full_screen;
  trace_.record("screen",
                "screen " + std::to_string(width) + " x " + std::to_string(height) + (full_screen ? ", full screen" : ", windowed"),
                {{"width", width}, {"height", height}, {"full_screen", full_screen}});
}

void Screen::set_sleep_timeout(int timeout) {
  if (timeout == sleep_timeout_) return;
  sleep_timeout_ = timeout;
  std::string text = timeout == kNeverSleep      ? "screen never sleeps"
                     : timeout == kSystemSetting ? "screen sleeps as the device is set"
                                                 : "screen sleeps after " + std::to_string(timeout) + " s";
  trace_.record("screen", text, {{"sleep_timeout", timeout}});
}

}  // namespace bt
