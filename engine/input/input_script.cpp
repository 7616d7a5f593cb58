/*
 * Turns scripted input, written either as plain lines or as JSON, into one InputScript of timed
 * events, section markers, expectations and play statements. Both forms build their actions with
 * the InputAction factories and pass them to InputAction::check, which also rewrites key and axis
 * names to their canonical spelling, so the same limits hold for both. An event stores the index
 * of the section it counts from, with -1 standing for the time before the first marker. Faults are
 * collected with their place while reading goes on, and a single new one makes parse_input_script
 * return nothing. parse_input_script leaves play statements listed; load_input_script then reads
 * the played files and splices their events and sections in.
 */
#include "engine/input/input_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"
#include "engine/input/keys.h"

namespace bt {

using json = nlohmann::json;

// ---- Actions ------------------------------------------------------------------------------

InputAction InputAction::press(std::string button) {
  // The factories fill just the fields their kind uses and validate nothing; a bad name or number
  // is found when check() runs.
  InputAction a;
  a.kind = InputActionKind::Press;
  a.name = std::move(button);
  return a;
}
// for_seconds of 0 means one frame; check() refuses a negative one.
InputAction InputAction::key(std::string key, double for_seconds) {
  InputAction a;
  a.kind = InputActionKind::Key;
  a.name = std::move(key);
  a.hold_for = for_seconds;
  return a;
}
// A negative for_seconds holds the axis until it is released, and check() accepts -1 as the one
// negative value. 0 is refused, unlike for a key.
InputAction InputAction::hold(std::string axis, float value, double for_seconds) {
  InputAction a;
  a.kind = InputActionKind::Hold;
  a.name = std::move(axis);
  a.value = value;
  a.hold_for = for_seconds;
  return a;
}
// The name may be a key or an axis. Which one it is gets settled in check(), where keys are tried
// first.
InputAction InputAction::release(std::string key_or_axis) {
  InputAction a;
  a.kind = InputActionKind::Release;
  a.name = std::move(key_or_axis);
  return a;
}
InputAction InputAction::slide(std::string slider, float value) {
  InputAction a;
  a.kind = InputActionKind::Slide;
  a.name = std::move(slider);
  a.value = value;
  return a;
}
InputAction InputAction::tap(Vec2 screen_point) {
  InputAction a;
  a.kind = InputActionKind::Tap;
  a.point = screen_point;
  return a;
}
InputAction InputAction::tap_object(std::string path) {
  InputAction a;
  a.kind = InputActionKind::TapObject;
  a.name = std::move(path);
  return a;
}
// The direction may have any length except zero; it is stored as given, not normalised.
InputAction InputAction::tap_ray(Vec3 origin, Vec3 direction) {
  InputAction a;
  a.kind = InputActionKind::TapRay;
  a.origin = origin;
  a.direction = direction;
  return a;
}
InputAction InputAction::pointer(Vec2 screen_point) {
  InputAction a;
  a.kind = InputActionKind::Pointer;
  a.point = screen_point;
  return a;
}
InputAction InputAction::mouse(int button, double for_seconds) {
  InputAction a;
  a.kind = InputActionKind::Mouse;
  a.mouse_button = button;
  a.hold_for = for_seconds;
  return a;
}
// Shares the point field with tap and pointer, but here check() limits x and y to the range -1 to
// 1 instead of asking for 0 or more.
InputAction InputAction::stick(Vec2 deflection, double for_seconds) {
  InputAction a;
  a.kind = InputActionKind::Stick;
  a.point = deflection;
  a.hold_for = for_seconds;
  return a;
}
InputAction InputAction::scroll(float amount) {
  InputAction a;
  a.kind = InputActionKind::Scroll;
  a.value = amount;
  return a;
}

namespace {

// %g gives six significant digits and drops trailing zeros. That hides the noise of a float
// widened to double: 0.1f is about 0.100000001 as a double and prints as 0.1. Larger numbers are
// rounded, so 1234567 prints as 1.23457e+06.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Quotes a word that split_words would otherwise break up, cut short or lose: one with a space, a
// tab or a '#', and the empty word, which would vanish from the line without its quotes.
std::string word(const std::string& s) {
  if (!s.empty() && s.find_first_of(" \t#\"") == std::string::npos) return s;
  return "\"" + s + "\"";
}

bool finite(double v) { return std::isfinite(v); }

// Returns the complaint, or an empty string when the time is acceptable, the same convention as
// InputAction::check. may_last is true for actions that can stay on until released.
std::string check_hold_for(double s, bool may_last) {
  // Keys and mouse buttons: 0 is one frame. Axes and the stick: below 0 is until released.
  if (!finite(s)) return "'for' needs a number of seconds";
  // With may_last, -1 passes while 0 and -0.5 are refused. Without it, 0 passes and everything
  // below 0 is refused.
  if (may_last ? (s < 0 && s != -1) || s == 0 : s < 0) return "'for' needs seconds above 0, got " + number(s);
  return {};
}

}  // namespace

// Empty means the action is sound. For Key, Hold and Release this also replaces name with its
// canonical form, so it has to run before other code compares or prints the name. Both script
// forms call it as their last step on an action.
std::string InputAction::check() {
  switch (kind) {
    case InputActionKind::Press:
      if (name.empty()) return "'press' needs a button name";
      return {};
    case InputActionKind::Slide:
      if (name.empty()) return "'slide' needs a slider name";
      if (!finite(value)) return "'slide' needs a value";
      return {};
    case InputActionKind::TapObject:
      if (name.empty()) return "'tap object' needs an object path";
      return {};
    case InputActionKind::Key: {
      auto k = canonical_key(name);
      if (!k) return "unknown key '" + name + "'";
      // The name is rewritten before the time is checked, so it is canonical even when the time is
      // then refused.
      name = *k;
      return check_hold_for(hold_for, false);
    }
    case InputActionKind::Hold: {
      auto a = canonical_axis(name);
      if (!a) return "unknown axis '" + name + "' (Horizontal, Vertical, \"Mouse ScrollWheel\")";
      name = *a;
      // Must come before the range test: a NaN compares false with both -1 and 1 and would slip
      // through it.
      if (!finite(value)) return "'hold' needs a value";
      // The limit holds for bounded axes; another axis may take a larger finite value, such as 3.
      if (axis_is_bounded(name) && (value < -1 || value > 1))
        return "axis " + name + " takes values from -1 to 1, got " + number(value);
      return check_hold_for(hold_for, true);
    }
    case InputActionKind::Release: {
      // Keys win over axes: a name that both tables knew would be released as a key.
      if (auto k = canonical_key(name)) name = *k;
      else if (auto a = canonical_axis(name)) name = *a;
      else return "unknown key or axis '" + name + "'";
      return {};
    }
    case InputActionKind::Tap:
    case InputActionKind::Pointer:
      // Just the lower edge is checked, as the screen size is not known here; a point beyond the
      // right or top edge passes.
      if (!finite(point.x) || !finite(point.y) || point.x < 0 || point.y < 0)
        return "a screen point needs x and y of 0 or more, got (" + number(point.x) + ", " + number(point.y) + ")";
      return {};
    case InputActionKind::TapRay:
      for (int i = 0; i < 3; ++i)
        if (!finite(origin[i]) || !finite(direction[i])) return "a ray needs six numbers";
      // A zero direction points nowhere, so no ray can follow it. The length is otherwise free,
      // and (0, 0, 5) is as good as (0, 0, 1).
      if (direction.sqr_magnitude() == 0) return "a ray needs a direction that is not zero";
      return {};
    case InputActionKind::Mouse:
      if (mouse_button < 0 || mouse_button > 2) return "mouse buttons are 0 (left), 1 (right) and 2 (middle)";
      return check_hold_for(hold_for, false);
    case InputActionKind::Stick:
      if (!finite(point.x) || !finite(point.y) || std::fabs(point.x) > 1 || std::fabs(point.y) > 1)
        return "the stick takes x and y from -1 to 1, got (" + number(point.x) + ", " + number(point.y) + ")";
      return check_hold_for(hold_for, true);
    case InputActionKind::Scroll:
      if (!finite(value)) return "'scroll' needs a value";
      return {};
  }
  // Reached when kind holds a value outside the cases above, since each case returns.
  return "unknown action";
}

// Writes the action in the words of the line form, without the 'at' part. A Hold of Horizontal at
// 1 for half a second gives: hold Horizontal 1 for 0.5.
std::string InputAction::line() const {
  // The callers pass hold_for > 0, so a one-frame key (0) and an axis held until released (-1)
  // both print without 'for', a part the parser would refuse with those numbers.
  auto for_part = [&](bool shown) { return shown ? " for " + number(hold_for) : std::string(); };
  switch (kind) {
    case InputActionKind::Press: return "press " + word(name);
    case InputActionKind::Key: return "key " + name + for_part(hold_for > 0);
    case InputActionKind::Hold: return "hold " + word(name) + " " + number(value) + for_part(hold_for > 0);
    case InputActionKind::Release: return "release " + word(name);
    case InputActionKind::Slide: return "slide " + word(name) + " " + number(value);
    case InputActionKind::Tap: return "tap " + number(point.x) + " " + number(point.y);
    case InputActionKind::TapObject: return "tap object " + word(name);
    case InputActionKind::TapRay:
      return "tap ray " + number(origin.x) + " " + number(origin.y) + " " + number(origin.z) + " " +
             number(direction.x) + " " + number(direction.y) + " " + number(direction.z);
    case InputActionKind::Pointer: return "pointer " + number(point.x) + " " + number(point.y);
    case InputActionKind::Mouse: return "mouse " + std::to_string(mouse_button) + for_part(hold_for > 0);
    case InputActionKind::Stick: return "stick " + number(point.x) + " " + number(point.y) + for_part(hold_for > 0);
    case InputActionKind::Scroll: return "scroll " + number(value);
  }
  return "?";
}

// ---- Sections -----------------------------------------------------------------------------

InputSection InputSection::after_trace(std::string kind, std::vector<std::string> words, std::string place) {
  // A trace section has no build index, so scene is set to -1; the line parser accepts scene
  // indexes of 0 and up.
  InputSection s;
  s.scene = -1;
  s.place = std::move(place);
  s.trace_kind = std::move(kind);
  s.trace_words = std::move(words);
  return s;
}

// Gives back the marker in line form, for example: after trace zone SlowZone entered. Each word is
// quoted separately, so a word with a space stays one word.
std::string InputSection::line() const {
  if (!waits_for_trace()) return "after scene " + std::to_string(scene);
  std::string out = "after trace " + word(trace_kind);
  for (const auto& w : trace_words) out += " " + word(w);
  return out;
}

// ---- Line form ----------------------------------------------------------------------------

namespace {

const char* const kActions = "press, key, hold, release, slide, tap, pointer, mouse, stick or scroll";

// Splits a line into words; "quoted words" keep their spaces; '#' outside quotes ends it.
bool split_words(std::string_view line, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A carriage return counts as a blank, so files with Windows line ends, which are cut at the
    // newline alone, leave no stray character on their last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached at the start of a word. The unquoted loop below stops at '#' too, so in 'press
    // Fire#note' the word is Fire and the rest is dropped.
    if (c == '#') break;
    std::string w;
    // Quotes count just at the start of a word. There is no escape character: the next quote
    // closes the word, and whatever follows it directly begins a new one.
    if (c == '"') {
      auto end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        // Words read before the open quote stay in out, so a caller must not use them after a
        // false result.
        error = "a quote is not closed";
        return false;
      }
      w = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') w += line[i++];
    }
    // A pair of quotes with nothing between them gets here as an empty word, which still counts as
    // a word.
    out.push_back(std::move(w));
  }
  return true;
}

