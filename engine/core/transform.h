#pragma once
// The pose of a scene object: local position, rotation and scale relative to its parent.
// World values are derived on request by walking up the parents.

#include <cstdint>

#include "engine/core/math.h"

namespace bt {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& object() const { return owner_; }
  Transform* parent() const;

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);
  void set_local_scale(Vec3 s);
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vec3 e) { set_local_rotation(Quat::euler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat q);
  void set_position_and_rotation(Vec3 p, Quat q);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  void translate(Vec3 delta, Space relative_to = Space::Self);
  void rotate(Vec3 euler_degrees, Space relative_to = Space::Self);
  void rotate(Vec3 axis, float degrees, Space relative_to = Space::Self);
  void rotate_around(Vec3 point, Vec3 axis, float degrees);
  void look_at(Vec3 world_target, Vec3 world_up = Vec3::up());

  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }

  // Counts every change of this transform's local values; systems that mirror poses (physics)
  // compare it with what they last saw.
  unsigned version() const { return version_; }
  // When it last changed, on a clock shared by every transform: a pose derived from a chain of
  // transforms is current while none of them changed after it was taken.
  std::uint64_t changed_at() const { return changed_at_; }
  // The newest change of this transform or of any above it: a world pose taken after it is
  // still current. Kept by each change for the subtree below, so that asking costs nothing.
  std::uint64_t chain_changed_at() const { return chain_changed_at_; }

 private:
  void changed();
  void mark_chain(std::uint64_t stamp);
  // Whether a transform from this one up to the root has a scale other than one.
  bool scaled_in_chain() const;
  // A world point (a world rotation) in the parent's frame: what the local position (rotation)
  // is for it to stand there (to turn so).
  Vec3 to_local(Vec3 world) const;
  Quat to_local(Quat world) const;
  void keep_world_position(Vec3 p);
  void keep_world_rotation(Quat q);

  SceneObject& owner_;
  // First, beside the owner's layer: the physics step reads these of every collider's object
  // each step, and little else of most.
  std::uint64_t changed_at_ = 0;
  std::uint64_t chain_changed_at_ = 0;
  unsigned version_ = 0;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_ = Vec3::one();
  // The world values last derived, each with the chain stamp it was derived at.
  struct WorldValues {
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    bool scaled = false;  // some transform up to the root has a scale other than one
    std::uint64_t position_at = kNever;
    std::uint64_t rotation_at = kNever;
    std::uint64_t scale_at = kNever;
  };
  mutable WorldValues world_;
};

}  // namespace bt
