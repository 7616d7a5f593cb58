/*
 * Reads typed values out of a JSON object and answers a wrong one with a fault and the caller's
 * fallback, so that reading goes on and can find more. A missing key is no fault to the typed
 * readers; a caller that needs it also asks require(). They open ctx_.at(key) before reporting,
 * which puts the key on the fault's path while that object lives.
 */
#include "engine/layout/layout_reader.h"

#include <cmath>

namespace bt::layout {

using nlohmann::json;

bool Reader::object(const json& j, std::initializer_list<const char*> known) {
  if (!j.is_object()) {
    ctx_.error("expected an object");
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    // An unknown key is a fault, yet the result stays true; false means there is no object to read
    // from.
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) {
      auto at = ctx_.at(key);
      ctx_.error("unknown key \"" + key + "\"");
    }
  }
  return true;
}

bool Reader::require(const json& j, const char* key) {
  if (j.contains(key)) return true;
  ctx_.error(std::string("missing \"") + key + "\"");
  return false;
}

float Reader::number(const json& j, const char* key, float fallback, bool positive) {
  if (!j.contains(key)) return fallback;
  auto at = ctx_.at(key);
  const json& v = j[key];
  if (!v.is_number()) {
    ctx_.error("expected a number");
    return fallback;
  }
  const float f = v.get<float>();
  // Tested after the conversion: 1e39 is finite as a double but beyond the range of a float.
  if (!std::isfinite(f)) {
    ctx_.error("expected a finite number");
    return fallback;
  }
  if (positive && f <= 0) {
    ctx_.error("must be more than 0");
    return fallback;
  }
  return f;
}

std::string Reader::text(const json& j, const char* key, const std::string& fallback) {
  if (!j.contains(key)) return fallback;
  auto at = ctx_.at(key);
  if (!j[key].is_string()) {
    ctx_.error("expected a string");
    return fallback;
  }
  return j[key].get<std::string>();
}

bool Reader::flag(const json& j, const char* key, bool fallback) {
  if (!j.contains(key)) return fallback;
  auto at = ctx_.at(key);
  if (!j[key].is_boolean()) {
    ctx_.error("expected true or false");
    return fallback;
  }
  return j[key].get<bool>();
}

Vec3 Reader::vec3(const json& j, const char* key, Vec3 fallback) {
  if (!j.contains(key)) return fallback;
  auto at = ctx_.at(key);
  const json& v = j[key];
  // The size is tested before the elements are indexed.
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    ctx_.error("expected [x, y, z]");
    return fallback;
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

int Reader::whole(const json& j, const char* key, int fallback, int least) {
  if (!j.contains(key)) return fallback;
  auto at = ctx_.at(key);
  // Goes by how the number is written: 3.0 is parsed as a float and refused.
  if (!j[key].is_number_integer()) {
    ctx_.error("expected a whole number");
    return fallback;
  }
  const auto n = j[key].get<long long>();
  if (n < least) {
    ctx_.error("must be at least " + std::to_string(least));
    return fallback;
  }
  return static_cast<int>(n);
}

}  // namespace bt::layout
