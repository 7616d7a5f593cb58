/*
 * Reads content files into text and text into JSON, and gives an empty optional for input it
 * refuses, with a message where the function takes an error string. parse_content_json feeds the
 * library's parser events to a StrictBuilder, which grows the document in place and ends the parse
 * by returning false at the first fault. The number helpers narrow values without wrapping, and
 * the excerpt helpers keep quoted content short in messages.
 */
#include "engine/core/content_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

namespace bt {

using json = nlohmann::json;

std::optional<std::string> read_content_file(const std::filesystem::path& file, std::string& error,
                                             std::size_t max_bytes) {
  std::error_code ec;
  // A device, fifo or folder could be read forever or block; a symlink to a file is a file.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + ": cannot be read" + (std::filesystem::exists(file, ec) ? " (not a regular file)" : "");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  // The size on disk is not trusted (files under /proc say 0): read until the cap is passed.
  std::string text;
  char chunk[1 << 16];
  // A short last read sets the fail state but still delivers gcount() bytes, so the second test
  // keeps them. 70000 bytes arrive as 65536, then 4464, and an empty read ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so the text passes the cap by at most one chunk; exactly max_bytes
    // is accepted.
    if (text.size() > max_bytes) {
      error = file.string() + ": larger than " + std::to_string(max_bytes >> 20) + " MiB";
      return std::nullopt;
    }
  }
  // Reaching the end sets only the eof and fail bits; the bad bit means a read error, and a
  // partial text must not pass for the whole file.
  if (in.bad()) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return text;
}

// Names are relative to the folder, with forward slashes and no extension: levels/one.json gives
// "levels/one". Nullopt means there is no such folder, an empty set that no names were found.
std::optional<std::set<std::string, std::less<>>> json_file_names(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  std::set<std::string, std::less<>> names;
  namespace fs = std::filesystem;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == ".json" && it->is_regular_file(ec))
      names.insert(p.lexically_relative(folder).replace_extension().generic_string());
  }
  return names;
}

// The parser stores non-negative integers as unsigned, so those are tested first: 3000000000 is
// above 2147483647 and refused. A number written as 2.0 is a float and is refused too.
std::optional<int> json_int(const json& value) {
  constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<int>(v);
  }
  if (!value.is_number_integer()) return std::nullopt;
  auto v = value.get<std::int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<float> json_float(const json& value) {
  if (!value.is_number()) return std::nullopt;
  double v = value.get<double>();
  // Tested before the cast, which is undefined for a double outside float's range: 1e39 is
  // refused.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

// The limit does not count the dots. With a limit of 4, "abcé" has 5 bytes and text[4] is the
// second byte of é, so the cut moves back to 3 and the result is "abc...".
std::string quoted_excerpt(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t cut = max_bytes;
  // Not in the middle of a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string json_excerpt(const json& value, std::size_t max_bytes) {
  // Containers are summarised rather than printed: they may be large or deep.
  if (value.is_array()) return value.empty() ? "[]" : "a list";
  if (value.is_object()) return value.empty() ? "{}" : "an object";
  // By default dump throws on invalid UTF-8; replacing the bad bytes lets a message quote any
  // value.
  return quoted_excerpt(value.dump(-1, ' ', false, json::error_handler_t::replace), max_bytes);
}

namespace {

// Builds the document like the library's own parser, and refuses what it would accept
// silently (a repeated key keeps the last value) or could not bear (very deep nesting).
class StrictBuilder : public nlohmann::json_sax<json> {
 public:
  StrictBuilder(json& root, std::string_view text) : root_(root), text_(text) {}
  std::string error;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return open(json::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    // A key only comes inside an open object, so the stack is not empty. The key is kept for
    // place(), as its value arrives in a later event.
    if (stack_.back()->contains(k)) {
      error = "duplicate key '" + quoted_excerpt(k) + "' at " + pointer(quoted_excerpt(k, 40));
      return false;
    }
    key_ = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    // The library's text, without its "[json.exception.parse_error.101] " prefix.
    std::string what = e.what();
    auto end = what.find("] ");
    what = end == std::string::npos ? what : what.substr(end + 2);
    if (what.rfind("parse error", 0) != 0) {
      // A number out of range is told without its place; give it the column where it starts.
      std::size_t end = std::min(position, text_.size()), line = 1, line_start = 0;
      for (std::size_t i = 0; i < end; ++i)
        if (text_[i] == '\n') ++line, line_start = i + 1;
      // The position lies just past the token. With position 20, a line starting at 10 and a
      // 5-byte token, the column is 10 - 5 + 1 = 6. A token longer than the line so far gives 1,
      // since the unsigned subtraction would wrap.
      std::size_t column = end - line_start >= token.size() ? end - line_start - token.size() + 1 : 1;
      what = "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    }
    error = quoted_excerpt(what, 300);
    return false;
  }

 private:
  // The returned pointer stays valid while it is on the stack: only the innermost open container
  // grows, and if push_back moves its earlier elements, those are already closed.
  json* place(json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(v);
    return &slot;
  }
  bool put(json v) {
    place(std::move(v));
    return true;
  }
  // Where the next value goes, as a JSON pointer part.
  std::string next_part() const {
    if (stack_.empty()) return {};
    const json& parent = *stack_.back();
    return parent.is_array() ? std::to_string(parent.size()) : quoted_excerpt(key_, 40);
  }
  bool open(json container) {
    // The stack holds the containers still open, so exactly kMaxJsonDepth levels are allowed.
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
      error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + pointer(next_part());
      return false;
    }
    // Taken before place(), which grows a parent array: the first element would otherwise be
    // recorded as 1 instead of 0.
    std::string part = next_part();
    stack_.push_back(place(std::move(container)));
    parts_.push_back(std::move(part));
    return true;
  }
  bool close() {
    stack_.pop_back();
    parts_.pop_back();
    return true;
  }
  std::string pointer(const std::string& last) const {
    std::string p;
    // Starts at 1 because parts_[0] belongs to the root and is empty. Parts "", "objects", "3"
    // with last "name" give "/objects/3/name".
    for (std::size_t i = 1; i < parts_.size(); ++i) p += "/" + parts_[i];
    p += "/" + last;
    return quoted_excerpt(p, 200);
  }

  json& root_;
  std::string_view text_;
  std::vector<json*> stack_;
  std::vector<std::string> parts_;  // parts_[i]: where stack_[i] lives in its parent
  std::string key_;
};

}  // namespace

std::optional<json> parse_content_json(std::string_view text, std::string& error) {
  json root;
  StrictBuilder builder(root, text);
  bool ok = false;
  try {
    // The final true makes text after the document's end an error.
    ok = json::sax_parse(text, &builder, json::input_format_t::json, true);
  } catch (const json::exception& e) {
    builder.error = quoted_excerpt(e.what(), 300);
  }
  if (!ok) {
    error = builder.error.empty() ? "invalid JSON" : builder.error;
    return std::nullopt;
  }
  return root;
}

}  // namespace bt
