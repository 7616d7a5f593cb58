#pragma once
// The web pages the game opens: their addresses are settings of the build
// (content/build_settings.json, "settings").

#include <string>

#include "engine/core/build_values.h"
#include "engine/core/world.h"

namespace game::web {

inline constexpr const char* kStorePage = "store_page";          // the game's own store page
inline constexpr const char* kDeveloperPage = "developer_page";  // the developer's other games
inline constexpr const char* kPrivacyPolicy = "privacy_policy";  // the privacy-policy page

// The page's address, or empty when the build sets none (the browser then refuses it).
inline std::string address(bt::World& world, const char* page) { return world.state<bt::BuildValues>().get(page); }

}  // namespace game::web
