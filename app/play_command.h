#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bt::app {

struct PlayOptions {
  std::optional<int> level;     // scene to start at; default: the menu, or level 1 while it stands in
  std::string input;            // input script; default: the walkthrough of the start scene
  std::string save_dir;         // default: the XDG data directory
  std::uint64_t seed = 1;
  double frame = 1.0 / 60;
  bool json = false;
  std::optional<double> until;  // game seconds
  std::string content_root = BT_CONTENT_DIR;
  // The whole game from a fresh install: walkthroughs/campaign.txt from the launch (unless an
  // input is given), on a fresh save (unless a save folder is given), with a line per level.
  bool campaign = false;
};

// Plays headless and prints the timeline. 0 when the run ends and what its script expects
// holds; 1 when an expectation fails or content is faulty; 2 for unreadable or bad input.
int run_play(const PlayOptions& options);

}  // namespace bt::app
