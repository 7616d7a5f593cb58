#pragma once
// The audio of one World: the clip library, which gives every named clip its length in
// seconds. Headless runs play nothing; a source is "playing" until its clip's length of game
// time has passed (audio_source.h), and every play and stop is recorded in the trace.
//
// Library file (content/audio/clips.json):
//   {"clips": {"horn": 2.5, "buttonPress": 0.2}}
// Each length is a number of seconds above 0. A clip missing from the library plays with
// length 0: the play is recorded, and the source stops playing at once.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine_system.h"

namespace bt {

class LoadContext;
class World;

class AudioSystem final : public EngineSystem {
 public:
  // Installs the system on `world` once, with an empty library; later calls return it.
  static AudioSystem& install(World& world);

  void set_clip(std::string name, float length_seconds);
  std::optional<float> clip_length(std::string_view name) const;
  std::size_t clip_count() const { return clips_.size(); }

  // Adds the clips of a library file. On a fault nothing is added and each fault is one line
  // in `errors` ("file: /clips/horn: ..."); returns whether the file was sound.
  bool load_clips(const std::filesystem::path& file, std::vector<std::string>& errors);

  // Reads a library document; faults go to the context. Used by load_clips and `validate`.
  static std::map<std::string, float, std::less<>> read_library(const nlohmann::json& doc, LoadContext& ctx);

 private:
  std::map<std::string, float, std::less<>> clips_;
};

}  // namespace bt
