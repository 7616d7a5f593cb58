#pragma once
// Small checks shared by the readers of animation content files (controllers and clips):
// each reports its fault at the current JSON pointer of the context and says what it expected.

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/load_context.h"

namespace bt {

class LoadContext;

namespace anim_content {

using KeyList = std::initializer_list<std::string_view>;

// Reports every key of `j` that is not in `known`. False when `j` is not an object at all.
bool check_object(const nlohmann::json& j, LoadContext& ctx, KeyList known, const char* what);
// A required non-empty string under `key`.
bool read_name(const nlohmann::json& j, std::string_view key, LoadContext& ctx, std::string& out);
// An optional bool under `key`.
void read_bool(const nlohmann::json& j, std::string_view key, LoadContext& ctx, bool& out);
// An optional finite number under `key`, at or above `min` (strictly above when `exclusive`).
// False when it is there but faulty.
bool read_number(const nlohmann::json& j, std::string_view key, LoadContext& ctx, float& out, float min,
                 bool exclusive);
// The required name under `key` (the file's kind, "clip" or "controller"), which must be the
// file's own: a clip "DoorsOpen" lives in DoorsOpen.json, so that names find their files.
bool read_own_name(const nlohmann::json& j, const char* key, LoadContext& ctx, std::string& out);

// Runs `read` on the section under `key`, with the context's pointer at it, when it is there.
template <class Read>
void read_section(const nlohmann::json& j, const char* key, LoadContext& ctx, Read&& read) {
  if (!j.contains(key)) return;
  auto at = ctx.at(key);
  read(j[key]);
}

}  // namespace anim_content
}  // namespace bt