// The whole string has to be a number: '1.5' gives 1.5, while '1.5x' and the empty string give
// nothing. std::from_chars ignores the locale, so the decimal point is a '.' on every machine.
std::optional<double> parse_number(const std::string& s) {
  double v = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
  if (b != e && *b == '+') ++b;
  // This also reads 'inf' and 'nan' without an error, which is why the result is tested for being
  // finite below.
  auto [p, ec] = std::from_chars(b, e, v);
  // Values are kept as floats: a number beyond their range is refused, not made infinite.
  if (ec != std::errc() || p != e || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
    return std::nullopt;
  return v;
}

// Reads the words of one statement; each method either gives what it read or sets `error`.
class Words {
 public:
  // Takes the words without the leading 'at', which parse_lines has already used up.
  explicit Words(std::vector<std::string> w) : words_(std::move(w)) {}
  bool done() const { return i_ >= words_.size(); }
  // Needs a word to be left; call done() first, as there is no bounds check here.
  const std::string& peek() const { return words_[i_]; }
  // Takes the next word as it stands. The argument is the phrase for the message when none is
  // left, so name("a button name") reports 'needs a button name'.
  std::optional<std::string> name(const char* what) {
    if (done()) return fail(std::string("needs ") + what), std::nullopt;
    return words_[i_++];
  }
  // A word that is not a number is reported but not consumed; the position moves on success alone.
  std::optional<double> num(const char* what) {
    if (done()) return fail(std::string("needs ") + what), std::nullopt;
    auto v = parse_number(words_[i_]);
    if (!v) return fail(std::string("needs ") + what + ", got '" + words_[i_] + "'"), std::nullopt;
    ++i_;
    return v;
  }
  // An axis name, which may be written unquoted as two words ("Mouse ScrollWheel").
  std::optional<std::string> axis_or_key(const char* what) {
    if (done()) return fail(std::string("needs ") + what), std::nullopt;
    // Joins two words just when the first alone is no axis or key and the pair is an axis. 'hold
    // Mouse ScrollWheel 1' gives the name 'Mouse ScrollWheel' and leaves 1 as the value.
    if (i_ + 1 < words_.size() && !canonical_axis(words_[i_]) && !canonical_key(words_[i_]) &&
        canonical_axis(words_[i_] + " " + words_[i_ + 1])) {
      i_ += 2;
      return words_[i_ - 2] + " " + words_[i_ - 1];
    }
    // A word on its own is handed on even when it is unknown; check() refuses it later with a
    // message that names it.
    return words_[i_++];
  }
  // An optional "for <seconds>".
  bool optional_for(double& out) {
    // Without 'for' the output is left alone, so hold_for keeps what the factory gave it. Callers
    // pass the action's field directly for that reason.
    if (done() || peek() != "for") return true;
    ++i_;
    auto v = num("seconds after 'for'");
    if (!v) return false;
    // Stricter than check(): 'key space for 0' is refused here, although 0 is valid for a key when
    // 'for' is left out.
    if (*v <= 0) return fail("needs seconds above 0 after 'for', got " + number(*v)), false;
    out = *v;
    return true;
  }
  // Catches words left over after a complete action. With 'press Big Button' the action is already
  // complete at Big, so Button is reported with the hint to quote the name.
  bool finish() {
    if (done()) return true;
    fail("unexpected '" + words_[i_] + "' (quote a name with spaces)");
    return false;
  }
  void fail(std::string why) {
    // The first message is kept, because it names the place where reading went wrong.
    if (error.empty()) error = std::move(why);
  }
  std::string error;

 private:
  std::vector<std::string> words_;
  std::size_t i_ = 0;
};

// Reads one action from its verb to the end of the statement. The caller must make sure a word is
// left, since the verb is dereferenced without a test. On failure it returns nothing and sets
// error, without a file or line, which parse_lines adds.
std::optional<InputAction> parse_action(Words& w, std::string& error) {
  std::string verb = *w.name("");
  auto fail = [&](const std::string& why) -> std::optional<InputAction> {
    error = why;
    return std::nullopt;
  };
  // Puts the verb before the reader's message: 'needs a value, got 'fast'' becomes ''hold' needs a
  // value, got 'fast''.
  auto needs = [&](Words& ws) -> std::optional<InputAction> { return fail("'" + verb + "' " + ws.error); };
  InputAction a;
  if (verb == "press" || verb == "slide") {
    auto n = w.name(verb == "press" ? "a button name" : "a slider name");
    if (!n) return needs(w);
    if (verb == "press") {
      a = InputAction::press(*n);
    } else {
      auto v = w.num("a value");
      if (!v) return needs(w);
      // The cast cannot overflow, since parse_number has refused magnitudes beyond the range of a
      // float.
      a = InputAction::slide(*n, static_cast<float>(*v));
    }
  } else if (verb == "key") {
    auto n = w.name("a key name");
    if (!n) return needs(w);
    a = InputAction::key(*n);
    if (!w.optional_for(a.hold_for)) return needs(w);
  } else if (verb == "hold") {
    auto n = w.axis_or_key("an axis name");
    if (!n) return needs(w);
    auto v = w.num("a value");
    if (!v) return needs(w);
    a = InputAction::hold(*n, static_cast<float>(*v));
    if (!w.optional_for(a.hold_for)) return needs(w);
  } else if (verb == "release") {
    auto n = w.axis_or_key("a key or axis name");
    if (!n) return needs(w);
    a = InputAction::release(*n);
  } else if (verb == "tap") {
    if (!w.done() && w.peek() == "object") {
      // Steps over the word 'object' that was just peeked at; the result is not needed. The same
      // is done for 'ray' below.
      w.name("");
      auto n = w.name("an object path");
      if (!n) return fail("'tap object' " + w.error);
      a = InputAction::tap_object(*n);
    } else if (!w.done() && w.peek() == "ray") {
      w.name("");
      double v[6];
      // One message serves all six numbers, so a ray cut short after four still tells the reader
      // the full layout.
      for (double& x : v) {
        auto n = w.num("six numbers: origin x y z, direction x y z");
        if (!n) return fail("'tap ray' " + w.error);
        x = *n;
      }
      a = InputAction::tap_ray({float(v[0]), float(v[1]), float(v[2])}, {float(v[3]), float(v[4]), float(v[5])});
    } else {
      auto x = w.num("a screen point x y, 'object <path>' or 'ray <origin> <direction>'");
      if (!x) return needs(w);
      auto y = w.num("a screen point x y");
      if (!y) return needs(w);
      a = InputAction::tap({float(*x), float(*y)});
    }
  } else if (verb == "pointer" || verb == "stick") {
    auto x = w.num("x and y");
    if (!x) return needs(w);
    auto y = w.num("x and y");
    if (!y) return needs(w);
    if (verb == "pointer") {
      a = InputAction::pointer({float(*x), float(*y)});
    } else {
      a = InputAction::stick({float(*x), float(*y)});
      if (!w.optional_for(a.hold_for)) return needs(w);
    }
  } else if (verb == "mouse") {
    auto n = w.name("a button: 0, 1, 2, left, right or middle");
    if (!n) return needs(w);
    // Names and digits are compared as text, so '1' and 'right' both give 1, while '01' or '1.0'
    // gives -1 and is refused.
    int b = *n == "left" || *n == "0" ? 0 : *n == "right" || *n == "1" ? 1 : *n == "middle" || *n == "2" ? 2 : -1;
    if (b < 0) return fail("'mouse' needs a button: 0, 1, 2, left, right or middle, got '" + *n + "'");
    a = InputAction::mouse(b);
    if (!w.optional_for(a.hold_for)) return needs(w);
  } else if (verb == "scroll") {
    auto v = w.num("a value");
    if (!v) return needs(w);
    a = InputAction::scroll(static_cast<float>(*v));
  } else {
    return fail("unknown action '" + verb + "' (" + kActions + ")");
  }
  // Before check(), so that a surplus word is reported rather than a limit on a statement that was
  // misread.
  if (!w.finish()) return fail(w.error);
  // The step that turns names into their canonical form as well, so the action returned is ready
  // to use.
  if (std::string why = a.check(); !why.empty()) return fail(why);
  return a;
}

// Reads the line form one statement at a time. A faulty line adds one message and is skipped, and
// reading goes on, so one pass reports the faults of the whole file. It may leave script half
// filled; parse_input_script discards it when errors grew.
void parse_lines(std::string_view text, const std::string& file, InputScript& script,
                 std::vector<std::string>& errors) {
  std::size_t line_no = 0;
  std::size_t pos = 0;
  // <= lets the last line through when no newline ends it. For 'a', newline, 'b' (size 3), pos
  // goes 0, 2, 4 and the loop ends. After a closing newline one empty line is read and skipped.
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // one an editor shows.
    ++line_no;
    std::string place = file + ":" + std::to_string(line_no);
    auto fault = [&](const std::string& why) { errors.push_back(place + ": " + quoted_excerpt(why, 400)); };

    std::vector<std::string> words;
    std::string error;
    if (!split_words(line, words, error)) {
      fault(error);
      continue;
    }
    if (words.empty()) continue;
    if (words[0] == "expect") {
      if (words.size() < 2) {
        fault("'expect' needs a kind and its words");
        continue;
      }
      // Expectations belong to the script as a whole and store no section. The words after the
      // kind may be none at all.
      script.expectations.push_back({words[1], {words.begin() + 2, words.end()}, place});
      continue;
    }
    if (words[0] == "after") {
      if (words.size() >= 2 && words[1] == "trace") {
        // Four words are the least: after, trace, the kind and one word of text.
        if (words.size() < 4) {
          fault("expected 'after trace <kind> <word>...' with a kind and at least one word of its text");
          continue;
        }
        script.sections.push_back(
            InputSection::after_trace(words[2], {words.begin() + 3, words.end()}, place));
        continue;
      }
      // -1 stands for a fault until a valid index is read, so one test below covers a missing
      // word, a wrong word and a bad number.
      int scene = -1;
      if (words.size() == 3 && words[1] == "scene") {
        std::string_view n = words[2];
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), scene);
        // std::from_chars stops at the first odd character and would leave 3 for '3x', so the
        // index is taken back unless the whole word was used. '-2' parses in full but is refused
        // by the test below.
        if (ec != std::errc() || end != n.data() + n.size()) scene = -1;
      }
      if (scene < 0) {
        fault("expected 'after scene <index>' with a build index of 0 or more, or 'after trace <kind> <word>...'");
        continue;
      }
      script.sections.push_back({scene, place, {}, {}});
      continue;
    }
    if (words[0] == "play") {
      if (words.size() != 2) {
        fault("expected 'play <script>' with one file name");
        continue;
      }
      // Notes where the statement stands without opening the file: the section in force and the
      // number of events before it. After two events position is 2, which is where the played
      // events will be inserted.
      script.plays.push_back({words[1], static_cast<int>(script.sections.size()) - 1, script.events.size(), place});
      continue;
    }
    if (words[0] != "at") {
      fault("expected 'at <seconds> <action>', 'after scene <index>', 'after trace <kind> <words>', 'play <script>' or "
            "'expect <kind> <words>', got '" +
            words[0] + "'");
      continue;
    }
    Words w(std::vector<std::string>(words.begin() + 1, words.end()));
    auto at = w.num("a time in seconds");
    if (!at) {
      fault("'at' " + w.error);
      continue;
    }
    if (*at < 0) {
      fault("'at' needs a time of 0 or more, got " + number(*at));
      continue;
    }
    InputEvent ev;
    // A double that parse_number limited to the range of a float; negative times were refused just
    // above.
    ev.at = *at;
    ev.place = place;
    // The index of the latest marker, or -1 when none has come yet. A marker thus applies to the
    // events below it until the next one.
    ev.section = static_cast<int>(script.sections.size()) - 1;
    // The clock word is optional; without it the event keeps the clock an InputEvent starts with.
    if (!w.done() && (w.peek() == "game" || w.peek() == "real")) {
      ev.clock = w.peek() == "real" ? InputClock::Real : InputClock::Game;
      w.name("");
    }
    // Also the guard parse_action relies on, as it takes its verb without checking that one is
    // left.
    if (w.done()) {
      fault("'at " + number(*at) + "' needs an action: " + kActions);
      continue;
    }
    auto action = parse_action(w, error);
    if (!action) {
      fault(error);
      continue;
    }
    ev.action = std::move(*action);
    script.events.push_back(std::move(ev));
  }
}

