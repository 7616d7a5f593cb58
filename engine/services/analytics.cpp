#include "engine/services/analytics.h"

#include <cerrno>
#include <cstring>

#include "engine/core/world.h"

namespace bt {

namespace {
// A text as a JSON string literal: quoted, escaped, and safe on one trace line even when the
// game passes bytes that are not UTF-8.
std::string in_quotes(std::string_view s) {
  return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

nlohmann::json AnalyticsEvent::to_json() const {
  return {{"source", source}, {"name", name}, {"parameters", parameters},
          {"frame", frame}, {"game_time", game_time}, {"real_time", real_time}};
}

bool MemoryAnalyticsSink::write(const AnalyticsEvent& event, std::string&) {
  events_.push_back(event);
  return true;
}

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path path, std::ofstream out)
    : path_(std::move(path)), out_(std::move(out)) {}

std::unique_ptr<JsonLinesAnalyticsSink> JsonLinesAnalyticsSink::open(const std::filesystem::path& file,
                                                                     std::string& error) {
  errno = 0;
  std::ofstream out(file, std::ios::out | std::ios::app | std::ios::binary);
  if (!out) {
    error = file.string() + ": cannot be opened for appending: " + (errno ? std::strerror(errno) : "unknown reason");
    return nullptr;
  }
  return std::unique_ptr<JsonLinesAnalyticsSink>(new JsonLinesAnalyticsSink(file, std::move(out)));
}

bool JsonLinesAnalyticsSink::write(const AnalyticsEvent& event, std::string& error) {
  out_ << event.to_json().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out_.flush();
  if (!out_) {
    error = path_.string() + ": cannot be written";
    out_.clear();  // try again with the next event; the disk may have room by then
    return false;
  }
  return true;
}

Analytics& Analytics::install(World& world) {
  if (Analytics* existing = world.system<Analytics>()) return *existing;
  return world.add_system(std::make_unique<Analytics>(world));
}

void Analytics::log_event(std::string_view name, std::string_view parameter_name, std::string_view parameter_value) {
  AnalyticsEvent e;
  e.source = "sdk";
  e.name = name;
  e.parameters[std::string(parameter_name)] = std::string(parameter_value);
  send(std::move(e), "event " + in_quotes(name) + " " + in_quotes(parameter_name) + " = " + in_quotes(parameter_value));
}

void Analytics::custom_event(std::string_view name, const nlohmann::json::object_t& parameters) {
  AnalyticsEvent e;
  e.source = "engine";
  e.name = name;
  e.parameters = parameters;
  std::string text = "custom event " + in_quotes(name);
  if (!parameters.empty()) text += " " + e.parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  send(std::move(e), std::move(text));
}

AnalyticsSink& Analytics::add_sink(std::unique_ptr<AnalyticsSink> sink) {
  sinks_.push_back({std::move(sink), false});
  return *sinks_.back().sink;
}

MemoryAnalyticsSink& Analytics::add_memory_sink() {
  return static_cast<MemoryAnalyticsSink&>(add_sink(std::make_unique<MemoryAnalyticsSink>()));
}

bool Analytics::add_file_sink(const std::filesystem::path& file, std::string& error) {
  auto sink = JsonLinesAnalyticsSink::open(file, error);
  if (!sink) return false;
  add_sink(std::move(sink));
  return true;
}

void Analytics::send(AnalyticsEvent event, std::string trace_text) {
  const Time& t = world_.time();
  event.frame = t.frame_count;
  event.game_time = t.time;
  event.real_time = t.real_time;
  ++events_sent_;
  world_.trace().record("analytics", std::move(trace_text),
                        {{"source", event.source}, {"name", event.name}, {"parameters", event.parameters}});
  for (SinkSlot& slot : sinks_) {
    std::string error;
    if (slot.sink->write(event, error) || slot.failure_reported) continue;
    slot.failure_reported = true;
    world_.trace().record("analytics", "sink " + slot.sink->name() + " failed: " + error,
                          {{"sink", slot.sink->name()}, {"error", error}});
  }
}

}  // namespace bt
