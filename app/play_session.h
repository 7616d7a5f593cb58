#pragma once
// One run of the game as the command plays it: the input script checked and queued, the save
// opened, the World booted at its start scene, the timeline printed as it goes, and the rule
// for when the run ends. `play` steps it headless as fast as it goes; `window` steps it in
// real time and draws it, so both print the same timeline for the same script and seed.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/expectations.h"
#include "app/level_report.h"
#include "app/play_command.h"
#include "app/timeline_printer.h"
#include "engine/input/input_script.h"

namespace bt {
class Runtime;
class World;
class SqliteStore;
}  // namespace bt

namespace bt::app {

class PlaySession {
 public:
  // Without an input file, `walkthrough_by_default` plays the start scene's walkthrough (as
  // `play` does), otherwise no script at all (a window for the player). Null when the run
  // cannot start; `status` then holds the command's exit status (1 faulty content, 2 bad
  // input) and the reason has been printed to stderr.
  static std::unique_ptr<PlaySession> open(const PlayOptions& options, const std::string& command,
                                           bool walkthrough_by_default, int& status);
  ~PlaySession();

  World& world();
  bool has_script() const { return script_.has_value(); }

  // Runs one frame and prints what settled. Returns true once the run has ended (see ended());
  // further calls run more frames but print nothing, so a window can stay open afterwards.
  bool step(float frame_seconds);
  bool ended() const { return ended_; }
  // The exit status of the ended run: 0, or 1 when an expectation failed or content broke.
  int status() const { return status_; }
  // Ends the run now (the window was closed, or its own time limit passed) and prints the
  // summary, once.
  void finish(const std::string& ending);

 private:
  PlaySession() = default;
  void end(const std::string& ending);
  void report_failed_expectations();  // one line each on stderr; the status turns 1
  void report_waiting_section();      // a section whose scene or line never came fails the run

  PlayOptions options_;
  std::optional<InputScript> script_;
  std::unique_ptr<SqliteStore> store_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<TimelinePrinter> printer_;
  std::unique_ptr<LevelReport> level_report_;  // with --campaign
  std::filesystem::path fresh_save_;           // a campaign's own save, removed at the end
  StoreBaseline baseline_;
  std::chrono::steady_clock::time_point wall_start_;
  double limit_ = 0;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace bt::app
