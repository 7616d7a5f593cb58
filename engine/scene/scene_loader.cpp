/*
 * Builds objects in a World from JSON trees, for scenes, templates and clones alike. In
 * load_tree_impl a TreeReader creates the objects and their components, deferred steps then run
 * with the whole document read, and a faulty tree is destroyed before its batch closes.
 * spawn_template feeds it a cached template document; clone_object writes the original with
 * save_tree and loads the result back. install_content hands these to the World as scene loader,
 * spawner and cloner, and validate_file does the same reading in a scratch World that is thrown
 * away.
 */
#include "engine/scene/scene_loader.h"

#include <map>

#include "engine/core/build_values.h"
#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/scene/content.h"

namespace bt {

namespace {

// One reader serves one document. A fault goes to ctx and reading goes on with the next item, so
// one pass can report many faults. Objects made so far stay in created, for load_tree_impl to keep
// or destroy.
struct TreeReader {
  World& world;
  LoadContext& ctx;
  std::map<std::string, SceneObject*, std::less<>> by_path;  // paths within the document
  std::vector<SceneObject*> created;

  void read_transform(SceneObject& o, const json& j) {
    Vec3 v;
    if (j.contains("position")) {
      auto s = ctx.at("position");
      FieldCodec<Vec3>::read(v, j["position"], ctx);
      o.transform().set_local_position(v);
    }
    if (j.contains("rotation")) {
      auto s = ctx.at("rotation");
      Quat q;
      FieldCodec<Quat>::read(q, j["rotation"], ctx);
      o.transform().set_local_rotation(q);
    }
    if (j.contains("scale")) {
      auto s = ctx.at("scale");
      // v may still hold the position read above, so it starts again from one.
      v = Vec3::one();
      FieldCodec<Vec3>::read(v, j["scale"], ctx);
      o.transform().set_local_scale(v);
    }
  }

  void read_layer(SceneObject& o, const json& j) {
    if (j.is_number_integer()) {
      // A whole number that json_int cannot return is refused like one out of range: 31 is
      // accepted, 32 is not. A fraction such as 3.5 is not an integer here and ends in the last
      // branch.
      auto layer = json_int(j);
      if (!layer || *layer < 0 || *layer >= TagsAndLayers::kLayerCount) return ctx.error("layer must be 0 to 31");
      o.set_layer(*layer);
    } else if (j.is_string()) {
      int layer = world.tags_and_layers().name_to_layer(j.get<std::string>());
      if (layer < 0) return ctx.error("unknown layer '" + j.get<std::string>() + "'");
      o.set_layer(layer);
    } else {
      ctx.error("expected a layer number or name, got " + json_type_name(j));
    }
  }

  void read_component(SceneObject& o, const json& j) {
    if (!j.is_object()) return ctx.error("expected {\"type\", \"enabled\", \"fields\"}, got " + json_type_name(j));
    if (!j.contains("type") || !j["type"].is_string()) return ctx.error("component needs a string \"type\"");
    std::string type = j["type"].get<std::string>();
    const ClassInfo* cls = ClassRegistry::instance().find(type);
    if (!cls) {
      auto s = ctx.at("type");
      return ctx.error("unknown component type '" + type + "'");
    }
    if (!cls->create) {
      auto s = ctx.at("type");
      return ctx.error("component type '" + type + "' is abstract");
    }
    // The component joins the object before its keys are read, so a fault in them leaves it half
    // filled. It then goes with the tree, which load_tree_impl destroys on any error.
    Component* c = o.add_component(*cls);
    for (const auto& [key, value] : j.items()) {
      auto s = ctx.at(key);
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.is_boolean()) ctx.error("expected a bool, got " + json_type_name(value));
        else c->set_enabled(value.get<bool>());
      } else if (key == "fields") {
        detail::read_record(c, *cls, value, ctx);
      } else {
        ctx.error("unknown key '" + key + "' of a component");
      }
    }
    // Each class in the chain may have its own check, queued from the most derived to the base.
    // They wait for run_deferred, when the whole document has been read; c is still alive then,
    // because the tree is destroyed only afterwards.
    for (const ClassInfo* k = cls; k; k = k->base_class)
      if (k->check) ctx.defer([c, k](LoadContext& context) { k->check(*c, context); });
  }

