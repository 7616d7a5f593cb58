#pragma once
// The names of keys and axes, as game code asks for them ("Return", "Space", "Escape", "W",
// "UpArrow", "Horizontal", "Mouse ScrollWheel"). Input scripts may write them in any case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bt {

// The canonical name of a key ("return" -> "Return"; "Enter" -> "Return", "Esc" and "Back"
// -> "Escape"), or nothing for an unknown key.
std::optional<std::string> canonical_key(std::string_view name);
// The canonical name of an axis, or nothing for an unknown axis.
std::optional<std::string> canonical_axis(std::string_view name);

inline constexpr const char* kAxisHorizontal = "Horizontal";
inline constexpr const char* kAxisVertical = "Vertical";
inline constexpr const char* kAxisScrollWheel = "Mouse ScrollWheel";

// Whether an axis is bounded to -1..1 (the movement axes) or open (the scroll wheel).
bool axis_is_bounded(std::string_view canonical_axis);

const std::vector<std::string>& key_names();

}  // namespace bt
