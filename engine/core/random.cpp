#include "engine/core/random.h"

namespace bt {

int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  // Multiply-shift keeps the mapping uniform enough and identical everywhere.
  unsigned __int128 wide = static_cast<unsigned __int128>(next()) * span;
  return min + static_cast<int>(static_cast<std::uint64_t>(wide >> 64));
}

float Random::range(float min, float max_inclusive) {
  // 24 random bits over [0, 2^24 - 1] give both ends exactly.
  float unit = static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
  return min + (max_inclusive - min) * unit;
}

}  // namespace bt
