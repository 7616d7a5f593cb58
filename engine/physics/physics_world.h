#pragma once
// The physics of one World, on Bullet: rigid bodies, colliders, triggers, joints, 32 layers
// with a collision matrix, and ray, line and sphere casts.
//
// Components join it when they are enabled (those enabled before it was installed join at
// install). Bullet's objects stay inside the components and this system. Each engine
// physics step (World frame step 5) it runs exactly one Bullet step of the engine's dt:
//   1. brings Bullet up to date with the scene: objects moved or re-parented by code move their
//      bodies and colliders; changed fields (shapes, triggers, mass, kinematic, layers) apply;
//   2. applies forces and drag (see rigidbody.h) and steps Bullet once;
//   3. writes the poses of dynamic bodies back to their objects;
//   4. derives the contact hooks from the step's contact pairs:
//        triggers: on_trigger_enter, then on_trigger_stay every step the pair overlaps
//                  (the entering step included), on_trigger_exit when it ends;
//        others:   on_collision_enter, on_collision_exit.
//      Exits go first, then enters, then stays, each in a fixed order. A pair of two static
//      colliders reports nothing; a pair with a dynamic or kinematic body does. Trigger hooks
//      reach every component of the objects, disabled ones too; collision hooks only enabled
//      ones. The hooks go to the components of each collider's object and, when that collider
//      belongs to a body on another object, to the body's object too. A collider that is
//      disabled, deactivated or destroyed while touching sends no exit; changing the layer
//      matrix forgets every pair, so pairs still touching enter again.
//
// Layers: an object's layer (0..31) is its collider's layer. ignore_layer_collision turns the
// contacts and trigger overlaps between two layers off (all on at first).
//
// Queries see the scene as it stands (moved objects are brought up to date first) and hit
// triggers unless told otherwise. Distances are in units; directions need not be unit length.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/physics/mesh_data.h"
#include "engine/physics/static_geometry.h"

namespace bt {

class World;
class SceneObject;
class Collider;
class Rigidbody;
class Joint;

constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;    // the collider's object
  Rigidbody* rigidbody = nullptr;   // the collider's body, null for a static collider
  Vec3 point;
  Vec3 normal;
  float distance = 0;               // from the origin along the direction
};

class PhysicsWorld final : public EngineSystem {
 public:
  static PhysicsWorld& install(World& world);
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  Vec3 gravity() const;
  void set_gravity(Vec3 g);  // (0, -9.81, 0) at first
  int solver_iterations() const;
  void set_solver_iterations(int n);  // 8 at first

  // ---- Layers ------------------------------------------------------------------------------
  void ignore_layer_collision(int a, int b, bool ignore = true);
  bool get_ignore_layer_collision(int a, int b) const;
  std::uint32_t layer_collision_mask(int layer) const;  // bit j: layer meets layer j

  // ---- Queries -----------------------------------------------------------------------------
  // The first collider on a layer in `layer_mask` that the ray meets within max_distance;
  // the colliders of `ignore` (a body casting from inside itself, as a wheel does) are passed by.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kInfinity,
                                    std::uint32_t layer_mask = kAllLayers, bool hit_triggers = true,
                                    const Rigidbody* ignore = nullptr);
  // The first collider between two points.
  std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, std::uint32_t layer_mask = kAllLayers,
                                     bool hit_triggers = true);
  // The first collider a sphere of `radius` meets when swept from origin along direction.
  // Colliders the sphere overlaps at its start are not reported. The colliders of `ignore`
  // (a body the sweep starts inside, as a character probing from within its own capsule) are
  // not tested at all: the answer is the same, without working out how deep the overlap is.
  std::optional<RaycastHit> sphere_cast(Vec3 origin, float radius, Vec3 direction,
                                        float max_distance = kInfinity,
                                        std::uint32_t layer_mask = kAllLayers, bool hit_triggers = true,
                                        const Rigidbody* ignore = nullptr);

  // A press on the collider under the pointer (the input module casts the ray): the first hit,
  // whose object's enabled components get on_mouse_down.
  std::optional<RaycastHit> press(Vec3 origin, Vec3 direction, float max_distance = kInfinity,
                                  std::uint32_t layer_mask = kAllLayers);
  static void send_mouse_down(SceneObject& object);

  // Triangles of every enabled, non-trigger collider without a dynamic body (static ones and
  // those on kinematic bodies) on a layer in the mask, in world space, as their objects stand.
  // Boxes give 12 triangles; spheres and capsules a coarse surface.
  StaticGeometry static_geometry(std::uint32_t layer_mask = kAllLayers) const;

  // ---- Content and state ---------------------------------------------------------------------
  MeshLibrary& meshes();
  // One line per content fault met so far (a mesh file that is missing or broken).
  const std::vector<std::string>& errors() const;
  // Wall time spent stepping so far, for measurements: the whole physics step, and the part
  // of it inside Bullet's own simulation step.
  double step_seconds() const { return step_seconds_; }
  double bullet_step_seconds() const;
  std::int64_t step_count() const;
  int touching_pair_count() const;  // contact and trigger pairs of the last step
  // Brings Bullet up to date with the scene now (steps and queries do it themselves).
  void sync();

  // ---- EngineSystem --------------------------------------------------------------------------
  void physics_step(World& world, float dt) override;
  void object_destroyed(World& world, SceneObject& object) override;

  // ---- The components' side -------------------------------------------------------------------
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void add(Joint& j);
  void remove(Joint& j);

 private:
  double step_seconds_ = 0;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bt
