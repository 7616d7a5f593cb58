/*
 * Stamps each event, appends it to a list in memory and calls the listeners in the order they were
 * added, before record returns. The queries scan that list from the start, and the formatters turn
 * one entry into a line or a JSON object.
 */
#include "engine/core/trace.h"

#include <cstdio>

namespace bt {

std::string trace_quoted(std::string_view s) {
  return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Trace::record(std::string kind, std::string text, nlohmann::json data) {
  TraceEntry e;
  // Runs first, so the kind, text and data set below replace whatever the clock wrote there.
  if (clock_) clock_(e);
  e.kind = std::move(kind);
  e.text = std::move(text);
  e.data = std::move(data);
  entries_.push_back(std::move(e));
  // By index: a listener may add another, and the entry is read through its index too.
  const std::size_t at = entries_.size() - 1;
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(entries_[at]);
}

std::size_t Trace::add_listener(std::function<void(const TraceEntry&)> fn) {
  // Numbers are not reused, so an old one cannot take off a later listener.
  listeners_.emplace_back(next_listener_, std::move(fn));
  return next_listener_++;
}

void Trace::remove_listener(std::size_t id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool Trace::matches(const TraceEntry& e, std::string_view kind, const std::vector<std::string>& words) {
  if (e.kind != kind) return false;
  for (const auto& w : words)
    if (e.text.find(w) == std::string::npos) return false;
  return true;
}

// The pointers lead into entries_, so they hold only until the next record or clear.
std::vector<const TraceEntry*> Trace::of_kind(std::string_view kind) const {
  std::vector<const TraceEntry*> out;
  for (const auto& e : entries_)
    if (e.kind == kind) out.push_back(&e);
  return out;
}

bool Trace::contains(std::string_view kind, std::string_view part) const { return count(kind, part) > 0; }

int Trace::count(std::string_view kind, std::string_view part) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.kind == kind && (part.empty() || e.text.find(part) != std::string::npos)) ++n;
  return n;
}

std::string Trace::format(const TraceEntry& e) {
  char head[64];
  // Usually 29 characters (8 + 1 + 8 + 2 + 9 + 1); an overlong kind is cut to fit, while the text
  // is appended whole.
  std::snprintf(head, sizeof head, "%8.2f %8.2f  %-9s ", e.game_time, e.real_time, e.kind.c_str());
  return head + e.text;
}

nlohmann::json Trace::to_json(const TraceEntry& e) {
  nlohmann::json j = {{"frame", e.frame}, {"game_time", e.game_time}, {"real_time", e.real_time},
                      {"kind", e.kind}, {"text", e.text}};
  if (!e.data.empty()) j["data"] = e.data;
  return j;
}

}  // namespace bt
