#pragma once
// Small checks shared by the readers of animation content files (controllers and clips):
// each reports its fault at the current JSON pointer of the context and says what it expected.

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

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
// The stem of a file name: "content/clips/DoorsOpen.json" gives "DoorsOpen".
std::string file_stem(const std::string& file);

}  // namespace anim_content
}  // namespace bt
