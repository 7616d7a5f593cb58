#include "app/validate_command.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/expectations.h"
#include "engine/input/input_script.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace bt::app {

int run_validate(const ValidateOptions& options) {
  for (const auto& f : options.files) {
    std::ifstream in(f);
    if (!in || std::filesystem::is_directory(f)) {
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
    if (std::filesystem::path(f).extension() == ".txt") {
      // Input scripts in their line form.
      auto script = load_input_script(f, errors);
      if (script) errors = check_expectation_forms(script->expectations);
    } else {
      errors = validate_file(content.get(), f);
    }
    for (const auto& e : errors) std::cout << e << "\n";
    if (!errors.empty()) ++faulty;
  }
  if (faulty == 0 && content_errors.empty()) {
    std::cout << options.files.size() << (options.files.size() == 1 ? " file" : " files") << " sound\n";
    return 0;
  }
  return 1;
}

}  // namespace bt::app
