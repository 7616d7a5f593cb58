#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/play_command.h"
#include "app/window/game_window.h"

namespace bt::app {

struct WindowOptions {
  PlayOptions play;                // level, input, save, seed, frame, until, content
  window::WindowSettings window;   // screenshots, exit time, recording, speed
};

// Opens the game in a window and prints the same timeline as `play` does. Without an input
// script the player plays; with one, the window replays it. Exit status as `play`, and 1 when
// no window can be opened.
int run_window(const WindowOptions& options);

}  // namespace bt::app
