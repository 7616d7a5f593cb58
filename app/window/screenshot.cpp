/*
 * Copies the back buffer into memory as packed RGB and writes it out as a PNG, creating the target
 * folder when needed.
 */
#include "app/window/screenshot.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <stb_image_write.h>

#include <vector>

namespace bt::window {

bool write_screenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  // By default rows are padded to 4 bytes: 5 pixels would take 16 bytes instead of 15 and overrun
  // the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom up; a PNG's top down.
  stbi_flip_vertically_on_write(1);
  if (!file.parent_path().empty()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 3, pixels.data(), width * 3)) {
    error = file.string() + ": cannot write the screenshot";
    return false;
  }
  return true;
}

}  // namespace bt::window
