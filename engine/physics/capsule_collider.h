#pragma once
// A capsule: a cylinder with round ends along `direction` (0 x, 1 y, 2 z). `height` is the
// whole length, ends included, and never less than the diameter.

#include "engine/physics/collider.h"

namespace bt {

class CapsuleCollider : public Collider {
  BT_COMPONENT(CapsuleCollider, Collider)
 public:
  Vec3 center;
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  std::vector<ShapePart> shape_parts(Vec3 scale, MeshLibrary* meshes, std::string* error) const override;
  std::uint64_t shape_signature() const override;
};

}  // namespace bt
