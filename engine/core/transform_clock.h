#pragma once
// The clock every Transform stamps its changes with (Transform::changed_at). While it reads
// the same as at an earlier look, no transform anywhere has changed since.
#include <cstdint>

namespace bt {

std::uint64_t transform_clock();

}  // namespace bt
