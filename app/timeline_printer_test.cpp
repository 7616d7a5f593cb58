// The timeline as JSON lines stays printable whatever bytes a script or its path holds.
#include "app/timeline_printer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace bt::app {
namespace {

TEST(TimelinePrinterTest, BytesThatAreNotUtf8PrintAsReplacementCharacters) {
  std::ostringstream out;
  TimelinePrinter printer(out, true);
  const std::string bad = "walk\xff\xfe.txt";
  TraceEntry e;
  e.kind = "input";
  e.text = "press \xc3";
  e.data = {{"button", "B\x80"}};
  EXPECT_NO_THROW({
    printer.header("playing with " + bad);
    printer.add(e);
    printer.summary("ended");
  });
  std::istringstream lines(out.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << line;
  }
  EXPECT_EQ(count, 3);
  EXPECT_NE(out.str().find("walk\xEF\xBF\xBD\xEF\xBF\xBD.txt"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace bt::app
