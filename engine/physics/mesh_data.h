#pragma once
// Mesh data for MeshCollider, read from content/meshes/<name>.json:
//
//   {"vertices": [[x, y, z], ...], "triangles": [i, j, k, ...],
//    "boxes": [{"center": [x, y, z], "size": [x, y, z], "rotation": [ex, ey, ez]}, ...]}
//
// Units are the object's local units. "triangles" holds three vertex indices per triangle.
// "boxes" is optional: when present, the collider is made of those boxes (rotation in Euler
// degrees, default none) and the triangles only describe the surface for tools. Track pieces
// use boxes, since sphere wheels roll exactly and cheaply on boxes. A file with boxes may leave
// out vertices and triangles.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/assets.h"
#include "engine/core/math.h"

namespace bt {

class LoadContext;

struct MeshTag {};
using MeshAsset = Asset<MeshTag>;  // a mesh named in content

struct MeshBox {
  Vec3 center;
  Vec3 size{1, 1, 1};
  Quat rotation;
};

struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  std::vector<MeshBox> boxes;

  bool empty() const { return triangles.empty() && boxes.empty(); }
  // Reads a mesh document; faults go to the context, one line each, with their JSON pointer.
  static MeshData from_json(const nlohmann::json& doc, LoadContext& ctx);
  nlohmann::json to_json() const;
};

// Is `name` a mesh name that maps to a file below the meshes folder? Letters, digits, '_',
// '-', and '/' between non-empty parts; no '.', so a name can never leave the folder.
bool is_valid_mesh_name(std::string_view name);

// The meshes of one World: loaded from the folder on first use, or added from code.
class MeshLibrary {
 public:
  explicit MeshLibrary(std::filesystem::path folder = std::filesystem::path(BT_CONTENT_DIR) / "meshes");

  void add(std::string name, MeshData mesh);
  // The named mesh, or null with *error set to one line naming the file and the fault.
  std::shared_ptr<const MeshData> find(std::string_view name, std::string* error = nullptr);
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> meshes_;
  std::map<std::string, std::string, std::less<>> failures_;  // reported once, remembered
};

}  // namespace bt
