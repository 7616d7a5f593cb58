#pragma once
// The window to play in: 1280 x 720, SDL2 and OpenGL 3.3. It runs the game's frames at their
// fixed length, as many as real time (times `speed`) has made due, draws the scene through the
// active camera and the screen's UI over it, and hands the mouse and keys to the game's input
// system as a script's actions would be (pointer_router.h, keyboard_router.h). F1 shows an
// overlay of the window's own.
//
// The game is stepped through a callback, so the window knows nothing of how a run begins or
// ends; the engine and the game know nothing of the window.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bt {
class World;
}

namespace bt::window {

struct Screenshot {
  double at = 0;  // seconds of the run's real-time clock
  std::filesystem::path file;  // PNG
};

struct WindowSettings {
  double frame = 1.0 / 60;  // seconds of one game frame
  double speed = 1;         // run time per wall time: 1 real time, 4 four times as fast
  std::vector<Screenshot> screenshots;
  std::optional<double> exit_after;  // seconds of the run's clock
  std::filesystem::path record;      // the player's actions as an input script
  std::filesystem::path events;      // made-up mouse and key events (synthetic_events.h)
  std::string title = "bullet-train";
};

struct WindowGame {
  World* world = nullptr;
  std::function<void(float frame_seconds)> step;  // runs one frame
  std::function<void(const std::string& why)> close;  // the window is closing before the run ended
};

class GameWindow {
 public:
  // Opens the window (and the recording and events files), before any game exists, so that a
  // machine without a display touches no save. Null with `error` (one line a fault) when it
  // cannot.
  static std::unique_ptr<GameWindow> open(const WindowSettings& settings, std::string& error);
  ~GameWindow();

  // Runs until the window is closed, the game quits or `exit_after` passes. 0 when it ran; 1
  // when a screenshot could not be written or was never reached (the reason on stderr).
  int run(const WindowGame& game);

 private:
  explicit GameWindow(WindowSettings settings);
  struct Parts;
  WindowSettings settings_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace bt::window
