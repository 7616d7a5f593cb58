#pragma once
// Reads object trees (scenes, templates, clones) into a World through the reflection tables.
//
// Loading never guesses: an unknown component type, an unknown key, a value of the wrong
// type, a reference that points nowhere or an event entry naming a method its component lacks
// is a fault, reported as "file: /json/pointer: what is wrong", and nothing of a faulty tree
// stays in the world.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace bt {

class Content;
class SceneObject;
class World;

struct LoadedTree {
  std::vector<SceneObject*> roots;  // empty when faulty
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// Loads a document {"scene"|"template": name, "objects": [...]} under `parent` (null: roots).
// Creation and enabling hooks run once the whole tree stands, unless `validate_only`, in which
// case the tree is checked and removed again without running any hook.
LoadedTree load_tree(World& world, const Content* content, const nlohmann::json& doc, const std::string& file,
                     SceneObject* parent = nullptr, bool validate_only = false);

// Copies a template into the world at a position and rotation (world space).
SceneObject* spawn_template(World& world, const Content& content, const std::string& name, Vec3 position,
                            Quat rotation, SceneObject* parent, std::vector<std::string>& errors);

// Copies a live object (with its subtree and field values); references into the subtree point
// at the copies, others stay.
SceneObject* clone_object(World& world, SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent,
                          std::vector<std::string>& errors);

// Writes a live object tree back as a document (also what `bullet-train inspect` prints).
nlohmann::json save_tree(const SceneObject& root);

// Makes the world load scenes by build index from the content, spawn its templates and clone
// objects. Faults found while loading go to `on_errors`; the faulty scene stays unloaded.
void install_content(World& world, std::shared_ptr<Content> content,
                     std::function<void(const std::vector<std::string>&)> on_errors = {});

// Checks any content file: build settings, scenes, templates, and the kinds modules register.
std::vector<std::string> validate_file(const Content* content, const std::filesystem::path& file);

}  // namespace bt
