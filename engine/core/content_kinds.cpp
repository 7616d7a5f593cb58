#include "engine/core/content_kinds.h"

namespace bt {

static std::vector<ContentKind>& kinds() {
  static std::vector<ContentKind> k;
  return k;
}

void register_content_kind(ContentKind kind) { kinds().push_back(std::move(kind)); }
const std::vector<ContentKind>& content_kinds() { return kinds(); }

}  // namespace bt
