#pragma once
// Where the window draws the screen's UI, and so where a click lands on it.
//
// Content gives UI objects no rectangles, so the window lays the canvases out by a few
// fixed rules on a 1280 x 720 screen (pixels, origin top left):
//  - a panel with an open/close animation and no widgets of its own is a full-screen veil (a
//    fade), as dark as the panel is open;
//  - a panel (an open/close animation, or a name with "Panel") is a box in the middle of the
//    screen: its texts and images stacked from the top, its sliders above a row of buttons; a
//    panel without buttons is a banner near the top (a level title). It fades and grows in
//    with its animation's openness. Panels with buttons open at once stand side by side;
//  - any other group below a canvas is part of the HUD: its texts in a row along the top, its
//    buttons in a column at the bottom right, its sliders stacked at the bottom left.
// Only what is active in the hierarchy is laid out. Later elements are drawn on top, so a
// click goes to the last element under it.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_assets.h"

namespace bt {
class Button;
class Slider;
class World;
}  // namespace bt

namespace bt::window {

inline constexpr float kScreenWidth = 1280;
inline constexpr float kScreenHeight = 720;

struct UiElement {
  enum class Kind { Veil, Panel, Banner, Text, Image, Button, Slider };
  Kind kind = Kind::Text;
  ScreenRect rect;
  float alpha = 1;        // canvas groups' alpha times the panel's openness
  std::string text;       // a text's words, a button's label
  std::string caption;    // a HUD text's or slider's name as a player reads it ("Speed")
  float fill = 1;         // an image's fill amount
  float value = 0;        // a slider's value as a fraction of its range
  bool heading = false;   // a text drawn large: a banner's, or a panel's short title
  bool reachable = true;  // a touch would reach the widget now
  std::string target;     // a button's or slider's name for the input system
  const Button* button = nullptr;
  const Slider* slider = nullptr;

  bool contains(Vec2 p) const {
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
  }
};

// The UI of every active canvas, in drawing order.
std::vector<UiElement> layout_ui(const World& world);

// The topmost button or slider under `p`, or null.
const UiElement* widget_at(const std::vector<UiElement>& ui, Vec2 p);

// "SpeedText" -> "Speed", "EngineButton" -> "Engine", "TutorialOK" -> "Tutorial OK".
std::string readable_name(const std::string& object_name);

}  // namespace bt::window

namespace bt::window {

// The part of a slider's rectangle that its value spans, left (minimum) to right (maximum).
ScreenRect slider_track(const UiElement& slider);
// The fraction of the range at `x` on a slider's track, 0 to 1.
float slider_fraction_at(const UiElement& slider, float x);

}  // namespace bt::window
