#include "engine/audio/audio_system.h"

#include <cmath>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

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

std::optional<float> AudioSystem::clip_length(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, float, std::less<>> AudioSystem::read_library(const json& doc, LoadContext& ctx) {
  std::map<std::string, float, std::less<>> out;
  if (!doc.is_object()) {
    ctx.error("expected {\"clips\": {name: seconds, ...}}");
    return out;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key == "clips") continue;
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
    if (!length.is_number() || !std::isfinite(length.get<double>()) || length.get<double>() <= 0) {
      ctx.error("expected a length in seconds above 0, got " + length.dump());
      continue;
    }
    out[name] = length.get<float>();
  }
  return out;
}

bool AudioSystem::load_clips(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::ifstream in(file);
  if (!in) {
    errors.push_back(file.string() + ": cannot be read");
    return false;
  }
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::parse_error& e) {
    // The library's text begins after "[json.exception.parse_error.101] ".
    std::string what = e.what();
    auto end = what.find("] ");
    errors.push_back(file.string() + ": " + (end == std::string::npos ? what : what.substr(end + 2)));
    return false;
  }
  LoadContext ctx(file.string());
  auto clips = read_library(doc, ctx);
  if (!ctx.ok()) {
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    return false;
  }
  for (auto& [name, length] : clips) clips_[name] = length;
  return true;
}

namespace {
[[maybe_unused]] const bool kRegistered = [] {
  register_content_kind({"audio clip library",
                         [](const json& doc) { return doc.is_object() && doc.contains("clips"); },
                         [](const json& doc, LoadContext& ctx) { AudioSystem::read_library(doc, ctx); }});
  return true;
}();
}  // namespace

}  // namespace bt