  // Paths start at the document's top objects, not at the parent they are loaded under: a child
  // "Wheel" of top object "Car" is "Car/Wheel" wherever Car ends up. A parent enters created
  // before its children.
  void read_object(const json& j, SceneObject* parent, const std::string& parent_path) {
    if (!j.is_object()) return ctx.error("expected an object, got " + json_type_name(j));
    if (!j.contains("name") || !j["name"].is_string()) return ctx.error("object needs a string \"name\"");
    std::string name = j["name"].get<std::string>();
    SceneObject& o = world.create_object(name, parent);
    created.push_back(&o);
    std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    by_path.emplace(path, &o);  // the first of two same-named siblings wins, as finding does
    read_transform(o, j);
    // nlohmann::json walks keys in sorted order, so "children" is read before "components"
    // whatever the order in the file, and the children's components are added before the object's
    // own.
    for (const auto& [key, value] : j.items()) {
      auto s = ctx.at(key);
      if (key == "name" || key == "position" || key == "rotation" || key == "scale") continue;
      if (key == "tag") {
        if (!value.is_string()) ctx.error("expected a tag, got " + json_type_name(value));
        else if (!world.tags_and_layers().has_tag(value.get<std::string>()))
          ctx.error("unknown tag '" + value.get<std::string>() + "'");
        else o.set_tag(value.get<std::string>());
      } else if (key == "layer") {
        read_layer(o, value);
      } else if (key == "active") {
        if (!value.is_boolean()) ctx.error("expected a bool, got " + json_type_name(value));
        else o.set_active(value.get<bool>());
      } else if (key == "components") {
        if (!value.is_array()) {
          ctx.error("expected a list of components, got " + json_type_name(value));
          continue;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
          auto s2 = ctx.at(i);
          read_component(o, value[i]);
        }
      } else if (key == "children") {
        if (!value.is_array()) {
          ctx.error("expected a list of objects, got " + json_type_name(value));
          continue;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
          auto s2 = ctx.at(i);
          read_object(value[i], &o, path);
        }
      } else {
        ctx.error("unknown key '" + key + "' of an object");
      }
    }
  }
};

// Finds an object by its full path among all objects, inactive ones included.
SceneObject* find_any_by_path(World& world, std::string_view path) {
  // For "Track/Gate/Light" each root named "Track" is asked for "Gate/Light". A root that lacks it
  // does not end the search, since several roots may share a name. Without a slash, first is the
  // whole path.
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (SceneObject* r : world.roots()) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (SceneObject* hit = r->find_child(path.substr(slash + 1))) return hit;
  }
  return nullptr;
}

// content may be null, as it is for clones; the template and asset lookups then stay unset. With
// validate_only the errors are the whole result, and roots stays empty even for a tree without
// faults.
LoadedTree load_tree_impl(World& world, const Content* content, const json& doc, const std::string& file,
                          SceneObject* parent, bool validate_only, bool outside_refs_allowed) {
  LoadContext ctx(file);
  ctx.layers = &world.tags_and_layers();
  if (content) {
    ctx.template_exists = [content](std::string_view n) { return content->has_template(n); };
    ctx.missing_asset = [content](const void* kind, std::string_view n) { return content->missing_asset(kind, n); };
    ctx.content_root = content->root();
  }
  TreeReader reader{world, ctx, {}, {}};
  // Objects of the document come first, so a reference inside a copy finds the copy's own part.
  // Only clones may look further, in the world; a scene or template can refer only to objects of
  // its own document.
  ctx.resolve_object = [&](std::string_view path) -> SceneObject* {
    if (auto it = reader.by_path.find(path); it != reader.by_path.end()) return it->second;
    return outside_refs_allowed ? find_any_by_path(world, path) : nullptr;
  };

  LoadedTree result;
  {
    // Hooks wait while a batch is open. The destruction below sits inside this block so that a
    // faulty tree is gone before the batch closes.
    World::LoadBatch batch(world);
    if (!doc.is_object()) {
      ctx.error("expected an object with \"objects\"");
    } else {
      for (const auto& [key, value] : doc.items()) {
        auto s = ctx.at(key);
        if (key == "scene" || key == "template") {
          if (!value.is_string()) ctx.error("expected a name, got " + json_type_name(value));
        } else if (key == "objects") {
          if (!value.is_array()) {
            ctx.error("expected a list of objects, got " + json_type_name(value));
            continue;
          }
          for (std::size_t i = 0; i < value.size(); ++i) {
            auto s2 = ctx.at(i);
            reader.read_object(value[i], parent, "");
          }
        } else {
          ctx.error("unknown key '" + key + "'");
        }
      }
      if (!doc.contains("objects")) ctx.error("missing \"objects\"");
    }
    // By now every object exists, so a deferred step can refer to one that stands later in the
    // document. Errors from these steps still count in the test below, which is why it comes after
    // them.
    ctx.run_deferred();
    if (!ctx.ok() || validate_only) {
      // Nothing of a faulty tree stays; no hook has run, and none will. Destroying a root
      // frees its subtree, so the roots are picked out before any is destroyed.
      std::vector<SceneObject*> roots;
      // A root is an object whose parent is the one passed in, or none when that is null; the
      // others hang from objects of this document.
      for (SceneObject* o : reader.created)
        if (o->parent() == parent) roots.push_back(o);
      world.destroy_immediate(roots);
    } else {
      for (SceneObject* o : reader.created)
        if (o->parent() == parent) result.roots.push_back(o);
    }
  }
  result.errors = ctx.errors();
  return result;
}

