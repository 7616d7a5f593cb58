#pragma once
// A box: `center` and `size` in the object's local units.

#include "engine/physics/collider.h"

namespace bt {

class BoxCollider : public Collider {
  BT_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};

  std::vector<ShapePart> shape_parts(Vec3 scale, MeshLibrary* meshes, std::string* error) const override;
  std::uint64_t shape_signature() const override;
};

}  // namespace bt
