#pragma once
// What the progress stores share: the value a key holds, the rule for reading a key that was
// stored under another type, and where the save lives on disk.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace bt {

using StoredValue = std::variant<int, float, std::string>;

// Reading a key stored under another type. Integers and floats convert into each other: an
// int read as a float is the nearest float (exact up to 2^24); a float read as an int is
// truncated toward zero, and NaN, infinities and floats outside the int range give the default.
// Text and numbers never convert into each other (no parsing, no formatting): the default comes
// back, as it does for a missing key.
int read_as_int(const StoredValue& value, int default_value);
float read_as_float(const StoredValue& value, float default_value);
std::string read_as_string(const StoredValue& value, std::string_view default_value);

// The save directory by the XDG base-directory rules: <xdg_data_home>/bullet-train when
// xdg_data_home is an absolute path, else <home>/.local/share/bullet-train when home is absolute.
// A relative or empty value is ignored, as the XDG rules ask; empty when neither is usable.
std::filesystem::path save_dir_for(std::string_view xdg_data_home, std::string_view home);

// save_dir_for() with XDG_DATA_HOME and HOME from the environment; when HOME is unset or
// relative, the home directory of the user's password entry stands in for it.
std::filesystem::path default_save_dir();

}  // namespace bt
