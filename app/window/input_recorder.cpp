/*
 * Each action is written as a script line, parsed back, queued with the parsed time and, when a
 * file is open, appended to it. The game thus gets the time as rounded in the text.
 */
#include "app/window/input_recorder.h"

#include <cstdio>

#include "engine/input/input_system.h"

namespace bt::window {

bool InputRecorder::open(const std::filesystem::path& path, std::string& error) {
  if (path.empty()) return true;
  out_.open(path, std::ios::trunc);
  if (!out_) {
    error = path.string() + ": cannot write the recording";
    return false;
  }
  out_ << "# Recorded in the bullet-train window; replays with: bullet-train play --input " << path.filename().string()
       << "\n";
  out_.flush();
  return true;
}

std::string InputRecorder::line(const InputAction& action, double real_time, double frame_seconds) {
  char at[48];
  // A frame of 1/60 s after 6.5 gives 6.5 + 0.00833, written as "at 6.5083 real ".
  std::snprintf(at, sizeof at, "at %.4f real ", real_time + frame_seconds / 2);
  return at + action.line();
}

void InputRecorder::send(InputSystem& input, const InputAction& action, double real_time, double frame_seconds) {
  std::string text = line(action, real_time, frame_seconds);
  std::vector<std::string> errors;
  auto parsed = parse_input_script(text, "recording", errors);
  if (!parsed || parsed->events.size() != 1) return;  // cannot happen for actions made here
  const InputEvent& e = parsed->events.front();
  // Queued whether or not a file is open, so play works without a recording.
  input.queue_at(e.action, e.at, e.clock);
  if (out_.is_open()) {
    out_ << text << "\n";
    out_.flush();  // a window closed by force keeps what was played
  }
}

}  // namespace bt::window
