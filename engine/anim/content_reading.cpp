/*
 * Checks values in parsed JSON and reports what is wrong through the LoadContext instead of
 * throwing. Each reader enters a key with ctx.at() and holds the returned scope, so that an error
 * raised meanwhile points at that key. The name and number readers write `out` only once the value
 * has passed, so a caller's default survives a missing or faulty entry.
 */
#include "engine/anim/content_reading.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/core/content_file.h"
#include "engine/core/reflection.h"

namespace bt::anim_content {

namespace {
std::string join(KeyList keys) {
  std::string s;
  for (auto k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
  return s;
}
}  // namespace

bool check_object(const json& j, LoadContext& ctx, KeyList known, const char* what) {
  if (!j.is_object()) {
    ctx.error(std::string("expected ") + what + " (an object), got " + json_type_name(j));
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    // An unknown key is reported but does not make the result false, so the caller can go on and
    // find further errors in the same object.
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    auto scope = ctx.at(key);
    ctx.error("unknown key '" + key + "'; expected one of " + join(known));
  }
  return true;
}

bool read_name(const json& j, std::string_view key, LoadContext& ctx, std::string& out) {
  if (!j.contains(key)) {
    ctx.error("missing \"" + std::string(key) + "\"");
    return false;
  }
  auto scope = ctx.at(key);
  const json& v = j[std::string(key)];
  if (!v.is_string() || v.get<std::string>().empty()) {
    ctx.error("expected a non-empty string, got " + json_type_name(v));
    return false;
  }
  out = v.get<std::string>();
  return true;
}

void read_bool(const json& j, std::string_view key, LoadContext& ctx, bool& out) {
  if (!j.contains(key)) return;
  auto scope = ctx.at(key);
  FieldCodec<bool>::read(out, j[std::string(key)], ctx);
}

bool read_number(const json& j, std::string_view key, LoadContext& ctx, float& out, float min, bool exclusive) {
  if (!j.contains(key)) return true;
  auto scope = ctx.at(key);
  const json& v = j[std::string(key)];
  if (!v.is_number()) {
    ctx.error("expected a number, got " + json_type_name(v));
    return false;
  }
  auto number = json_float(v);
  float f = number.value_or(0);
  if (!number || (exclusive ? f <= min : f < min)) {
    std::ostringstream rule;
    rule << (exclusive ? "must be above " : "must be at least ") << min << ", got " << json_excerpt(v);
    ctx.error(rule.str());
    return false;
  }
  out = f;
  return true;
}

bool read_own_name(const nlohmann::json& j, const char* key, LoadContext& ctx, std::string& out) {
  if (!read_name(j, key, ctx, out)) return false;
  // Compares with the file name without folder and extension, so "clips/DoorsOpen.json" accepts
  // only "DoorsOpen", case included. On a mismatch `out` already holds the name read.
  if (out == std::filesystem::path(ctx.file()).stem().string()) return true;
  auto at = ctx.at(key);
  ctx.error(std::string(key) + " '" + out + "' must be in a file named '" + out + ".json'");
  return false;
}

}  // namespace bt::anim_content
