/*
 * Turns analytics calls into events and hands each one to a list of sinks, which keep them in
 * memory or append them to a file as one JSON object per line. The two logging calls only fill in
 * source, name and parameters; both end in send(), which stamps the current frame and times,
 * records the event in the world's trace and then offers it to every sink in the order they were
 * added. A sink that fails affects neither the trace nor the other sinks.
 */
#include "engine/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace bt {

nlohmann::json AnalyticsEvent::to_json() const {
  return {{"source", source}, {"name", name}, {"parameters", parameters},
          {"frame", frame}, {"game_time", game_time}, {"real_time", real_time}};
}

bool MemoryAnalyticsSink::write(const AnalyticsEvent& event, std::string&) {
  events_.push_back(event);
  return true;
}

// Takes ownership of the descriptor, which the destructor closes. open() passes on only one it has
// found to be a regular file.
JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path path, int fd)
    : path_(std::move(path)), fd_(fd) {}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() { ::close(fd_); }

std::unique_ptr<JsonLinesAnalyticsSink> JsonLinesAnalyticsSink::open(const std::filesystem::path& file,
                                                                     std::string& error) {
  auto refuse = [&](const char* reason) {
    error = file.string() + ": cannot be opened for appending: " + reason;
    return nullptr;
  };
  // O_NONBLOCK so that a FIFO in the file's place cannot hold the game up at opening.
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    // Saved first because the lstat below may overwrite errno.
    int reason = errno;
    struct stat found {};
    // lstat looks at the link itself. O_NOFOLLOW makes opening a link fail, and this turns the
    // bare system error into a clear reason.
    if (::lstat(file.c_str(), &found) == 0) {
      if (S_ISLNK(found.st_mode)) return refuse("it is a symbolic link");
      if (!S_ISREG(found.st_mode)) return refuse("it is not a regular file");
    }
    return refuse(std::strerror(reason));
  }
  struct stat info {};
  // A successful open is not enough: a FIFO that has a reader, or a device, opens as well.
  // Checking the descriptor rather than the path examines the very file that will be written.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse("it is not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<JsonLinesAnalyticsSink>(new JsonLinesAnalyticsSink(file, fd));
}

bool JsonLinesAnalyticsSink::write(const AnalyticsEvent& event, std::string& error) {
  // Invalid UTF-8 is replaced, since dump() would otherwise throw on it.
  std::string line = event.to_json().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    // write() may accept only part of the line, so the loop continues with the remainder and
    // repeats a call interrupted by a signal.
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The next event tries again; the disk may have room by then.
      error = path_.string() + ": cannot be written" + (n < 0 ? std::string(": ") + std::strerror(errno) : "");
      return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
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
  send(std::move(e), "event " + trace_quoted(name) + " " + trace_quoted(parameter_name) + " = " + trace_quoted(parameter_value));
}

void Analytics::custom_event(std::string_view name, const nlohmann::json::object_t& parameters) {
  AnalyticsEvent e;
  e.source = "engine";
  e.name = name;
  e.parameters = parameters;
  std::string text = "custom event " + trace_quoted(name);
  if (!parameters.empty()) text += " " + e.parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  send(std::move(e), std::move(text));
}

AnalyticsSink& Analytics::add_sink(std::unique_ptr<AnalyticsSink> sink) {
  sinks_.push_back({std::move(sink), false});
  // The reference is to the sink, not to its slot, so it stays valid when the list grows.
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
    // Only a sink's first failure is traced, so a full disk does not add a line per event. The
    // write comes first in the condition, so later events are still offered to it.
    if (slot.sink->write(event, error) || slot.failure_reported) continue;
    slot.failure_reported = true;
    world_.trace().record("analytics", "sink " + slot.sink->name() + " failed: " + error,
                          {{"sink", slot.sink->name()}, {"error", error}});
  }
}

}  // namespace bt
