#pragma once
// An engine module that takes part in the frame loop (physics, input, animation, cameras).
// The World calls these at the numbered steps of its frame (see world.h).

namespace bt {

class World;
class SceneObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void scene_unloading(World&) {}                // step 1, before objects go
  virtual void scene_loaded(World&) {}                   // step 1, after the new scene's hooks
  virtual void apply_input(World&) {}                    // step 3
  virtual void physics_step(World&, float /*dt*/) {}     // step 5: one step and its contacts
  virtual void animate(World&) {}                        // step 8, before after-all-updates
  virtual void render(World&) {}                         // step 8, cameras' render hooks
  virtual void end_of_frame(World&) {}                   // after step 9
  virtual void object_destroyed(World&, SceneObject&) {} // step 9, before it is freed
  // Code switched an object's own active flag (not loading, not destroying).
  virtual void object_active_set(World&, SceneObject&) {}
};

}  // namespace bt