// Spawns and clones in progress in a World: one whose hooks spawn again nests inside it, and a
// template that spawns itself would nest without end.
struct SpawnNesting {
  // Kept in the World's state, so each World counts its own spawns.
  int depth = 0;
};
constexpr int kMaxSpawnNesting = 32;
// Objects spawned under a parent this deep are refused: a template that spawns itself under
// its own copy would deepen the tree without end.
constexpr int kMaxSpawnParentDepth = 128;

// Counts o itself: null gives 0 and a root gives 1. The walk stops at 129, one past the limit,
// which is enough for SpawnGuard to refuse and spares the rest of a deeper tree.
int depth_below_root(const SceneObject* o) {
  int depth = 0;
  for (; o && depth <= kMaxSpawnParentDepth; o = o->parent()) ++depth;
  return depth;
}

// Counts one spawn in progress; `refusal` is empty when it may go ahead.
class SpawnGuard {
 public:
  // The count is tested before this spawn is added, so values 0 to 31 go ahead: 32 spawns may
  // nest, and the next one inside them is refused.
  SpawnGuard(World& world, SceneObject* parent) : depth_(world.state<SpawnNesting>().depth) {
    if (depth_ >= kMaxSpawnNesting)
      refusal_ = "spawned inside " + std::to_string(kMaxSpawnNesting) + " nested spawns; does it spawn itself?";
    else if (depth_below_root(parent) > kMaxSpawnParentDepth)
      refusal_ = "spawned under an object more than " + std::to_string(kMaxSpawnParentDepth) +
                 " levels deep; does it spawn itself?";
    // Added for a refused spawn too, because the destructor takes one off in either case.
    ++depth_;
  }
  ~SpawnGuard() { --depth_; }
  SpawnGuard(const SpawnGuard&) = delete;
  SpawnGuard& operator=(const SpawnGuard&) = delete;
  const std::string& refusal() const { return refusal_; }

 private:
  int& depth_;
  std::string refusal_;
};

}  // namespace

LoadedTree load_tree(World& world, const Content* content, const json& doc, const std::string& file,
                     SceneObject* parent, bool validate_only) {
  return load_tree_impl(world, content, doc, file, parent, validate_only, false);
}

SceneObject* spawn_template(World& world, const Content& content, const std::string& name, Vec3 position,
                            Quat rotation, SceneObject* parent, std::vector<std::string>& errors) {
  const json* doc = content.template_document(name, errors);
  if (!doc) return nullptr;
  // Held until the hooks below have run: spawns they make nest inside this one.
  SpawnGuard guard(world, parent);
  if (!guard.refusal().empty()) {
    errors.push_back(content.template_path(name).string() + ": " + guard.refusal());
    return nullptr;
  }
  // Placed before its hooks run, so awake already sees the spawn pose.
  World::LoadBatch outer(world);
  // outer was declared after guard and is therefore destroyed first, so hooks that run as it
  // closes still find this spawn counted. Swapping the two declarations would let a template that
  // spawns itself escape the nesting limit.
  LoadedTree tree = load_tree(world, &content, *doc, content.template_path(name).string(), parent);
  errors.insert(errors.end(), tree.errors.begin(), tree.errors.end());
  // A failed load gives no roots and has already told why; the extra line is for a readable
  // document with no root or several. Those roots are destroyed while outer is still open, before
  // their hooks can run.
  if (tree.roots.size() != 1) {
    if (tree.ok()) errors.push_back(content.template_path(name).string() + ": /objects: a template has one root");
    for (SceneObject* r : tree.roots) world.destroy_immediate(*r);
    return nullptr;
  }
  SceneObject* root = tree.roots.front();
  // Replaces the position and rotation written in the template's root; its scale stays.
  root->transform().set_position_and_rotation(position, rotation);
  return root;
}

