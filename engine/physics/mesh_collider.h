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
  MeshAsset mesh;
  bool convex = false;

  std::vector<ShapePart> shape_parts(Vec3 scale, MeshLibrary* meshes, std::string* error) const override;
  std::uint64_t shape_signature() const override;

 private:
  // The signature, worked out again only when the fields differ from those it was taken of.
  mutable std::string signed_name_;
  mutable bool signed_convex_ = false;
  mutable std::uint64_t signature_ = 0;
  mutable bool signed_ = false;
};

}  // namespace bt
