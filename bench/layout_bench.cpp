// Level 1's scene built from its layout: the layout tool's time per level, as ten levels of
// longer track will multiply it.
#include <benchmark/benchmark.h>

#include "engine/layout/layout.h"
#include "engine/scene/content.h"

namespace bt {
namespace {

void BM_Level1FromLayout(benchmark::State& state) {
  std::vector<std::string> errors;
  auto content = Content::open(BT_CONTENT_DIR, errors);
  std::string error;
  auto doc = read_json_file(std::string(BT_CONTENT_DIR) + "/layouts/level01.json", error);
  if (!content || !doc) {
    state.SkipWithError("level 1's layout does not load");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    layout::Built built = layout::build_layout(*doc, "level01.json", content.get());
    bytes = layout::scene_text(built.scene).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["scene_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Level1FromLayout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bt
