#pragma once
// Writes what the player did in the window as an input script in the line form, with the
// run's real-time clock, so that the session replays headless to the same timeline.
//
// The window runs frames of a fixed length, as `play` does. An action the player makes
// between two frames applies in the next frame; its line is stamped halfway into that frame,
// which no other frame's clock can reach first. Actions go to the game as parsed back from
// their own line, so the replay acts on exactly what the window did.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/input/input_script.h"

namespace bt {
class InputSystem;
}

namespace bt::window {

class InputRecorder {
 public:
  // `path` empty: nothing is written, actions still go to the game.
  bool open(const std::filesystem::path& path, std::string& error);

  // Queues `action` for the frame after the one that ended at `real_time` (frames of
  // `frame_seconds`), and writes its line.
  void send(InputSystem& input, const InputAction& action, double real_time, double frame_seconds);

  // The line written for an action applied in the frame after `real_time`.
  static std::string line(const InputAction& action, double real_time, double frame_seconds);

 private:
  std::ofstream out_;
};

}  // namespace bt::window
