#pragma once
// Advances the animators and legacy animation players of a World in frame step 8, before the
// after-all-updates hooks, and finds the controllers they name.
//
// Controllers are read from `<controller directory>/<name>.json` and clips from
// `<clip directory>/<name>.json` on first use and kept; a
// controller added from code wins over a file of the same name. A controller that cannot be
// read leaves its animators without one (they then do nothing), and the faults wait in
// take_load_errors().

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine_system.h"
#include "engine/core/ref.h"

namespace bt {

class Animator;
class Animation;
class World;

class AnimatorSystem : public EngineSystem {
 public:
  explicit AnimatorSystem(World& world);
  // Installs the system on `world` (once) and takes in the animators already awake there.
  static AnimatorSystem& install(World& world);

  void set_controller_directory(std::filesystem::path dir) { directory_ = std::move(dir); }
  const std::filesystem::path& controller_directory() const { return directory_; }
  void add_controller(std::shared_ptr<const AnimatorController> controller);
  // The named controller, read on first use; null when it cannot be read.
  std::shared_ptr<const AnimatorController> find_controller(std::string_view name);
  void set_clip_directory(std::filesystem::path dir) { clip_directory_ = std::move(dir); }
  const std::filesystem::path& clip_directory() const { return clip_directory_; }
  void add_clip(std::shared_ptr<const AnimationClip> clip);
  // The named clip, read on first use; null when there is no such file or it is faulty.
  std::shared_ptr<const AnimationClip> find_clip(std::string_view name);
  std::vector<std::string> take_load_errors();

  // Records an "anim" trace line for each play and cross-fade call by game code. Off by
  // default: the states themselves are animation data, not something a player reads.
  bool trace_requests = false;

  void animate(World& world) override;

  // Called by the components when they wake.
  void add(Animator& animator);
  void add(Animation& animation);

 private:
  World& world_;
  std::filesystem::path directory_;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;  // null: unreadable
  std::filesystem::path clip_directory_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;  // null: none or faulty
  std::vector<std::string> load_errors_;
  std::vector<Ref<Animator>> animators_;  // in the order they woke
  std::vector<Ref<Animation>> animations_;
};

}  // namespace bt
