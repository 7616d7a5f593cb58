// Turns level layouts into scene files: content/layouts/*.json into the scenes they name, and
// the track meshes those scenes use into content/meshes. A level designer's tool: the scene
// files are what ships; run this again after changing a layout.
//
//   bullet-train-layout [--content DIR] [--check] LAYOUT...
//
// Faults go to stderr, one a line ("file: /json/pointer: what"), and nothing is written for a
// faulty layout. --check writes nothing and fails when a committed file differs from what its
// layout gives, so that generated files never drift from their layouts.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "engine/layout/layout.h"
#include "engine/scene/content.h"
#include "engine/track/track_builder.h"

using namespace bt;

namespace {

std::optional<std::string> read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes `text` to `file` unless it holds it already; in check mode, says whether it does.
bool settle(const std::filesystem::path& file, const std::string& text, bool check, const std::string& layout) {
  const auto now = read_text(file);
  if (now && *now == text) return true;
  if (check) {
    std::cerr << file.string() << ": " << (now ? "differs from" : "missing; it is made from") << " what " << layout
              << " gives; run bullet-train-layout " << layout << "\n";
    return false;
  }
  std::filesystem::create_directories(file.parent_path());
  // Written beside and renamed, so that a failed write never leaves half a scene.
  const auto part = std::filesystem::path(file.string() + ".part");
  {
    std::ofstream out(part, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << part.string() << ": cannot be written\n";
      return false;
    }
  }
  std::filesystem::rename(part, file);
  std::cout << "wrote " << file.string() << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds scene files from level layouts."};
  std::string content_dir = BT_CONTENT_DIR;
  bool check = false;
  std::vector<std::string> layouts;
  app.add_option("--content", content_dir, "the content folder (its build settings, templates and meshes)");
  app.add_flag("--check", check, "write nothing; fail when a generated file differs from its layout's");
  app.add_option("layouts", layouts, "layout files")->required();
  CLI11_PARSE(app, argc, argv);

  std::vector<std::string> errors;
  auto content = Content::open(content_dir, errors);
  for (const auto& e : errors) std::cerr << e << "\n";
  if (!content) return 2;

  bool ok = true;
  for (const std::string& file : layouts) {
    std::string error;
    auto doc = read_json_file(file, error);
    if (!doc) {
      std::cerr << error << "\n";
      ok = false;
      continue;
    }
    layout::Built built = layout::build_layout(*doc, file, content.get());
    for (const auto& e : built.errors) std::cerr << e << "\n";
    if (!built.ok()) {
      ok = false;
      continue;
    }
    const auto scene_file = content->root() / built.output;
    // The scene is not written yet: its faults are the layout's, so they name it first.
    const auto faults = layout::check_scene(built.scene, scene_file.string(), content.get());
    for (const auto& e : faults) std::cerr << file << ": the scene it gives is faulty: " << e << "\n";
    if (!faults.empty()) {
      ok = false;
      continue;
    }
    ok = settle(scene_file, layout::scene_text(built.scene), check, file) && ok;
    for (const auto& [name, mesh] : built.meshes)
      ok = settle(content->root() / "meshes" / (name + ".json"), track::mesh_file_text(mesh), check, file) && ok;
  }
  return ok ? 0 : 1;
}
