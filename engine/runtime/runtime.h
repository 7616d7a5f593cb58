#pragma once
// A ready World: every engine system installed, the content's scenes and templates wired in,
// and a progress store attached. The command and the game's scenario tests start here.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace bt {

class Content;

struct RuntimeOptions {
  std::uint64_t seed = 1;
  std::filesystem::path content_root = BT_CONTENT_DIR;
  KeyValueStore* store = nullptr;  // not owned; null: an in-memory store of the runtime's own
};

class Runtime {
 public:
  // Faults in the build settings are returned in `errors` and give a null runtime.
  static std::unique_ptr<Runtime> create(const RuntimeOptions& options, std::vector<std::string>& errors);
  ~Runtime();

  World& world() { return *world_; }
  const Content& content() const { return *content_; }
  KeyValueStore& store() { return world_->store(); }
  // Faults found while loading scenes or spawning templates since the last call.
  std::vector<std::string> take_load_errors();

 private:
  Runtime() = default;
  std::unique_ptr<KeyValueStore> own_store_;
  std::unique_ptr<KeyValueStore> traced_store_;
  std::unique_ptr<World> world_;
  std::shared_ptr<Content> content_;
  std::shared_ptr<std::vector<std::string>> load_errors_ = std::make_shared<std::vector<std::string>>();
  std::size_t physics_errors_seen_ = 0;
};

// Installs every engine module's system on a world (input, physics, navigation, tweens,
// animators, UI, audio, render, analytics, ads, browser), with the content's clip library,
// controllers and ad fill model. Faults in those files go to `errors`.
void install_engine_systems(World& world, const std::filesystem::path& content_root, std::vector<std::string>& errors);

}  // namespace bt
