/*
 * Turns key and axis names written in any case into one canonical spelling, by a linear search
 * over fixed lists, so that later code can compare names exactly.
 */
#include "engine/input/keys.h"

#include <algorithm>
#include <cctype>

namespace bt {

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for a negative char, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> make_key_names() {
  std::vector<std::string> k = {"Return", "Space", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home",
                                "End", "PageUp", "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
                                "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt"};
  for (char c = 'A'; c <= 'Z'; ++c) k.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) k.push_back(std::string("Alpha") + c);
  for (int i = 1; i <= 12; ++i) k.push_back("F" + std::to_string(i));
  return k;
}
}  // namespace

const std::vector<std::string>& key_names() {
  static const std::vector<std::string> names = make_key_names();
  return names;
}

std::optional<std::string> canonical_key(std::string_view name) {
  // The device's back key arrives as Escape.
  static const std::pair<const char*, const char*> aliases[] = {{"Enter", "Return"}, {"Esc", "Escape"},
                                                                {"Back", "Escape"}};
  // Names match whole, so "Back" gives "Escape" here while "Backspace" falls through to the list
  // below.
  for (const auto& [alias, key] : aliases)
    if (same_ignoring_case(name, alias)) return std::string(key);
  for (const auto& k : key_names())
    if (same_ignoring_case(name, k)) return k;
  return std::nullopt;
}

std::optional<std::string> canonical_axis(std::string_view name) {
  for (const char* a : {kAxisHorizontal, kAxisVertical, kAxisScrollWheel})
    if (same_ignoring_case(name, a)) return std::string(a);
  return std::nullopt;
}

// Compares exactly, so the name has to be canonical already: "horizontal" gives false.
bool axis_is_bounded(std::string_view axis) { return axis == kAxisHorizontal || axis == kAxisVertical; }

}  // namespace bt
