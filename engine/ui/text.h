#pragma once
// A UI text. Game code changes it with set_text; each real change is recorded in the trace
// ("text": `Speed text "19"`), since it is what the player reads.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class Text : public Component {
  BT_COMPONENT(Text, Component)
 public:
  const std::string& text() const { return text_; }
  // Records a trace line only when the value differs from the current one.
  void set_text(std::string value);

 private:
  std::string text_;  // reflected as "text"; set without a trace line when content loads
};

}  // namespace bt
