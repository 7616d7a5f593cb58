/*
 * Holds a UI string and records each change made through set_text(). The trace line shows the text
 * escaped, while its data keeps the text as it is.
 */
#include "engine/ui/text.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(Text)
void Text::reflect(ClassBuilder<Text>& c) {
  c.field("text", &Text::text_).method("set_text", &Text::set_text);
}

namespace {
// One trace line per change, so line breaks are shown escaped.
std::string one_line(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\n') out += "\\n";
    else if (ch == '"') out += "\\\"";
    else out += ch;
  }
  return out;
}
}  // namespace

void Text::set_text(std::string value) {
  if (value == text_) return;
  // After the move value must not be read, so the trace below uses text_.
  text_ = std::move(value);
  world().trace().record("text", name() + " text \"" + one_line(text_) + "\"",
                         {{"object", object().path()}, {"text", text_}});
}

}  // namespace bt
