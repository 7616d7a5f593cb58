#include "engine/runtime/runtime.h"

#include "engine/anim/animator_system.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/mesh_data.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/runtime/traced_store.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/ad_networks.h"
#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/services/memory_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace bt {

void install_engine_systems(World& world, const std::filesystem::path& content_root, std::vector<std::string>& errors) {
  // Input first: its step feeds everything after it.
  InputSystem& input = InputSystem::install(world);
  // Meshes come from the same content folder as everything else.
  PhysicsWorld::install(world).meshes() = MeshLibrary(content_root / "meshes");
  // A tap along a world ray presses the first collider it meets.
  input.set_ray_picker([](World& w, Vec3 origin, Vec3 direction) -> SceneObject* {
    auto* physics = w.system<PhysicsWorld>();
    auto hit = physics ? physics->raycast(origin, direction) : std::nullopt;
    return hit ? hit->object : nullptr;
  });
  // Crowds of pedestrians steer at a quarter of the physics rate and walk on smoothly between,
  // in full detail near the player, and those beyond 20 m (dim shapes at night and in fog, a
  // few dozen pixels tall by day) steer a third as often; people walking on steadily near the
  // player steer half as often.
  NavigationSystem& nav = NavigationSystem::install(world);
  nav.steps_per_crowd_update = 4;
  nav.detail_radius = 20;
  nav.far_updates_every = 3;
  nav.near_updates_every = 2;
  TweenSystem::install(world);
  AnimatorSystem& animators = AnimatorSystem::install(world);
  animators.set_controller_directory(content_root / "controllers");
  animators.set_clip_directory(content_root / "clips");
  UiSystem::install(world);
  AudioSystem& audio = AudioSystem::install(world);
  auto clips = content_root / "audio" / "clips.json";
  if (std::filesystem::exists(clips)) audio.load_clips(clips, errors);
  RenderSystem::install(world);
  Analytics::install(world);
  auto fill = content_root / "ads" / "fill.json";
  if (std::filesystem::exists(fill)) AdNetworks::install(world, fill, errors);
  else AdNetworks::install(world);
  Browser::install(world);
}

std::unique_ptr<Runtime> Runtime::create(const RuntimeOptions& options, std::vector<std::string>& errors) {
  auto content = Content::open(options.content_root, errors);
  if (!content) return nullptr;
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->content_ = content;
  rt->world_ = std::make_unique<World>(WorldOptions{options.seed});
  KeyValueStore* store = options.store;
  if (!store) {
    rt->own_store_ = std::make_unique<MemoryStore>();
    store = rt->own_store_.get();
  }
  rt->traced_store_ = std::make_unique<TracedStore>(*store, rt->world_->trace());
  rt->world_->set_store(rt->traced_store_.get());
  install_engine_systems(*rt->world_, options.content_root, errors);
  if (!errors.empty()) return nullptr;
  auto sink = rt->load_errors_;
  install_content(*rt->world_, content, [sink](const std::vector<std::string>& e) {
    sink->insert(sink->end(), e.begin(), e.end());
  });
  if (auto* physics = rt->world_->system<PhysicsWorld>())
    for (auto [a, b] : content->build_settings().ignored_layer_collisions) physics->ignore_layer_collision(a, b);
  return rt;
}

Runtime::~Runtime() = default;

std::vector<std::string> Runtime::take_load_errors() {
  if (auto* physics = world_->system<PhysicsWorld>()) {
    // Missing or broken mesh files, reported once each.
    const auto& all = physics->errors();
    for (std::size_t i = physics_errors_seen_; i < all.size(); ++i) load_errors_->push_back(all[i]);
    physics_errors_seen_ = all.size();
  }
  if (auto* anim = world_->system<AnimatorSystem>()) {
    auto more = anim->take_load_errors();
    load_errors_->insert(load_errors_->end(), more.begin(), more.end());
  }
  return std::exchange(*load_errors_, {});
}

}  // namespace bt
