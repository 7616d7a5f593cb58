/*
 * Turns a text script into a list of timed mouse and key events. The loader reads a whole file and
 * hands its text to the parser, which splits each line into words, checks them and either stores
 * an event or records a fault. Faulty lines do not stop the reading, so one pass reports them all,
 * but a single one means no events are returned.
 */
#include "app/window/synthetic_events.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace bt::window {

namespace {

// stod stops at the first character it cannot use, so the whole word must be consumed: "10px" is
// refused. It throws on a word with no number or one out of range, and it accepts "nan" and "inf",
// which isfinite turns away.
bool number(const std::string& word, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(word, &used);
    return used == word.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace

std::optional<std::vector<SyntheticEvent>> parse_synthetic_events(const std::string& text, const std::string& file,
                                                                   std::vector<std::string>& errors) {
  std::vector<SyntheticEvent> events;
  std::istringstream lines(text);
  std::string line;
  // The caller's list may already hold errors, so just those added from here on count against this
  // text.
  std::size_t faults = errors.size();
  for (int n = 1; std::getline(lines, line); ++n) {
    // Comments are cut before the split into words. Blank and comment lines still advance n, so
    // faults name the true line.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fault = [&](const std::string& what) { errors.push_back(file + ":" + std::to_string(n) + ": " + what); };
    SyntheticEvent e;
    // The word count is tested first, because the later conditions read w[0] and w[1] and the code
    // below reads w[2].
    if (w.size() < 3 || w[0] != "at" || !number(w[1], e.at) || e.at < 0) {
      fault("expected 'at <seconds> down|move|up <x> <y>' or 'at <seconds> key <name>'");
      continue;
    }
    const std::string& what = w[2];
    if (what == "key") {
      static const char* const kKeys[] = {"Escape", "Return", "Space", "F1"};
      if (w.size() != 4 || std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return w[3] == k; })) {
        fault("expected 'key Escape', 'key Return', 'key Space' or 'key F1'");
        continue;
      }
      e.kind = SyntheticEvent::Kind::Key;
      e.key = w[3];
    } else if (what == "down" || what == "move" || what == "up") {
      double x = 0, y = 0;
      if (w.size() != 5 || !number(w[3], x) || !number(w[4], y)) {
        fault("expected '" + what + " <x> <y>' with two numbers");
        continue;
      }
      e.kind = what == "down" ? SyntheticEvent::Kind::Down : what == "up" ? SyntheticEvent::Kind::Up : SyntheticEvent::Kind::Move;
      e.point = {static_cast<float>(x), static_cast<float>(y)};
    } else {
      fault("unknown event '" + what + "' (down, move, up or key)");
      continue;
    }
    events.push_back(e);
  }
  if (errors.size() > faults) return std::nullopt;
  // The sort is stable so that a down and an up at the same second keep their written order.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  return events;
}

std::optional<std::vector<SyntheticEvent>> load_synthetic_events(const std::filesystem::path& path,
                                                                  std::vector<std::string>& errors) {
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path.string() + ": cannot read the file");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse_synthetic_events(text.str(), path.string(), errors);
}

}  // namespace bt::window
