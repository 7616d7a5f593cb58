#pragma once
// Prints the trace as a player would read it: one line per effect with its game time, or, with
// --json, one JSON object per line.
//
// Readable output shows a text only once it has settled: a text replaced within a second
// (a speed read-out while the train moves, a message typing itself out letter by letter) is
// left out in favour of the later one. So the printer holds lines back for a second of
// the run's clock, which keeps them in order.

#include <deque>
#include <ostream>
#include <string>

#include "engine/core/trace.h"

namespace bt::app {

class TimelinePrinter {
 public:
  static constexpr double kSettle = 1.0;  // seconds of the run's clock

  TimelinePrinter(std::ostream& out, bool json) : out_(out), json_(json) {}
  void header(const std::string& line);
  void add(const TraceEntry& e);
  // Prints what is older than the settling time at `real_time`.
  void tick(double real_time);
  void flush();
  void summary(const std::string& line);

 private:
  void emit(const TraceEntry& e);
  std::ostream& out_;
  bool json_;
  std::deque<TraceEntry> held_;
};

}  // namespace bt::app
