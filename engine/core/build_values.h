#pragma once
// Settings of the build that the game reads at run time (the web pages it opens, ...): named
// strings from the build settings file, kept in the World (world.state<BuildValues>()).

#include <map>
#include <string>
#include <string_view>

namespace bt {

struct BuildValues {
  std::map<std::string, std::string, std::less<>> strings;
  // The named setting, or empty when the build has none of that name.
  std::string get(std::string_view name) const {
    auto it = strings.find(name);
    return it == strings.end() ? std::string() : it->second;
  }
};

}  // namespace bt
