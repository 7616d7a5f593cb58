#pragma once
// What a session made of each level it played, from the timeline: whether it was completed or
// failed, the game time it took, the coins after it, and how fast the level ran. A level's
// span is from its load to its outcome (or to the next load, or the end of the run).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/trace.h"

namespace bt::app {

class LevelReport {
 public:
  explicit LevelReport(int coins_at_start) : coins_(coins_at_start) {}

  // Each trace entry in order, with the wall-clock seconds of the run when it was recorded.
  void add(const TraceEntry& e, double wall_seconds);
  // The run ended at these clocks: a level still being played is reported as unfinished.
  void finish(double real_time, double game_time, double wall_seconds);

  // One line per level played, in order, in columns:
  //   level  1 "Level 1"  completed    83.4 s of game time   100 coins (+100) 312× real time
  // with the player's train after the name ("train 2") once any level has put one on the track,
  // and a last line of totals: "4 levels played: 3 completed, 1 failed; 300 coins earned,
  // 200 spent, 100 left" (coins spent anywhere, on trains in the menu say).
  std::vector<std::string> lines() const;

 private:
  struct Level {
    int index = 0;
    std::string name;
    std::string outcome;  // "completed", "failed", "left" or "unfinished"
    double start_real = 0, start_game = 0, start_wall = 0;
    double end_real = 0, end_game = 0, end_wall = 0;
    int coins_before = 0, coins_after = 0;
    int train = 0;  // the player's train on its track; 0 for none
  };
  void close(const std::string& outcome, double real_time, double game_time, double wall_seconds);

  std::vector<Level> levels_;
  std::optional<std::size_t> open_;  // the level being played
  int coins_ = 0;
  int earned_ = 0, spent_ = 0;  // rises and falls of the balance during the session
};

}  // namespace bt::app
