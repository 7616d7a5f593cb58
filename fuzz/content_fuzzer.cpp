// Any bytes as a content file: the loader and validator must answer with faults, never crash,
// hang or throw. The file is checked as `bullet-train validate` checks it, against the shipped
// content (its templates, tags and layers), under each name a content file can have.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<bt::Content> content = [] {
    std::vector<std::string> errors;
    return bt::Content::open(BT_CONTENT_DIR, errors);
  }();
  static const std::filesystem::path file = bt::fuzz::scratch_dir() / "content.json";
  bt::fuzz::write_file(file, data, size);
  bt::validate_file(content.get(), file);
  return 0;
}
