#pragma once
// Reading a layout file's values with one fault per line: each read names the JSON pointer of
// the value it looked at, and a fault never stops the reading of the rest of the file.

#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/load_context.h"
#include "engine/core/math.h"

namespace bt::layout {

class Reader {
 public:
  explicit Reader(LoadContext& ctx) : ctx_(ctx) {}
  LoadContext& ctx() { return ctx_; }

  // Is `j` an object whose keys are all among `known`? Unknown keys are faults of their own.
  bool object(const nlohmann::json& j, std::initializer_list<const char*> known);
  // A fault unless `j` holds `key`.
  bool require(const nlohmann::json& j, const char* key);

  // A number at `key` (the fallback when absent); faults for a wrong type and, with `positive`,
  // for zero or less.
  float number(const nlohmann::json& j, const char* key, float fallback, bool positive = false);
  std::string text(const nlohmann::json& j, const char* key, const std::string& fallback = {});
  bool flag(const nlohmann::json& j, const char* key, bool fallback);
  Vec3 vec3(const nlohmann::json& j, const char* key, Vec3 fallback);
  int whole(const nlohmann::json& j, const char* key, int fallback, int least);

  void error(const std::string& what) { ctx_.error(what); }

 private:
  LoadContext& ctx_;
};

}  // namespace bt::layout
