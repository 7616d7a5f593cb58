// Reading outside files at a bounded cost: what is refused, and how it is told.
#include "engine/core/content_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace bt {
namespace {

// The result is valid JSON with the innermost array empty: nested(3) is "[[[]]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ContentFileTest, JsonThatTheLibraryWouldAcceptSilentlyOrCouldNotBearIsRefused) {
  // Columns count from 1 and name the offending token's first character: in {"a": 1e400} the
  // number starts at column 7. 1e400 is beyond a double's largest value, about 1.8e308.
  struct Case {
    std::string text;
    std::string error;  // the start of the one line
  } cases[] = {
      {"{\"a\": 1e400}", "parse error at line 1, column 7: number overflow parsing '1e400'"},
      {"{\"a\":\n [1, -1e400]}", "parse error at line 2, column 6: number overflow parsing '-1e400'"},
      {R"({"a": 1, "a": 2})", "duplicate key 'a' at /a"},
      {R"({"objects": [{"name": "A"}, {"name": "B", "name": "C"}]})", "duplicate key 'name' at /objects/1/name"},
      {nested(kMaxJsonDepth + 1), "nested deeper than 128 levels at /0/0/0"},
      {nested(50000), "nested deeper than 128 levels"},
      {"{\"objects\": [}", "parse error at line 1, column 14: syntax error"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_content_json(c.text, error)) << c.text.substr(0, 60);
    // rfind with position 0 matches only at the start, so the table can leave off the tail of a
    // message, such as the library's own wording.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text.substr(0, 60) << "\n" << error;
    // The bound holds even for the 100000 brackets of nested(50000).
    EXPECT_LE(error.size(), 300u);
  }
}

TEST(ContentFileTest, JsonWithinTheBoundsReadsAsTheLibraryReadsIt) {
  const std::string text = R"({"a": [1, 2.5, -3, 18446744073709551615, "x", null, true, {"b": {}}], "c": {"a": 1}})";
  std::string error;
  auto doc = parse_content_json(text, error);
  ASSERT_TRUE(doc) << error;
  EXPECT_EQ(*doc, nlohmann::json::parse(text)) << "the same key in different objects is no repeat";
  // The limit is inclusive: 128 levels pass here, 129 are refused in the test above.
  ASSERT_TRUE(parse_content_json(nested(kMaxJsonDepth), error)) << error;
}

TEST(ContentFileTest, NumbersOutsideTheirFieldsRangeAreNotWrapped) {
  using nlohmann::json;
  EXPECT_EQ(json_int(json(2147483647)), 2147483647);
  EXPECT_EQ(json_int(json(-2147483647 - 1)), -2147483647 - 1);
  // Cut to 32 bits, 4294967297 (2^32 + 1) would read as 1 and 18446744073709551615 as -1. 1.0 is
  // refused although whole, because it is stored as a floating-point number.
  for (const json& j : {json(2147483648ll), json(-2147483649ll), json(4294967297ull), json(18446744073709551615ull),
                        json(1.0), json("1")})
    EXPECT_FALSE(json_int(j)) << j;
  EXPECT_EQ(json_float(json(3.0e38)), 3.0e38f);
  EXPECT_EQ(json_float(json(7)), 7.0f);
  // A float ends near 3.4e38, so 3.0e38 above fits and 3.5e38 does not.
  for (const json& j : {json(3.5e38), json(-1e39), json(1e300), json("Infinity"), json(nullptr)})
    EXPECT_FALSE(json_float(j)) << j;
}

TEST(ContentFileTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  auto dir = std::filesystem::temp_directory_path() / ("bt-content-file-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before it
  // is read.
  std::ofstream(dir / "small.json") << "{}";
  std::ofstream(dir / "big.json") << std::string(2000, ' ');
  std::string error;
  EXPECT_EQ(read_content_file(dir / "small.json", error, 1000), "{}");
  EXPECT_FALSE(read_content_file(dir / "big.json", error, 1000));
  EXPECT_NE(error.find("big.json: larger than"), std::string::npos) << error;
  // /dev/zero never reaches an end, so a reader that only waited for end of file would not return.
  for (const auto& p : {std::filesystem::path("/dev/zero"), dir, dir / "missing.json"}) {
    EXPECT_FALSE(read_content_file(p, error)) << p;
    EXPECT_EQ(error.rfind(p.string() + ": cannot be read", 0), 0u) << error;
  }
  std::filesystem::remove_all(dir);
}

TEST(ContentFileTest, QuotedInputIsCutShortOnACharacterBoundary) {
  EXPECT_EQ(quoted_excerpt("short"), "short");
  // The two-byte character fills bytes 80 and 81. A cut at 80 would split it, so the excerpt falls
  // back to 79 bytes.
  std::string long_text = std::string(79, 'a') + "\xC3\xA9" + "tail";
  EXPECT_EQ(quoted_excerpt(long_text), std::string(79, 'a') + "...");
  nlohmann::json deep = nlohmann::json::parse(nested(100));
  EXPECT_EQ(json_excerpt(deep), "a list");
  // The opening quote and 79 letters make the 80 bytes allowed, then "..." adds 3.
  EXPECT_EQ(json_excerpt(std::string(1000, 'x')).size(), 1u + 79 + 3);
  EXPECT_EQ(json_excerpt(nlohmann::json("\xff")), "\"\xEF\xBF\xBD\"") << "never throws on bytes that are not UTF-8";
}

}  // namespace
}  // namespace bt
