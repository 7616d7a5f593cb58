/*
 * Holds the conversion rules for stored values and works out the save directory. The read_as
 * functions try the variant's own type first, then the other number type, then fall back to the
 * default. save_dir_for() judges only the strings it is given, while default_save_dir() collects
 * them from the environment and, if need be, from the password database.
 */
#include "engine/services/progress_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace bt {

int read_as_int(const StoredValue& value, int default_value) {
  if (const int* i = std::get_if<int>(&value)) return *i;
  if (const float* f = std::get_if<float>(&value)) {
    // Both bounds are exact floats: -2^31 and 2^31. NaN fails both comparisons.
    if (*f >= -2147483648.0f && *f < 2147483648.0f) return static_cast<int>(*f);
  }
  return default_value;
}

float read_as_float(const StoredValue& value, float default_value) {
  if (const float* f = std::get_if<float>(&value)) return *f;
  if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
  return default_value;
}

std::string read_as_string(const StoredValue& value, std::string_view default_value) {
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  return std::string(default_value);
}

std::filesystem::path save_dir_for(std::string_view xdg_data_home, std::string_view home) {
  namespace fs = std::filesystem;
  if (!xdg_data_home.empty() && fs::path(xdg_data_home).is_absolute()) {
    return fs::path(xdg_data_home) / "bullet-train";
  }
  if (!home.empty() && fs::path(home).is_absolute()) {
    return fs::path(home) / ".local" / "share" / "bullet-train";
  }
  return {};
}

namespace {

std::string password_home() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf() gives -1 when the system names no limit, hence the fixed fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r() also returns 0 when the user has no entry; only a null found tells that case
  // apart.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return {};
  }
  // pw_dir points into buffer, so it is copied into the returned string before buffer is
  // destroyed.
  return found->pw_dir;
}

}  // namespace

std::filesystem::path default_save_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home_env = std::getenv("HOME");
  std::string home = home_env ? home_env : "";
  // An empty path is not absolute, so an unset HOME and a relative one both end up here.
  if (!std::filesystem::path(home).is_absolute()) home = password_home();
  return save_dir_for(xdg ? xdg : "", home);
}

}  // namespace bt