// ---- JSON form ----------------------------------------------------------------------------

const char* const kJsonActions[] = {"press", "key", "hold", "release", "slide", "tap", "pointer", "mouse", "stick", "scroll"};

// Reads exactly n numbers into out, which must have room for them. A failure part way leaves the
// earlier ones written, so out is not to be used after false.
bool read_point(const json& j, LoadContext& ctx, std::size_t n, float* out, const char* what) {
  if (!j.is_array() || j.size() != n) {
    ctx.error(std::string("expected ") + what);
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    auto v = json_float(j[i]);
    if (!v) {
      ctx.error(std::string("expected ") + what);
      return false;
    }
    out[i] = *v;
  }
  return true;
}

// Reads one event object, or reports and returns nothing. Unknown keys, surplus actions and faults
// in the time or clock are gathered first; from then on the first fault ends the reading. The
// caller fills in place and section.
std::optional<InputEvent> read_event(const json& e, LoadContext& ctx) {
  if (!e.is_object()) {
    ctx.error("expected an event object {\"at\": seconds, <action>: ...}");
    return std::nullopt;
  }
  bool ok = true;
  std::string verb;
  for (const auto& [key, value] : e.items()) {
    bool is_action = false;
    for (const char* a : kJsonActions) is_action |= key == a;
    if (is_action) {
      // A second action is an error, not a choice; verb then moves on to the later key, which no
      // longer matters because ok is false.
      if (!verb.empty()) {
        auto s = ctx.at(key);
        ctx.error("an event has one action, this one has '" + verb + "' and '" + key + "'");
        ok = false;
      }
      verb = key;
    } else if (key != "at" && key != "clock" && key != "value" && key != "for" && key != "comment") {
      auto s = ctx.at(key);
      ctx.error("unknown key '" + key + "'");
      ok = false;
    }
  }
  InputEvent ev;
  // contains has to be asked first: indexing a const json object with a key it lacks is not
  // allowed.
  if (!e.contains("at") || !e["at"].is_number() || e["at"].get<double>() < 0) {
    auto s = ctx.at("at");
    ctx.error("expected a time of 0 or more seconds");
    ok = false;
  } else {
    ev.at = e["at"].get<double>();
  }
  if (e.contains("clock")) {
    auto s = ctx.at("clock");
    const json& c = e["clock"];
    if (c == "game") ev.clock = InputClock::Game;
    else if (c == "real") ev.clock = InputClock::Real;
    else ctx.error("expected \"game\" or \"real\", got " + json_excerpt(c)), ok = false;
  }
  // Returns at once, since everything below looks up the value stored under the verb.
  if (verb.empty()) {
    ctx.error(std::string("an event needs an action: ") + kActions);
    return std::nullopt;
  }
  // Held back until here so that several faults of one event are reported together.
  if (!ok) return std::nullopt;

  // Which extra keys fit which action. A key that does not fit is refused rather than ignored, so
  // a 'for' on a press cannot look as if it worked.
  bool takes_value = verb == "hold" || verb == "slide";
  bool takes_for = verb == "key" || verb == "hold" || verb == "mouse" || verb == "stick";
  if (e.contains("value") && !takes_value) {
    auto s = ctx.at("value");
    ctx.error("'" + verb + "' takes no \"value\"");
    return std::nullopt;
  }
  if (e.contains("for") && !takes_for) {
    auto s = ctx.at("for");
    ctx.error("'" + verb + "' takes no \"for\"");
    return std::nullopt;
  }
  float value = 0;
  if (takes_value) {
    // Entered even when the key is missing, so the message points at the place where the value
    // belongs.
    auto s = ctx.at("value");
    auto v = e.contains("value") ? json_float(e["value"]) : std::nullopt;
    if (!v) {
      ctx.error("'" + verb + "' needs a number \"value\"");
      return std::nullopt;
    }
    value = *v;
  }

  // Stays empty when 'for' is absent, to tell that case from a given time; the factory's own
  // hold_for then remains.
  std::optional<double> for_seconds;
  if (takes_for && e.contains("for")) {
    auto sf = ctx.at("for");
    if (!e["for"].is_number() || e["for"].get<double>() <= 0) {
      ctx.error("expected seconds above 0");
      return std::nullopt;
    }
    for_seconds = e["for"].get<double>();
  }

  // Present for certain: verb was taken from this object's own keys.
  const json& arg = e[verb];
  auto s = ctx.at(verb);
  auto name = [&](const char* what) -> std::optional<std::string> {
    if (!arg.is_string()) return ctx.error(std::string("expected ") + what), std::nullopt;
    return arg.get<std::string>();
  };
  InputAction a;
  if (verb == "press" || verb == "key" || verb == "hold" || verb == "release" || verb == "slide") {
    // Axis names come as one JSON string, so the two-word joining of the line form is not needed
    // here.
    auto n = name(verb == "press" ? "a button name" : verb == "slide" ? "a slider name" : "a key or axis name");
    if (!n) return std::nullopt;
    if (verb == "press") a = InputAction::press(*n);
    else if (verb == "key") a = InputAction::key(*n);
    else if (verb == "hold") a = InputAction::hold(*n, value);
    else if (verb == "release") a = InputAction::release(*n);
    else a = InputAction::slide(*n, value);
  } else if (verb == "tap") {
    float p[3], d[3];
    // The shape of the value picks the kind of tap: an array is a screen point, an object with
    // just 'object' a path, and one with exactly 'origin' and 'direction' a ray. The sizes are
    // compared too, so an extra key is refused.
    if (arg.is_array()) {
      if (!read_point(arg, ctx, 2, p, "a screen point [x, y]")) return std::nullopt;
      a = InputAction::tap({p[0], p[1]});
    } else if (arg.is_object() && arg.size() == 1 && arg.contains("object") && arg["object"].is_string()) {
      a = InputAction::tap_object(arg["object"].get<std::string>());
    } else if (arg.is_object() && arg.size() == 2 && arg.contains("origin") && arg.contains("direction")) {
      {
        auto s1 = ctx.at("origin");
        if (!read_point(arg["origin"], ctx, 3, p, "[x, y, z]")) return std::nullopt;
      }
      {
        auto s2 = ctx.at("direction");
        if (!read_point(arg["direction"], ctx, 3, d, "[x, y, z]")) return std::nullopt;
      }
      a = InputAction::tap_ray({p[0], p[1], p[2]}, {d[0], d[1], d[2]});
    } else {
      ctx.error("expected [x, y], {\"object\": path} or {\"origin\": [x, y, z], \"direction\": [x, y, z]}");
      return std::nullopt;
    }
  } else if (verb == "pointer" || verb == "stick") {
    float p[2];
    if (!read_point(arg, ctx, 2, p, "[x, y]")) return std::nullopt;
    a = verb == "pointer" ? InputAction::pointer({p[0], p[1]}) : InputAction::stick({p[0], p[1]});
  } else if (verb == "mouse") {
    int b = -1;
    // An integer that json_int cannot give becomes -1 and fails the range test below, like an
    // unknown word.
    if (arg.is_number_integer()) b = json_int(arg).value_or(-1);
    else if (arg == "left") b = 0;
    else if (arg == "right") b = 1;
    else if (arg == "middle") b = 2;
    if (b < 0 || b > 2) {
      ctx.error("expected 0, 1, 2, \"left\", \"right\" or \"middle\"");
      return std::nullopt;
    }
    a = InputAction::mouse(b);
  } else if (verb == "scroll") {
    auto v = json_float(arg);
    if (!v) return ctx.error("expected a number"), std::nullopt;
    a = InputAction::scroll(*v);
  }
  // After the factory, because it replaces the hold_for that the factory set.
  if (for_seconds) a.hold_for = *for_seconds;
  // The same last step as in parse_action. It covers what the shape tests above do not, such as
  // unknown keys and a stick beyond 1.
  if (std::string why = a.check(); !why.empty()) {
    ctx.error(why);
    return std::nullopt;
  }
  ev.action = std::move(a);
  return ev;
}

