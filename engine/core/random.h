#pragma once
// The run's one seeded random generator. Same seed, same numbers, on every machine: the
// distributions are our own, not the standard library's implementation-defined ones.

#include <cstdint>
#include <random>

namespace bt {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t s) { engine_.seed(s); }

  // Integer in [min, max): the exclusive upper end of the engine's integer range.
  int range(int min, int max_exclusive);
  // Float in [min, max]: both ends included, as the engine's float range.
  float range(float min, float max_inclusive);
  float value() { return range(0.0f, 1.0f); }  // [0, 1]

 private:
  std::uint64_t next() { return engine_(); }
  std::mt19937_64 engine_;
};

}  // namespace bt
