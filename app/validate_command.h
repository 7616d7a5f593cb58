#pragma once
#include <string>
#include <vector>

namespace bt::app {

struct ValidateOptions {
  std::vector<std::string> files;
  std::string content_root = BT_CONTENT_DIR;
};

// Prints one line per fault; 0 when every file is sound, 1 when one is not, 2 when a file
// cannot be read at all.
int run_validate(const ValidateOptions& options);

}  // namespace bt::app
