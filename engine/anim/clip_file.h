#pragma once
// Reading clip files (content/clips/<name>.json):
//
//   {"clip": "DoorsOpen", "length": 1.2, "loop": false,
//    "curves": [{"path": "Left", "property": "position", "interpolation": "smooth",
//                "keys": [[0, [0, 0, 0]], [1.2, [-0.9, 0, 0]]]},
//               {"path": "Lamp", "property": "Light.intensity", "keys": [[0, 0], [0.3, 2]]},
//               {"path": "Step", "property": "active", "keys": [[0, false], [1.0, true]]}],
//    "events": [{"time": 0.1, "method": "PlayDoorSound"}, {"time": 1.2, "method": "DoorsOpened", "argument": 1}]}
//
// "property" is position, rotation (Euler degrees, shortest arc), euler_angles (angle by angle),
// scale, active, "<Component>.<field>" for a float, int or bool field, or "<Component>.enabled".
// "interpolation" is constant, linear (the default) or smooth; flags are always constant and
// rotations linear or constant. Key times must rise strictly. "length" defaults to the last key
// or event time. Every event method must be one that some component class has, taking the
// argument given (or none).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_clip.h"

namespace bt {

class LoadContext;

// Reads a clip document; every fault goes to `ctx` as "file: /pointer: what". Null when there
// was any fault. A "clip" name that differs from the file's own name (its stem) is a fault, so
// that a name in a scene or controller always finds its file.
std::shared_ptr<AnimationClip> read_clip(const nlohmann::json& doc, LoadContext& ctx);

struct ClipLoad {
  std::shared_ptr<const AnimationClip> clip;  // null when faulty
  std::vector<std::string> errors;            // one line per fault
};
ClipLoad load_clip_file(const std::filesystem::path& file);
// For tests and tools: a document given as text, reported under `file`.
ClipLoad parse_clip_text(std::string_view text, const std::string& file);

// The clip `name` in `directory` (<directory>/<name>.json). A name that is not a plain file
// name is a fault; a file that is not there gives no clip and no fault, since clips are also
// found elsewhere (an animation player's own list, a controller's states).
ClipLoad find_clip_file(const std::filesystem::path& directory, std::string_view name);

// Whether a clip or controller name is a plain file name that stays inside its folder.
bool is_plain_asset_name(std::string_view name);

}  // namespace bt
