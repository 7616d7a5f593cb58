#pragma once
// Mouse and key events made up ahead of time, for driving the window without a person: each
// is handed to SDL's event queue when the run's real-time clock reaches it, and from there
// takes the same path as a real one. The window runs no frame past an event that is due, so a
// file gives the same session every time.
//
//   at <seconds> down <x> <y>     the left mouse button goes down at a window point
//   at <seconds> move <x> <y>     the mouse moves there
//   at <seconds> up <x> <y>       the left button comes up there
//   at <seconds> key <name>       a key is struck: Escape, Return, Space or F1
//
// '#' starts a comment. Points are window pixels from the top left.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace bt::window {

struct SyntheticEvent {
  enum class Kind { Down, Move, Up, Key };
  double at = 0;
  Kind kind = Kind::Move;
  Vec2 point;
  std::string key;
};

// In time order. Nothing when the text has faults; each is one line "file:line: what".
std::optional<std::vector<SyntheticEvent>> parse_synthetic_events(const std::string& text, const std::string& file,
                                                                   std::vector<std::string>& errors);
std::optional<std::vector<SyntheticEvent>> load_synthetic_events(const std::filesystem::path& path,
                                                                  std::vector<std::string>& errors);

}  // namespace bt::window
