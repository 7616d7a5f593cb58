#pragma once
// Kinds of content file that `bullet-train validate` knows. Modules with a file format of
// their own (animator controllers, ad fill models, input scripts) register a kind; the
// validator picks the first whose `matches` accepts the parsed document.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bt {

class LoadContext;

struct ContentKind {
  std::string name;
  std::function<bool(const nlohmann::json& doc)> matches;
  std::function<void(const nlohmann::json& doc, LoadContext& ctx)> validate;
};

void register_content_kind(ContentKind kind);
const std::vector<ContentKind>& content_kinds();

}  // namespace bt
