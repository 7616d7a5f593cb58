/*
 * Keeps clip lengths by name and fills them from a JSON library. load_clips reads the text, parses
 * it and hands the document to read_library, which collects faults in a LoadContext; the result is
 * merged into the system's map if there were none. The same read_library also serves the content
 * kind and the asset kind registered at the bottom, so the rules for a valid clip stand in one
 * place.
 */
#include "engine/audio/audio_system.h"

#include <cmath>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"
#include "engine/core/world.h"

namespace bt {

using json = nlohmann::json;

AudioSystem& AudioSystem::install(World& world) {
  if (AudioSystem* s = world.system<AudioSystem>()) return *s;
  return world.add_system(std::make_unique<AudioSystem>());
}

void AudioSystem::set_clip(std::string name, float length_seconds) { clips_[std::move(name)] = length_seconds; }

// The map's std::less<> lets a string_view be looked up without building a std::string. An unknown
// name gives nullopt, which callers can tell apart from a stored length.
std::optional<float> AudioSystem::clip_length(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end()) return std::nullopt;
  return it->second;
}

// Returns the entries that were valid even when others had faults, so a caller that wants all or
// nothing must look at the context, as load_clips does.
std::map<std::string, float, std::less<>> AudioSystem::read_library(const json& doc, LoadContext& ctx) {
  std::map<std::string, float, std::less<>> out;
  if (!doc.is_object()) {
    ctx.error("expected {\"clips\": {name: seconds, ...}}");
    return out;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key == "clips") continue;
    // The scope adds the key to the place named in the error and lasts to the end of the block.
    // Reading goes on afterwards, so one pass reports every unknown key and the clip faults too.
    auto scope = ctx.at(key);
    ctx.error("unknown key '" + key + "' (a clip library has only \"clips\")");
  }
  if (!doc.contains("clips") || !doc["clips"].is_object()) {
    auto scope = ctx.at("clips");
    ctx.error("expected an object of clip names and lengths in seconds");
    return out;
  }
  for (const auto& [name, length] : doc["clips"].items()) {
    auto scope = ctx.at("clips");
    auto scope2 = ctx.at(name);
    if (name.empty()) {
      ctx.error("a clip needs a name");
      continue;
    }
    auto seconds = json_float(length);
    // Catches a value that is no number as well as zero and negative lengths: "long" and 0 both
    // end here, and the clip is left out.
    if (!seconds || *seconds <= 0) {
      ctx.error("expected a length in seconds above 0, got " + json_excerpt(length));
      continue;
    }
    out[name] = *seconds;
  }
  return out;
}

bool AudioSystem::load_clips(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::string error;
  auto text = read_content_file(file, error);
  auto doc = text ? parse_content_json(*text, error) : std::nullopt;
  if (!doc) {
    // A parse error gets the file's name put in front; a read error is passed on as it came.
    errors.push_back(text ? file.string() + ": " + error : error);
    return false;
  }
  LoadContext ctx(file.string());
  // Read into a separate map first, so that a fault in the last clip still leaves clips_ as it
  // was.
  auto clips = read_library(*doc, ctx);
  if (!ctx.ok()) {
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    return false;
  }
  // A name already in the library takes the new length; names the file does not mention stay.
  for (auto& [name, length] : clips) clips_[name] = length;
  return true;
}

namespace {
// Runs during static initialisation, before main. Nothing reads the bool; it exists to make the
// registration happen.
[[maybe_unused]] const bool kRegistered = [] {
  register_content_kind({"audio clip library",
                         [](const json& doc) { return doc.is_object() && doc.contains("clips"); },
                         [](const json& doc, LoadContext& ctx) { AudioSystem::read_library(doc, ctx); }});
  register_asset_kind(asset_kind_id<AudioClipTag>(),
                      {"audio clip", [](const std::filesystem::path& root) -> std::optional<std::set<std::string, std::less<>>> {
                         auto file = root / "audio" / "clips.json";
                         std::string error;
                         auto text = read_content_file(file, error);
                         auto doc = text ? parse_content_json(*text, error) : std::nullopt;
                         if (!doc) return std::nullopt;  // its own faults are told when it is read
                         LoadContext ctx(file.string());
                         std::set<std::string, std::less<>> names;
                         // Faults gathered in this context are dropped. The valid names are still
                         // returned, so one bad length does not make the other clips unknown.
                         for (const auto& [name, length] : AudioSystem::read_library(*doc, ctx)) names.insert(name);
                         return names;
                       }});
  return true;
}();
}  // namespace

}  // namespace bt
