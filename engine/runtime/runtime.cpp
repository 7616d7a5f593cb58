#include "engine/runtime/runtime.h"

#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"
#include "engine/runtime/traced_store.h"
#include "engine/services/memory_store.h"

namespace bt {

void install_engine_systems(World& /*world*/) {}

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
  install_engine_systems(*rt->world_);
  auto sink = rt->load_errors_;
  install_content(*rt->world_, content, [sink](const std::vector<std::string>& e) {
    sink->insert(sink->end(), e.begin(), e.end());
  });
  return rt;
}

Runtime::~Runtime() = default;

std::vector<std::string> Runtime::take_load_errors() { return std::exchange(*load_errors_, {}); }

}  // namespace bt
