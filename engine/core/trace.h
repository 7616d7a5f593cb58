#pragma once
// The record of everything a player or an outside service would notice: panels, texts,
// buttons, sounds, scene loads, stored progress, analytics, ads, web pages. Each entry carries
// the game and real time at which it happened. The command prints it; tests read it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace bt {

struct TraceEntry {
  std::int64_t frame = 0;
  double game_time = 0;
  double real_time = 0;
  std::string kind;  // "panel", "text", "button", "sound", "scene", "store", "analytics", "ad", ...
  std::string text;  // one readable line
  nlohmann::json data = nlohmann::json::object();
};

// A text as a JSON string literal: quoted, escaped, and safe on one trace line even when the
// game passes bytes that are not UTF-8.
std::string trace_quoted(std::string_view s);

class Trace {
 public:
  using Clock = std::function<void(TraceEntry&)>;  // stamps frame and times

  void set_clock(Clock clock) { clock_ = std::move(clock); }
  void record(std::string kind, std::string text, nlohmann::json data = nlohmann::json::object());
  const std::vector<TraceEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

  // Called for every new entry (the command prints as the run goes). The number given back
  // takes the listener off again, for one that does not live as long as the trace.
  std::size_t add_listener(std::function<void(const TraceEntry&)> fn);
  void remove_listener(std::size_t id);

  // Queries for tests.
  std::vector<const TraceEntry*> of_kind(std::string_view kind) const;
  bool contains(std::string_view kind, std::string_view text_part) const;
  int count(std::string_view kind, std::string_view text_part = {}) const;
  // Of that kind, with every word somewhere in its text: quotes in the timeline need no escaping.
  static bool matches(const TraceEntry& e, std::string_view kind, const std::vector<std::string>& words);

  // "   12.34    12.90  panel     LevelCompletePanel opened": game time, real time, kind, text.
  static std::string format(const TraceEntry& e);
  static nlohmann::json to_json(const TraceEntry& e);

 private:
  Clock clock_;
  std::vector<TraceEntry> entries_;
  std::vector<std::pair<std::size_t, std::function<void(const TraceEntry&)>>> listeners_;
  std::size_t next_listener_ = 0;
};

}  // namespace bt
