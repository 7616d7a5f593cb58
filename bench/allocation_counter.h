#pragma once
// Counts the heap allocations of the benchmark binary (it replaces the global operator new),
// so that a benchmark can report how many happen per iteration.

#include <cstdint>

namespace bt::bench {

std::uint64_t allocations();

// Allocations made between construction and per_iteration().
class AllocationScope {
 public:
  AllocationScope() : start_(allocations()) {}
  double per_iteration(std::int64_t iterations) const {
    return iterations > 0 ? static_cast<double>(allocations() - start_) / static_cast<double>(iterations) : 0;
  }

 private:
  std::uint64_t start_;
};

}  // namespace bt::bench
