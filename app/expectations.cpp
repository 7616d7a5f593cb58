/*
 * Judges the expectations of an input script in three steps that belong in order.
 * check_expectation_forms needs no world and reports malformed expectations; capture_baseline
 * notes the stored numbers at the start of a run; check_expectation compares each expectation with
 * the world at the end. The last one indexes the words without counting them, so the forms must
 * have the right word counts by then. Both checks split store values with the same helpers, so
 * they agree on what counts as a comparison.
 */
#include "app/expectations.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/core/content_file.h"
#include "engine/core/world.h"
#include "engine/ui/panel_animation.h"

namespace bt::app {

namespace {
std::string joined(const std::vector<std::string>& words, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < words.size(); ++i) s += (i > from ? " " : "") + words[i];
  return s;
}

// The world's own lookup wins. Otherwise the first object whose name or path matches is taken, and
// the scan passes over objects awaiting destruction.
SceneObject* find_any(World& world, const std::string& name) {
  if (SceneObject* o = world.find(name)) return o;
  for (const auto& o : world.objects())
    if (!o->destroy_pending() && (o->name() == name || o->path() == name)) return o.get();
  return nullptr;
}

// Looks at the characters only and converts nothing; stored_text uses it to choose how the stored
// value is read.
bool numeric(const std::string& s) { return !s.empty() && s.find_first_not_of("-0123456789.e") == std::string::npos; }

// The number after "+" or ">=" in a store expectation, when it is one a double holds.
std::optional<double> expected_number(std::string_view s) {
  // from_chars takes no leading plus, so the "+1" of ">=+1" is refused. "1e999" is out of range,
  // and "inf" would parse but isn't finite.
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "+N" (grew by N) or ">=N" (at least N): the operator and the text of N; none for a plain value.
std::optional<std::pair<std::string_view, std::string_view>> store_comparison(const std::string& value) {
  // The returned views point into value, so the caller's string must outlive them. The size tests
  // leave a bare "+" or ">=" as plain text, while ">=5" splits into ">=" and "5".
  std::string_view v = value;
  if (v.size() > 1 && v[0] == '+') return std::pair{v.substr(0, 1), v.substr(1)};
  if (v.size() > 2 && v.starts_with(">=")) return std::pair{v.substr(0, 2), v.substr(2)};
  return std::nullopt;
}

// The stream's default of six significant digits hides float rounding: a value that is 0.1 only to
// float precision still prints as "0.1".
std::string number_text(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// An int key reads as a float too, so one read serves both kinds of number.
double stored_number(World& world, const std::string& key) { return world.store().get_float(key, 0); }

// Gives the stored value as text: "250" reads it as an int, "0.5" as a float, "Gold" as a string.
// The caller compares text, so a number must be written the way it prints here, "0.5" and not
// "0.50".
std::string stored_text(World& world, const std::string& key, const std::string& like) {
  // Compare in the type the expected value is written in.
  KeyValueStore& store = world.store();
  if (like.find_first_not_of("-0123456789") == std::string::npos) return std::to_string(store.get_int(key));
  if (numeric(like)) return number_text(store.get_float(key));
  return store.get_string(key);
}
}  // namespace

std::vector<std::string> check_expectation_forms(const std::vector<InputExpectation>& expectations) {
  std::vector<std::string> faults;
  for (const auto& e : expectations) {
    std::size_t n = e.words.size();
    // The word count is tested before any word is indexed, so a short list is refused without
    // being read past its end.
    bool ok = (e.kind == "panel" && n == 2 && (e.words[1] == "open" || e.words[1] == "closed")) ||
              ((e.kind == "active" || e.kind == "inactive") && n == 1) || (e.kind == "store" && n == 2) ||
              (e.kind == "scene" && n == 1 && e.words[0].find_first_not_of("0123456789") == std::string::npos) ||
              (e.kind == "trace" && n >= 2);
    // "+e" has the right word count but no number after its operator, so it gets a message of its
    // own. A plain value such as "Gold" needs no number.
    if (ok && e.kind == "store")
      if (auto cmp = store_comparison(e.words[1]); cmp && !expected_number(cmp->second)) {
        faults.push_back(e.place + ": expect store: '" + quoted_excerpt(cmp->first) + "' needs a number, got '" +
                         quoted_excerpt(cmp->second) + "'");
        continue;
      }
    if (!ok)
      faults.push_back(e.place + ": expect " + e.kind +
                       ": expected one of: panel <object> open|closed, active <object>, inactive <object>, "
                       "store <key> <value>, scene <index>, trace <kind> <text>");
  }
  return faults;
}

StoreBaseline capture_baseline(World& world, const std::vector<InputExpectation>& expectations) {
  // Every two-word store expectation is noted, whatever its form; only the key matters here. A key
  // not yet stored counts as 0.
  StoreBaseline b;
  for (const auto& e : expectations)
    if (e.kind == "store" && e.words.size() == 2) b[e.words[0]] = stored_number(world, e.words[0]);
  return b;
}

std::optional<std::string> check_expectation(World& world, const InputExpectation& e, const StoreBaseline& baseline) {
  const auto& w = e.words;
  if (e.kind == "panel") {
    SceneObject* o = find_any(world, w[0]);
    bool open = o && o->active_in_hierarchy();
    // The animation is asked only when the object is active. A missing or inactive panel is not
    // open, whatever its animation says.
    if (open && o)
      if (auto* p = o->get_component<PanelAnimation>()) open = p->is_open();
    if (open == (w[1] == "open")) return std::nullopt;
    return "panel " + w[0] + " is " + (open ? "open" : "not open");
  }
  if (e.kind == "active" || e.kind == "inactive") {
    SceneObject* o = find_any(world, w[0]);
    bool active = o && o->active_in_hierarchy();
    // A missing object counts as not active, so it satisfies "inactive" and fails "active".
    if (active == (e.kind == "active")) return std::nullopt;
    return w[0] + (active ? " is active" : " is not active");
  }
  // cmp stays empty for other kinds and for plain store values, which are compared as text further
  // down.
  auto cmp = e.kind == "store" ? store_comparison(w[1]) : std::nullopt;
  auto wanted = cmp ? expected_number(cmp->second) : std::nullopt;
  // Returning here keeps the dereferences of wanted below from meeting an empty optional when the
  // forms were not checked first.
  if (cmp && !wanted) return "'" + w[1] + "' is not a number";
  if (cmp && cmp->first == "+") {
    auto it = baseline.find(w[0]);
    // With 100 stored at the start and 200 now, "+100" holds because 200 - 100 is exactly 100. A
    // key without a baseline starts from 0.
    double start = it == baseline.end() ? 0 : it->second, now = stored_number(world, w[0]);
    if (now - start == *wanted) return std::nullopt;
    return "\"" + w[0] + "\" grew by " + number_text(now - start) + ", not " + std::string(cmp->second);
  }
  if (cmp) {
    double now = stored_number(world, w[0]);
    if (now >= *wanted) return std::nullopt;
    return "\"" + w[0] + "\" is " + number_text(now) + ", below " + std::string(cmp->second);
  }
  if (e.kind == "store") {
    std::string got = stored_text(world, w[0], w[1]);
    if (got == w[1]) return std::nullopt;
    return "\"" + w[0] + "\" is " + got + ", not " + w[1];
  }
  if (e.kind == "scene") {
    // The right index is not enough while another scene load is pending.
    if (std::to_string(world.loaded_scene_index()) == w[0] && !world.scene_load_pending()) return std::nullopt;
    return "scene " + std::to_string(world.loaded_scene_index()) + " is loaded, not " + w[0];
  }
  if (e.kind == "trace") {
    // The first word is the entry's kind and the rest must match within one entry; a single
    // matching entry is enough.
    const std::vector<std::string> words(w.begin() + 1, w.end());
    for (const TraceEntry* t : world.trace().of_kind(w[0]))
      if (Trace::matches(*t, w[0], words)) return std::nullopt;
    return "no " + w[0] + " entry with " + joined(w, 1);
  }
  return "unknown expectation " + e.kind;
}

}  // namespace bt::app