// A section marker has its one key (and maybe a comment).
bool only_marker_key(const json& e, LoadContext& ctx, const std::string& marker) {
  for (const auto& [key, value] : e.items())
    if (key != marker && key != "comment") {
      auto s = ctx.at(key);
      ctx.error("unknown key '" + key + "' (a section marker has only \"" + marker + "\")");
      return false;
    }
  return true;
}

// {"after_scene": N}: the events that follow count from the next load of scene N.
void read_section(const json& e, LoadContext& ctx, InputScript& script) {
  if (!only_marker_key(e, ctx, "after_scene")) return;
  auto s = ctx.at("after_scene");
  const json& n = e["after_scene"];
  // Compared as long long before it is read as an int, so a large number is refused instead of
  // being cut down to a valid-looking index. 1000000 is the highest index accepted.
  if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 1000000) {
    ctx.error("expected a build index of 0 or more");
    return;
  }
  script.sections.push_back({n.get<int>(), ctx.file() + ": " + ctx.pointer(), {}, {}});
}

// Words given as "kind words..." or [kind, words...], as expectations are; empty after a fault.
std::vector<std::string> read_words(const json& j, LoadContext& ctx) {
  std::vector<std::string> words;
  std::string error;
  if (j.is_string()) {
    // Splits by the rules of a script line, so quotes group words and '#' ends the text. The words
    // found before an unclosed quote are dropped, which keeps a faulty entry from being half used.
    if (!split_words(j.get<std::string>(), words, error)) ctx.error(error), words.clear();
  } else if (j.is_array()) {
    for (const auto& w : j) {
      if (!w.is_string()) {
        ctx.error("expected words as strings");
        return {};
      }
      // Array entries are taken whole. ["zone", "Slow Zone"] is two words, whereas the string form
      // without quotes would give three.
      words.push_back(w.get<std::string>());
    }
  } else {
    ctx.error("expected \"kind words...\" or [kind, words...]");
  }
  return words;
}

