/*
 * Folds a run's trace entries into one record per level played and prints them as a table with a
 * closing summary. Entries must arrive in the order they happened, because coins_ carries the
 * current balance and open_ the index of the level in play from one entry to the next. A scene
 * entry opens a level; a completed or failed event, the next scene, or finish closes it. Call
 * finish before lines, since a level still open has no end times or outcome.
 */
#include "app/level_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bt::app {

namespace {
constexpr const char* kCoinsKey = "EarnedCoins";
}

void LevelReport::add(const TraceEntry& e, double wall_seconds) {
  const auto& d = e.data;
  if (e.kind == "store" && d.value("key", "") == kCoinsKey && d.contains("value") && d["value"].is_number_integer()) {
    const int value = d["value"].get<int>();
    // Only changes count: going from 100 to 250 earns 150, and from 250 to 200 spends 50. Storing
    // the same value again adds nothing.
    if (value > coins_) earned_ += value - coins_;
    else spent_ += coins_ - value;
    coins_ = value;
    return;
  }
  if (e.kind == "scene" && d.contains("index") && d["index"].is_number_integer()) {
    // Closing comes first, while open_ still points at the old level. One that was already
    // completed or failed is no longer open and keeps its outcome.
    if (open_) close("left", e.real_time, e.game_time, wall_seconds);
    int index = d["index"].get<int>();
    if (index < 1) return;  // the menu is not a level
    Level level;
    level.index = index;
    level.name = d.value("name", "");
    level.start_real = e.real_time;
    level.start_game = e.game_time;
    level.start_wall = wall_seconds;
    level.coins_before = coins_;
    levels_.push_back(level);
    // An index stays valid as levels_ grows.
    open_ = levels_.size() - 1;
    return;
  }
  // "train 2 on the track: Train2", from the level's game manager.
  if (open_ && e.kind == "train" && e.text.starts_with("train ")) {
    // Skips the six characters of "train "; atoi then reads the 2 and stops at the space.
    levels_[*open_].train = std::atoi(e.text.c_str() + 6);
    return;
  }
  if (open_ && e.kind == "analytics" && d.value("name", "") == "LevelProgression" && d.contains("parameters") &&
      d["parameters"].is_object()) {
    const auto& p = d["parameters"];
    // The reward is stored just before the event, in the same frame.
    if (p.contains("Completed")) close("completed", e.real_time, e.game_time, wall_seconds);
    else if (p.contains("Failed")) close("failed", e.real_time, e.game_time, wall_seconds);
  }
}

// Needs an open level: open_ is dereferenced unchecked, and each caller tests it first.
void LevelReport::close(const std::string& outcome, double real_time, double game_time, double wall_seconds) {
  Level& level = levels_[*open_];
  level.outcome = outcome;
  level.end_real = real_time;
  level.end_game = game_time;
  level.end_wall = wall_seconds;
  level.coins_after = coins_;
  open_.reset();
}

void LevelReport::finish(double real_time, double game_time, double wall_seconds) {
  if (open_) close("unfinished", real_time, game_time, wall_seconds);
}

std::vector<std::string> LevelReport::lines() const {
  // Columns line up down the report, so the levels read as a table.
  std::size_t name_width = 0;
  bool trains = false;
  for (const auto& l : levels_) {
    // The 2 makes room for the quotes put around the name below.
    name_width = std::max(name_width, l.name.size() + 2);
    trains |= l.train > 0;
  }
  std::vector<std::string> out;
  int completed = 0, failed = 0;
  for (const auto& l : levels_) {
    double wall = l.end_wall - l.start_wall, simulated = l.end_real - l.start_real;
    char speed[48];
    // A run too short for the wall clock would divide by zero. Otherwise 60 simulated seconds in
    // 0.5 s of wall time give 120×.
    if (wall > 0) std::snprintf(speed, sizeof speed, "%.0f× real time", simulated / wall);
    else std::snprintf(speed, sizeof speed, "too fast to time");
    std::string name = "\"" + l.name + "\"";
    char gained[16];
    std::snprintf(gained, sizeof gained, "(%+d)", l.coins_after - l.coins_before);
    char train[16] = "";
    // The column appears only if some level has a train; the others get eight blanks, as wide as
    // "train 2 ".
    if (trains) std::snprintf(train, sizeof train, l.train > 0 ? "train %d " : "        ", l.train);
    char line[512];
    std::snprintf(line, sizeof line, "level %2d %-*s %s%-10s %6.1f s of game time %5d coins %-6s %s", l.index,
                  static_cast<int>(name_width), name.c_str(), train, l.outcome.c_str(), l.end_game - l.start_game,
                  l.coins_after, gained, speed);
    out.push_back(line);
    // Levels left or unfinished count as played but in neither total.
    completed += l.outcome == "completed";
    failed += l.outcome == "failed";
  }
  if (!levels_.empty()) {
    char line[160];
    std::snprintf(line, sizeof line, "%d %s played: %d completed, %d failed; %d coins earned, %d spent, %d left",
                  static_cast<int>(levels_.size()), levels_.size() == 1 ? "level" : "levels", completed, failed,
                  earned_, spent_, coins_);
    out.push_back(line);
  }
  return out;
}

}  // namespace bt::app
