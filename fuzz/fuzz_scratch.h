#pragma once
// What the fuzz targets share: a private scratch folder on a memory file system (tmpfs when
// there is one, so that a save's flushes cost nothing) and a way to put a run's bytes in a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace bt::fuzz {

// Made once per process, emptied at exit.
const std::filesystem::path& scratch_dir();

// Writes the bytes to `file`, replacing it.
void write_file(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

}  // namespace bt::fuzz
