#pragma once
// A sphere: `center` and `radius` in the object's local units; the largest scale axis scales
// the radius.

#include "engine/physics/collider.h"

namespace bt {

class SphereCollider : public Collider {
  BT_COMPONENT(SphereCollider, Collider)
 public:
  Vec3 center;
  float radius = 0.5f;

  std::vector<ShapePart> shape_parts(Vec3 scale, MeshLibrary* meshes, std::string* error) const override;
  std::uint64_t shape_signature() const override;
};

}  // namespace bt