// {"after_trace": "zone SlowZone entered"}: the events that follow count from the frame after
// that timeline line.
void read_trace_section(const json& e, LoadContext& ctx, InputScript& script) {
  if (!only_marker_key(e, ctx, "after_trace")) return;
  auto s = ctx.at("after_trace");
  auto words = read_words(e["after_trace"], ctx);
  if (words.empty()) return;
  if (words.size() < 2) {
    ctx.error("expected a kind and at least one word of its text");
    return;
  }
  // The first word is the kind and the rest are its text, as in the line form after 'after trace'.
  script.sections.push_back(InputSection::after_trace(words[0], {words.begin() + 1, words.end()},
                                                      ctx.file() + ": " + ctx.pointer()));
}

// {"play": "level01.txt"}: that script's events, here.
void read_play(const json& e, LoadContext& ctx, InputScript& script) {
  for (const auto& [key, value] : e.items())
    if (key != "play" && key != "comment") {
      auto s = ctx.at(key);
      ctx.error("unknown key '" + key + "' (a play entry has only \"play\")");
    }
  auto s = ctx.at("play");
  const json& name = e["play"];
  if (!name.is_string()) {
    ctx.error("expected the file name of a script");
    return;
  }
  // Section and position mean the same as in the line form: the latest marker and the number of
  // events read so far. The named file is not opened here.
  script.plays.push_back({name.get<std::string>(), static_cast<int>(script.sections.size()) - 1,
                          script.events.size(), ctx.file() + ": " + ctx.pointer()});
}

}  // namespace

