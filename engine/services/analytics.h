#pragma once
// Analytics: the two kinds of event the game sends, and the sinks that keep them.
//
//  - log_event(name, parameter_name, value): the analytics SDK's event with one string
//    parameter (the Firebase style), e.g. log_event("LevelProgression", "Started", "Level2").
//  - custom_event(name, parameters): the engine's named event with a dictionary of parameters
//    (often none), e.g. custom_event("Agrees To Rate On Store").
//
// Names and texts are passed on exactly as given. Every event is recorded in the trace (kind
// "analytics") and handed to every sink in the order the sinks were added. A world without an
// Analytics system sends nothing: components skip quietly when world().system<Analytics>() is
// null.
//
//   auto& analytics = bt::Analytics::install(world);
//   std::string error;
//   if (!analytics.add_file_sink(save_dir / "analytics.jsonl", error)) report(error);
//   world.system<bt::Analytics>()->log_event("LevelProgression", "Completed", "Level3");

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine_system.h"

namespace bt {

class World;

struct AnalyticsEvent {
  // "sdk": the analytics SDK's event with one string parameter; "engine": the engine's named
  // custom event.
  std::string source;
  std::string name;
  nlohmann::json parameters = nlohmann::json::object();
  // When it was sent.
  std::int64_t frame = 0;
  double game_time = 0;  // seconds
  double real_time = 0;  // seconds

  // One JSON object: {"source", "name", "parameters", "frame", "game_time", "real_time"}.
  nlohmann::json to_json() const;
};

// Where events go. A sink that fails says why; the Analytics system reports the first failure
// of each sink once in the trace and keeps handing it events.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual std::string name() const = 0;
  // False (with a one-line reason) when the event could not be kept.
  virtual bool write(const AnalyticsEvent& event, std::string& error) = 0;
};

// Keeps every event in memory, for tests and tools.
class MemoryAnalyticsSink final : public AnalyticsSink {
 public:
  std::string name() const override { return "memory"; }
  bool write(const AnalyticsEvent& event, std::string&) override;
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

// Appends one JSON object per line to a file and writes each event through at once, so a crash
// loses nothing already sent. The file is created when missing; existing lines are kept. Texts
// that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
class JsonLinesAnalyticsSink final : public AnalyticsSink {
 public:
  // Null, with "file: cannot be opened for appending: reason", when the file cannot be opened.
  // A symbolic link in the file's place is not followed, and anything but a regular file is
  // refused: the log must not write through to another file.
  static std::unique_ptr<JsonLinesAnalyticsSink> open(const std::filesystem::path& file, std::string& error);
  ~JsonLinesAnalyticsSink() override;
  JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
  JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

  std::string name() const override { return path_.string(); }
  bool write(const AnalyticsEvent& event, std::string& error) override;
  const std::filesystem::path& path() const { return path_; }

 private:
  JsonLinesAnalyticsSink(std::filesystem::path path, int fd);
  std::filesystem::path path_;
  int fd_;  // owned
};

class Analytics final : public EngineSystem {
 public:
  explicit Analytics(World& world) : world_(world) {}
  // Adds the system to `world` (or returns the one already there).
  static Analytics& install(World& world);

  // The SDK's event with one string parameter.
  void log_event(std::string_view name, std::string_view parameter_name, std::string_view parameter_value);
  // The engine's named event; `parameters` may be empty.
  void custom_event(std::string_view name, const nlohmann::json::object_t& parameters = {});

  AnalyticsSink& add_sink(std::unique_ptr<AnalyticsSink> sink);
  MemoryAnalyticsSink& add_memory_sink();
  // Opens a JSON-lines file sink; false with a one-line error when the file cannot be opened.
  bool add_file_sink(const std::filesystem::path& file, std::string& error);

  int events_sent() const { return events_sent_; }

 private:
  void send(AnalyticsEvent event, std::string trace_text);

  struct SinkSlot {
    std::unique_ptr<AnalyticsSink> sink;
    bool failure_reported = false;
  };
  World& world_;
  std::vector<SinkSlot> sinks_;
  int events_sent_ = 0;
};

}  // namespace bt
