#include "app/validate_command.h"

#include <filesystem>
#include <fstream>
#include <iostream>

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
    auto errors = validate_file(content.get(), f);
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