// Leaves out tag "Untagged", layer 0, active true and scale one, while position and rotation are
// written in every case. Reading leaves an absent key alone, so these omissions hold only as long
// as they match what a new object starts with.
json save_tree(const SceneObject& o) {
  json j = {{"name", o.name()}};
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0) j["layer"] = o.layer();
  if (!o.active_self()) j["active"] = false;
  const Transform& t = o.transform();
  j["position"] = FieldCodec<Vec3>::write(t.local_position());
  j["rotation"] = FieldCodec<Quat>::write(t.local_rotation());
  if (t.local_scale() != Vec3::one()) j["scale"] = FieldCodec<Vec3>::write(t.local_scale());
  json comps = json::array();
  for (const auto& c : o.components()) {
    json cj = {{"type", c->class_info().name}};
    if (!c->enabled()) cj["enabled"] = false;
    json fields = detail::write_record(c.get(), c->class_info());
    // Only what differs from a fresh component's defaults, as a designer would have set it.
    if (c->class_info().create) {
      // A field whose default is 5 is dropped when it holds 5 and kept when it holds 7. The loop
      // runs over defaults and erases from fields, so its iterator stays valid.
      json defaults = detail::write_record(c->class_info().create(nullptr).get(), c->class_info());
      for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (fields.contains(it.key()) && fields[it.key()] == it.value()) fields.erase(it.key());
    }
    // A component with nothing but defaults is still listed by its type, or the copy would lack
    // it.
    if (!fields.empty()) cj["fields"] = fields;
    comps.push_back(cj);
  }
  if (!comps.empty()) j["components"] = comps;
  json kids = json::array();
  for (const SceneObject* child : o.children()) kids.push_back(save_tree(*child));
  if (!kids.empty()) j["children"] = kids;
  return j;
}

namespace {
// References inside the copied subtree are written as full paths; map them onto the copy.
void rebase_paths(json& j, const std::string& from, const std::string& to) {
  // With from "Cars/Red" and to "Red(Clone)", "Cars/Red/Wheel" becomes "Red(Clone)/Wheel".
  // "Cars/Redder" stays as it is, because the character after the prefix must be '/'.
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == from || (s.size() > from.size() && s.compare(0, from.size(), from) == 0 && s[from.size()] == '/'))
      j = to + s.substr(from.size());
  } else if (j.is_array() || j.is_object()) {
    for (auto& [k, v] : j.items()) {
      // An object's name is not a path. Without this, cloning a root "Car" that has a child also
      // named "Car" would rename the child.
      if (k == "name") continue;
      rebase_paths(v, from, to);
    }
  }
}
}  // namespace

SceneObject* clone_object(World& world, SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent,
                          std::vector<std::string>& errors) {
  SpawnGuard guard(world, parent);
  if (!guard.refusal().empty()) {
    errors.push_back("clone of " + quoted_excerpt(original.path()) + ": " + guard.refusal());
    return nullptr;
  }
  // The copy goes through JSON, so it carries what save_tree writes and nothing else: component
  // state outside the reflected fields starts fresh.
  json root = save_tree(original);
  std::string copy_name = original.name() + "(Clone)";
  root["name"] = copy_name;
  json fields_only = root;
  // The copy is the top object of its document, so its path there is just its name, however deep
  // the original lies. References to other objects keep their path and are looked up in the world.
  rebase_paths(fields_only, original.path(), copy_name);
  fields_only["name"] = copy_name;
  json doc = {{"template", original.name()}, {"objects", json::array({fields_only})}};
  World::LoadBatch outer(world);
  LoadedTree tree = load_tree_impl(world, nullptr, doc, "clone of " + original.path(), parent, false, true);
  errors.insert(errors.end(), tree.errors.begin(), tree.errors.end());
  // The document holds one object, so any other count means the load failed and has already
  // removed what it made.
  if (tree.roots.size() != 1) return nullptr;
  tree.roots.front()->transform().set_position_and_rotation(position, rotation);
  return tree.roots.front();
}

