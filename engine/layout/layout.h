#pragma once
// A level's layout (content/layouts/*.json) turned into its scene: the track laid from its
// plan, and the placements (scene fragments, zones, trains, templates, scenery boxes and
// meshes) placed by track distance or by position. The format is described in
// content/README.md.
//
// The same layout gives the same scene, byte for byte: the scene is made in a scratch World
// of its own, written in file order and with its numbers rounded to four decimals.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/mesh_data.h"

namespace bt {
class Content;
class LoadContext;
}

namespace bt::layout {

struct Built {
  std::string output;    // the scene file's path below the content root, as the layout names it
  nlohmann::json scene;  // the scene document; empty when the layout is faulty
  // The meshes the track is made of, by name (the standard ones match content/meshes).
  std::vector<std::pair<std::string, MeshData>> meshes;
  // The track's centre lines by line name, and how far along its line each element with an
  // id starts: for checks, and for tools that show the plan.
  std::map<std::string, std::vector<Vec3>> lines;
  std::map<std::string, std::pair<std::string, float>> marks;
  std::vector<std::string> errors;  // "file: /json/pointer: what", one a fault
  bool ok() const { return errors.empty(); }
};

// Builds the scene of a layout document. `content` supplies the templates a layout places by
// name; without it, placing a template is a fault.
Built build_layout(const nlohmann::json& layout, const std::string& file, const Content* content);
// The same, with faults going to (and read back from) a context of the caller's.
Built build_layout(const nlohmann::json& layout, LoadContext& ctx, const Content* content);

// The checks `validate` runs over a scene file, run over a generated scene (as `file`).
std::vector<std::string> check_scene(const nlohmann::json& scene, const std::string& file, const Content* content);

// The text of a scene file: numbers as a designer types them, one value a line.
std::string scene_text(const nlohmann::json& scene);

}  // namespace bt::layout
