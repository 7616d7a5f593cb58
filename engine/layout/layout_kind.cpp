// `bullet-train validate` checks layout files too: the same faults the layout tool reports.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"
#include "engine/layout/layout.h"
#include "engine/scene/content.h"

namespace bt::layout {
namespace {

// A layout lies in <content>/layouts/; its templates come from that content folder.
std::shared_ptr<Content> content_of(const std::string& file) {
  const std::filesystem::path root = std::filesystem::path(file).parent_path().parent_path();
  std::vector<std::string> errors;
  if (!std::filesystem::exists(root / "build_settings.json")) return nullptr;
  return Content::open(root, errors);
}

[[maybe_unused]] const bool registered = [] {
  register_content_kind({"layout", [](const nlohmann::json& doc) { return doc.is_object() && doc.contains("layout"); },
                         [](const nlohmann::json& doc, LoadContext& ctx) {
                           auto content = content_of(ctx.file());
                           Built built = build_layout(doc, ctx, content.get());
                           if (!built.ok() || !content) return;
                           // The scene it gives must load too.
                           const std::string scene_file = (content->root() / built.output).string();
                           for (const std::string& e : check_scene(built.scene, scene_file, content.get()))
                             ctx.error("the scene it gives is faulty: " + e);
                         }});
  return true;
}();

}  // namespace
}  // namespace bt::layout
