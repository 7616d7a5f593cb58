#pragma once
// Writes what the current OpenGL framebuffer shows as a PNG.

#include <filesystem>
#include <string>

namespace bt::window {

// Reads the back buffer (`width` x `height` pixels) before it is shown. False with `error`
// set when the file cannot be written.
bool write_screenshot(const std::filesystem::path& file, int width, int height, std::string& error);

}  // namespace bt::window