// Reads a parsed document and reports faults through ctx alone; the script returned may be
// partial, so callers look at ctx.errors() before using it. Also used by the content kind
// registered below, where the faults are the result of interest.
InputScript read_input_script_json(const json& doc, LoadContext& ctx) {
  InputScript script;
  script.file = ctx.file();
  if (!doc.is_object()) {
    ctx.error("expected {\"events\": [...], \"expect\": [...]}");
    return script;
  }
  for (const auto& [key, value] : doc.items())
    if (key != "events" && key != "expect" && key != "comment") {
      auto s = ctx.at(key);
      ctx.error("unknown key '" + key + "' (an input script has \"events\" and \"expect\")");
    }
  if (doc.contains("events")) {
    auto s = ctx.at("events");
    const json& events = doc["events"];
    if (!events.is_array()) {
      ctx.error("expected a list of events");
    } else {
      for (std::size_t i = 0; i < events.size(); ++i) {
        auto si = ctx.at(i);
        // Markers and play entries share the list with events and are told apart by their key.
        // They are handled before read_event, which would refuse those keys as unknown.
        if (events[i].is_object() && events[i].contains("after_scene")) {
          read_section(events[i], ctx, script);
          continue;
        }
        if (events[i].is_object() && events[i].contains("after_trace")) {
          read_trace_section(events[i], ctx, script);
          continue;
        }
        if (events[i].is_object() && events[i].contains("play")) {
          read_play(events[i], ctx, script);
          continue;
        }
        if (auto ev = read_event(events[i], ctx)) {
          ev->place = ctx.file() + ": " + ctx.pointer();
          // Set after read_event because that function does not see the script. Markers earlier in
          // the list are already in sections, so the last index is the one in force.
          ev->section = static_cast<int>(script.sections.size()) - 1;
          script.events.push_back(std::move(*ev));
        }
      }
    }
  }
  if (doc.contains("expect")) {
    auto s = ctx.at("expect");
    const json& ex = doc["expect"];
    if (!ex.is_array()) {
      ctx.error("expected a list of expectations");
    } else {
      for (std::size_t i = 0; i < ex.size(); ++i) {
        auto si = ctx.at(i);
        // An empty list from read_words can mean a fault it has reported or an entry without
        // words. Comparing the number of faults separates the two, so the message below is added
        // for the second case alone.
        std::size_t faults = ctx.errors().size();
        std::vector<std::string> words = read_words(ex[i], ctx);
        if (ctx.errors().size() != faults) continue;
        if (words.empty()) {
          ctx.error("an expectation needs a kind");
          continue;
        }
        script.expectations.push_back({words[0], {words.begin() + 1, words.end()}, ctx.file() + ": " + ctx.pointer()});
      }
    }
  }
  return script;
}

