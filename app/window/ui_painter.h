#pragma once
// Paints the laid-out UI (ui_layout.h) with Dear ImGui's draw lists, over the scene, and the
// F1 overlay (frame time, game and real time, the last timeline lines) as an ImGui window.
// Needs an ImGui context with its fonts built (see load_fonts).

#include <deque>
#include <string>
#include <vector>

#include "app/window/ui_layout.h"

struct ImFont;

namespace bt::window {

struct UiFonts {
  ImFont* body = nullptr;
  ImFont* title = nullptr;
};
// Adds the UI's fonts to the current ImGui context: DejaVu Sans where it is installed, else
// ImGui's own font.
UiFonts load_fonts();

// Draws the elements into ImGui's background list; `scale` maps the 1280 x 720 layout onto the
// window's pixels.
void paint_ui(const std::vector<UiElement>& ui, const UiFonts& fonts, float scale);

struct OverlayInfo {
  double frame_ms = 0;  // wall time of the last drawn frame
  double game_time = 0, real_time = 0, wall_time = 0;
  float time_scale = 1;
  const std::deque<std::string>* timeline = nullptr;
};
void paint_overlay(const OverlayInfo& info);

}  // namespace bt::window
