#include "app/timeline_printer.h"

namespace bt::app {

namespace {
// Names and paths from a script may hold bytes that are not UTF-8; they print as U+FFFD
// rather than ending the run.
std::string json_line(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string text_owner(const TraceEntry& e) {
  if (e.kind != "text") return {};
  if (e.data.contains("object") && e.data["object"].is_string()) return e.data["object"].get<std::string>();
  auto space = e.text.find(' ');
  return e.text.substr(0, space);
}
}  // namespace

void TimelinePrinter::header(const std::string& line) {
  if (json_) {
    out_ << json_line({{"kind", "run"}, {"text", line}}) << "\n";
    return;
  }
  out_ << line << "\n" << "    game     real  (seconds)\n";
}

void TimelinePrinter::emit(const TraceEntry& e) {
  if (json_) out_ << json_line(Trace::to_json(e)) << "\n";
  else out_ << Trace::format(e) << "\n";
}

void TimelinePrinter::add(const TraceEntry& e) {
  if (json_) return emit(e);
  std::string owner = text_owner(e);
  if (!owner.empty()) {
    // A newer text of the same object replaces one that had not settled yet.
    for (auto it = held_.begin(); it != held_.end(); ++it)
      if (text_owner(*it) == owner) {
        held_.erase(it);
        break;
      }
  }
  held_.push_back(e);
}

void TimelinePrinter::tick(double real_time) {
  while (!held_.empty() && real_time - held_.front().real_time >= kSettle) {
    emit(held_.front());
    held_.pop_front();
  }
}

void TimelinePrinter::flush() {
  for (const auto& e : held_) emit(e);
  held_.clear();
  out_.flush();
}

void TimelinePrinter::summary(const std::string& line) {
  flush();
  if (json_) out_ << json_line({{"kind", "summary"}, {"text", line}}) << "\n";
  else out_ << line << "\n";
  out_.flush();
}

}  // namespace bt::app
