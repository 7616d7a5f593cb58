/*
 * Checks content files and prints their faults. The paths are tested first, then the content root
 * is opened, and each file goes either through the script loader and the expectation checks or
 * through the general content validator. Faults in the content root make the result 1 even when
 * the named files have none.
 */
#include "app/validate_command.h"

#include <filesystem>
#include <iostream>

#include "app/expectations.h"
#include "engine/input/input_script.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace bt::app {

namespace {

// Input scripts get the checks that `play` makes before a run, in either form. A clip has
// events too, and names itself.
bool is_input_script(const std::filesystem::path& file) {
  // Text files count as scripts by extension alone; JSON has to be recognised by its keys.
  if (file.extension() == ".txt") return true;
  std::string error;
  auto doc = read_json_file(file, error);
  return doc && doc->is_object() && !doc->contains("objects") && !doc->contains("clip") &&
         (doc->contains("events") || doc->contains("expect"));
}

}  // namespace

int run_validate(const ValidateOptions& options) {
  // Runs over the whole list before anything is read, so one bad path stops the command without
  // checking the others.
  for (const auto& f : options.files) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(f, ec)) {
      std::cerr << "bullet-train: " << f << ": cannot be read\n";
      return 2;
    }
  }
  std::vector<std::string> content_errors;
  auto content = Content::open(options.content_root, content_errors);
  int faulty = 0;
  for (const auto& e : content_errors) std::cout << e << "\n";
  for (const auto& f : options.files) {
    std::vector<std::string> errors;
    if (is_input_script(f)) {
      auto script = load_input_script(f, errors);
      // Only a loaded script replaces the list; a failed load keeps its own reasons.
      if (script) errors = check_expectation_forms(script->expectations);
    } else {
      errors = validate_file(content.get(), f);
    }
    for (const auto& e : errors) std::cout << e << "\n";
    // Counts files, not faults.
    if (!errors.empty()) ++faulty;
  }
  if (faulty == 0 && content_errors.empty()) {
    std::cout << options.files.size() << (options.files.size() == 1 ? " file" : " files") << " sound\n";
    return 0;
  }
  return 1;
}

}  // namespace bt::app