std::optional<InputScript> parse_input_script(std::string_view text, const std::string& file,
                                              std::vector<std::string>& errors) {
  // errors may already hold messages from other files. Just the ones added from here on decide
  // whether this script is refused.
  std::size_t before = errors.size();
  // Editors may begin a UTF-8 file with a byte-order mark; it is not part of the script.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Leading blanks and empty lines do not hide a JSON document. A text of nothing but blanks takes
  // the line form and gives an empty script without a fault.
  auto first = text.find_first_not_of(" \t\r\n");
  InputScript script;
  // A line never begins with a bracket, so a document of either kind is the JSON form (and
  // one that is not an object is refused as such).
  if (first != std::string_view::npos && (text[first] == '{' || text[first] == '[')) {
    std::string error;
    auto doc = parse_content_json(text, error);
    // Text that is not valid JSON ends here with one message; there is no document to go on with.
    if (!doc) {
      errors.push_back(file + ": " + error);
      return std::nullopt;
    }
    LoadContext ctx(file);
    script = read_input_script_json(*doc, ctx);
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
  } else {
    script.file = file;
    parse_lines(text, file, script, errors);
  }
  // One fault is enough to withhold the script, so a caller does not run one with events missing.
  if (errors.size() != before) return std::nullopt;
  return script;
}

