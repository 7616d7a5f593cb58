#pragma once
// Reading files that come from outside the program (content, input scripts) at a bounded cost:
// regular files only, of a bounded size, and JSON of a bounded depth with every key once and
// every number in a double's range. Faults are one line each, and every piece of input a
// message quotes is cut short.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bt {

inline constexpr std::size_t kMaxContentFileBytes = std::size_t{32} << 20;
inline constexpr int kMaxJsonDepth = 128;  // arrays and objects inside one another
inline constexpr std::size_t kMaxQuotedBytes = 80;

// The whole file, or nothing with `error` set to "file: why".
std::optional<std::string> read_content_file(const std::filesystem::path& file, std::string& error,
                                             std::size_t max_bytes = kMaxContentFileBytes);

// Parses JSON text. On failure `error` says what and where, without the file name:
// "parse error at line 2, column 12: ...", "duplicate key 'x' at /objects/0",
// "nested deeper than 128 levels".
std::optional<nlohmann::json> parse_content_json(std::string_view text, std::string& error);

// The names of the .json files below a folder, as content names them: relative, with '/',
// without ".json" ("track/piece"). Nothing when the folder is not there.
std::optional<std::set<std::string, std::less<>>> json_file_names(const std::filesystem::path& folder);

// An integer JSON value that an int holds; nothing for anything else (a fraction, an integer
// beyond 32 bits), which would otherwise wrap silently.
std::optional<int> json_int(const nlohmann::json& value);
// A JSON number that a float holds; nothing for anything else (a number beyond a float's
// range, which would otherwise become infinite).
std::optional<float> json_float(const nlohmann::json& value);

// A piece of input as a message may quote it: at most `max_bytes`, and "..." when cut.
std::string quoted_excerpt(std::string_view text, std::size_t max_bytes = kMaxQuotedBytes);
// A JSON value as a message may quote it, cut the same way (never throws).
std::string json_excerpt(const nlohmann::json& value, std::size_t max_bytes = kMaxQuotedBytes);

}  // namespace bt
