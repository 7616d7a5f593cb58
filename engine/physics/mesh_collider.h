#pragma once
// A collider made from mesh data in content (content/meshes/<mesh>.json, see mesh_data.h).
//
// A mesh with boxes collides as those boxes. Otherwise its triangles collide as a surface,
// or as their convex hull when `convex` is set; a triangle surface on a dynamic body always
// collides as its hull, since bodies that move by physics need a closed shape.

#include <string>

#include "engine/physics/collider.h"

namespace bt {

class MeshCollider : public Collider {
  BT_COMPONENT(MeshCollider, Collider)
 public:
  MeshCollider();

  const MeshAsset& mesh() const { return mesh_; }
  void set_mesh(const MeshAsset& mesh);
  bool convex() const { return convex_; }
  void set_convex(bool convex);

  std::vector<ShapePart> shape_parts(Vec3 scale, MeshLibrary* meshes, std::string* error) const override;
  std::uint64_t shape_signature() const override { return signature_; }

 private:
  // Worked out by the setters, so that the physics step's check of the shape costs nothing.
  void sign();

  MeshAsset mesh_;
  bool convex_ = false;
  std::uint64_t signature_ = 0;
};

}  // namespace bt