namespace {

std::optional<InputScript> read_script_file(const std::filesystem::path& path, std::vector<std::string>& errors) {
  std::string error;
  auto text = read_content_file(path, error);
  if (!text) {
    errors.push_back(error);
    return std::nullopt;
  }
  // The path becomes the file name in the places of the script, so messages and events lead back
  // to it.
  return parse_input_script(*text, path.string(), errors);
}

// The played script's events, counted from the playing section. A name is a file beside the
// script, so a script cannot reach out of its folder.
bool play_in(InputScript& script, const InputPlay& play, const std::filesystem::path& folder,
             std::vector<std::string>& errors) {
  // Reports at the play statement in the playing script, not in the file it names, and returns
  // false to end play_in in one step.
  auto fault = [&](const std::string& why) {
    errors.push_back(play.place + ": " + quoted_excerpt(why, 400));
    return false;
  };
  if (play.script.empty() || play.script == "." || play.script == ".." ||
      play.script.find_first_of("/\\") != std::string::npos)
    return fault("'play' takes the name of a script beside this one, got '" + play.script + "'");
  // Its own faults name its own file and lines.
  auto played = read_script_file(folder / play.script, errors);
  if (!played) return false;
  // 'after scene' sections and further plays are refused, so playing goes one level deep: a script
  // that plays itself contains a play statement and is turned away instead of being read without
  // end.
  bool scene_sections = false;
  for (const auto& section : played->sections) scene_sections |= !section.waits_for_trace();
  if (scene_sections || !played->plays.empty())
    return fault("cannot play '" + play.script + "': it has 'after scene' sections or plays scripts itself");
  // Its trace sections follow the playing section, before the sections that come after it.
  const int inserted_at = play.section + 1;
  // Example: sections 0 and 1, a play in section 0, and a played script with two trace sections.
  // inserted_at is 1 and count is 2, so the old section 1 becomes 3 and the new ones take 1 and 2.
  const int count = static_cast<int>(played->sections.size());
  // Makes room in the numbering before the played events join the list; afterwards it would shift
  // their numbers as well.
  for (auto& ev : script.events)
    if (ev.section >= inserted_at) ev.section += count;
  // Played events from before their own first marker join the section of the play statement; the
  // others move up by inserted_at. In the example -1 becomes 0, 0 becomes 1 and 1 becomes 2.
  for (auto& ev : played->events) ev.section = ev.section < 0 ? play.section : inserted_at + ev.section;
  script.sections.insert(script.sections.begin() + inserted_at, std::make_move_iterator(played->sections.begin()),
                         std::make_move_iterator(played->sections.end()));
  // Events and sections are what is taken over; the played script's expectations are not.
  // Inserting at position keeps the order of the list as if the events had been written at the
  // play statement.
  script.events.insert(script.events.begin() + static_cast<std::ptrdiff_t>(play.position),
                       std::make_move_iterator(played->events.begin()),
                       std::make_move_iterator(played->events.end()));
  return true;
}

}  // namespace

// The full way to read a script from disk: parse it, then replace its play statements by the
// events they stand for. Played files are looked up in the folder of path.
std::optional<InputScript> load_input_script(const std::filesystem::path& path, std::vector<std::string>& errors) {
  auto script = read_script_file(path, errors);
  if (!script) return std::nullopt;
  // play_in stands before '&& sound' in the loop, so it still runs after an earlier failure and
  // the faults of the other played scripts are reported too.
  bool sound = true;
  // From the last, so that each position still points where its statement stood.
  for (auto it = script->plays.rbegin(); it != script->plays.rend(); ++it)
    sound = play_in(*script, *it, path.parent_path(), errors) && sound;
  // Their events are in the script now, so a loaded script lists none and they cannot be spliced
  // in twice.
  script->plays.clear();
  if (!sound) return std::nullopt;
  return script;
}

namespace {
// Runs during static initialisation, so the kind is registered without a call from elsewhere. The
// lambda returns true just to give the constant a value.
[[maybe_unused]] const bool kRegistered = [] {
  // A document counts as an input script when it is an object with 'events' or 'expect'. The
  // reader drops the script it builds, as its purpose here is to report faults to ctx.
  register_content_kind({"input script",
                         [](const json& doc) { return doc.is_object() && (doc.contains("events") || doc.contains("expect")); },
                         [](const json& doc, LoadContext& ctx) { read_input_script_json(doc, ctx); }});
  return true;
}();
}  // namespace

}  // namespace bt