void install_content(World& world, std::shared_ptr<Content> content,
                     std::function<void(const std::vector<std::string>&)> on_errors) {
  // Tags and layer names go in before any scene is loaded, since read_object and read_layer check
  // against them.
  content->apply_tags_and_layers(world.tags_and_layers());
  for (const auto& [name, text] : content->build_settings().settings) world.state<BuildValues>().strings[name] = text;
  // on_errors may be empty, and faults are then dropped. It is called once per failed operation,
  // with all its lines.
  auto report = [on_errors](const std::vector<std::string>& errors) {
    if (!errors.empty() && on_errors) on_errors(errors);
  };
  // The captured shared_ptr keeps the Content alive for as long as the World holds this function.
  world.set_scene_loader([content, report](World& w, int index) {
    auto path = content->scene_path(index);
    if (path.empty()) {
      report({"scene " + std::to_string(index) + " is not in the build settings"});
      return;
    }
    std::string error;
    auto doc = read_json_file(path, error);
    if (!doc) return report({error});
    LoadedTree tree = load_tree(w, content.get(), *doc, path.string());
    if (!tree.ok()) return report(tree.errors);
    // Safe to ask only after tree.ok(): value() throws when the document is not an object or
    // "scene" is not a string, and loading has refused both. Without the key, "scenes/menu.json"
    // is called "menu".
    std::string name = doc->value("scene", path.stem().string());
    w.trace().record("scene", "loaded scene " + std::to_string(index) + " \"" + name + "\"",
                     {{"index", index}, {"name", name}});
  });
  // The caller gets null for a failed spawn; the reasons go to on_errors alone.
  world.set_spawner([content, report](World& w, const TemplateRef& t, Vec3 p, Quat q, SceneObject* parent) {
    std::vector<std::string> errors;
    SceneObject* o = spawn_template(w, *content, t.name, p, q, parent, errors);
    report(errors);
    return o;
  });
  world.set_cloner([report](World& w, SceneObject& original, Vec3 p, Quat q, SceneObject* parent) {
    std::vector<std::string> errors;
    SceneObject* o = clone_object(w, original, p, q, parent, errors);
    report(errors);
    return o;
  });
}

// An empty result means no fault was found. The keys decide what a file is, not its name: "scenes"
// is tested first, then "objects", then the other content kinds.
std::vector<std::string> validate_file(const Content* content, const std::filesystem::path& file) {
  std::string error;
  auto doc = read_json_file(file, error);
  if (!doc) return {error};
  std::vector<std::string> errors;
  if (doc->is_object() && doc->contains("scenes")) {
    auto settings = parse_build_settings(*doc, file.string(), errors);
    if (!settings) return errors;
    // Scene paths are relative to the folder of the build settings, which is the content root.
    LoadContext ctx(file.string());
    auto scenes = ctx.at("scenes");
    // Tools and tests may open a folder of templates alone; a game needs a scene to start.
    if (settings->scenes.empty()) ctx.error("a build needs at least one scene");
    for (std::size_t i = 0; i < settings->scenes.size(); ++i) {
      std::error_code ec;
      // With an error_code, is_regular_file does not throw; a path that cannot be examined counts
      // as missing.
      if (std::filesystem::is_regular_file(file.parent_path() / settings->scenes[i], ec)) continue;
      auto at = ctx.at(i);
      ctx.error("no scene file '" + settings->scenes[i] + "' in the content folder");
    }
    return ctx.errors();
  }
  if (doc->is_object() && doc->contains("objects")) {
    // The scratch World takes the tags and layers from content so that names in the file can be
    // resolved. Validation leaves no objects behind, and no component hook runs.
    World scratch;
    if (content) content->apply_tags_and_layers(scratch.tags_and_layers());
    return load_tree(scratch, content, *doc, file.string(), nullptr, true).errors;
  }
  // The first kind that matches decides, so the order of content_kinds() matters where two could
  // claim one document.
  for (const ContentKind& kind : content_kinds()) {
    if (!kind.matches(*doc)) continue;
    LoadContext ctx(file.string());
    if (content) ctx.content_root = content->root();
    kind.validate(*doc, ctx);
    return ctx.errors();
  }
  return {file.string() + ": /: not a kind of content file this program knows"};
}

}  // namespace bt
