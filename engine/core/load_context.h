#pragma once
// The state of reading one content file: where in the file we are (as a JSON pointer), the
// faults found so far, and the references to resolve once the whole object tree exists.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace bt {

class SceneObject;
class TagsAndLayers;

class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  std::string pointer() const;  // "/objects/2/components/0/fields/Max_Torque"

  // Scoped descent into a key or index of the JSON document.
  class Scope {
   public:
    Scope(LoadContext& ctx, std::string part) : ctx_(ctx) { ctx_.parts_.push_back(std::move(part)); }
    ~Scope() { ctx_.parts_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& ctx_;
  };
  Scope at(std::string_view key) { return Scope(*this, escape(key)); }
  Scope at(std::size_t index) { return Scope(*this, std::to_string(index)); }

  // Records a fault at the current place: "file: /pointer: what".
  void error(const std::string& what);
  void error_at(const std::string& pointer, const std::string& what);
  const std::vector<std::string>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }
  // Whether a fault is already recorded at the current place (a reference that points nowhere,
  // say), so that a later check does not report the same fault again.
  bool has_error_here() const { return faulty_places_.contains(pointer()); }

  // Runs `fn` once the tree exists, with the pointer of the place that asked for it.
  void defer(std::function<void(LoadContext&)> fn);
  void run_deferred();
  std::size_t deferred_count() const { return deferred_.size(); }

  // Set by whoever loads the file.
  std::function<SceneObject*(std::string_view path)> resolve_object;
  std::function<bool(std::string_view name)> template_exists;
  // Why an asset of a kind (an AssetKindId) and name points nowhere; empty when it is there
  // or cannot be checked.
  std::function<std::string(const void* kind, std::string_view name)> missing_asset;
  // The content folder the file belongs to, when known; modules find their assets below it.
  std::filesystem::path content_root;
  const TagsAndLayers* layers = nullptr;

 private:
  static std::string escape(std::string_view key);
  std::string file_;
  std::vector<std::string> parts_;
  std::vector<std::string> errors_;
  std::unordered_set<std::string> faulty_places_;
  std::vector<std::function<void(LoadContext&)>> deferred_;
};

}  // namespace bt
