// Opening web addresses: which addresses pass, which are refused and why, and that the system
// opener is only ever started with an argument vector in a run that asks for it.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/services/browser.h"

namespace bt {
namespace {

struct Refused {
  const char* address;
  const char* reason;
};

const Refused kRefused[] = {
    {"file:///etc/passwd", "scheme 'file:' is not allowed"},
    {"FILE:///home/player/.ssh/id_rsa", "scheme 'file:' is not allowed"},
    {"javascript:alert(1)", "scheme 'javascript:' is not allowed"},
    {"intent://scan/#Intent;scheme=zxing;end", "contains ';'"},
    {"data:text/html,hello", "scheme 'data:' is not allowed"},
    {"ftp://example.com/file", "scheme 'ftp:' is not allowed"},
    {"mailto:dev@example.com", "scheme 'mailto:' is not allowed"},
    {"", "the address is empty"},
    {"example.com/privacy", "has no scheme"},
    {"https://example.com/a b", "contains a space"},
    {" https://example.com", "contains a space"},
    {"https://example.com/;rm -rf ~", "contains ';'"},
    {"https://example.com/|sh", "contains '|'"},
    {"https://example.com/$(reboot)", "contains '$'"},
    {"https://example.com/`id`", "contains '`'"},
    {"https://example.com/\"x\"", "contains '\"'"},
    {"https://example.com/'x'", "contains '''"},
    {"https://example.com/\nxdg-open file:///etc", "contains a line break"},
    {"https://example.com/\tx", "contains a control byte"},
    {"https://example.com/<script>", "contains '<'"},
    {"https://example.com/\\x", "contains '\\'"},
    {"https://exämple.com", "contains a byte beyond ASCII (percent-encode it)"},
    {"https://example.com/%zz", "has a '%' without two hex digits after it"},
    {"https:example.com", "has no '//' after 'https:'"},
    {"https:///privacy", "has no host"},
    {"https://user:pass@example.com/", "names a user before the host"},
    {"https://-rf/", "host '-rf' is not a plain host name"},
    {"https://example.com:80x/", "host 'example.com:80x' is not a plain host name"},
    {"market://", "has no store page after 'market://'"},
    {"market:details?id=com.example", "has no '//' after 'market:'"},
    {"market://de-tails?id=com.example", "'de-tails' is not a store page"},
};

class RefusedAddresses : public testing::TestWithParam<Refused> {};

TEST_P(RefusedAddresses, AreRefusedWithAReasonAndATraceLineAndNeverLaunch) {
  const Refused& c = GetParam();
  WebAddressCheck check = check_web_address(c.address);
  EXPECT_FALSE(check.allowed);
  EXPECT_EQ(check.reason, c.reason);

  World world;
  int launches = 0;
  Browser::install(world, {.launch_system_opener = true, .launcher = [&](const auto&, std::string&) {
                             ++launches;
                             return pid_t{0};
                           }});
  EXPECT_FALSE(open_url(world, c.address));
  EXPECT_EQ(launches, 0);
  auto web = world.trace().of_kind("web");
  ASSERT_EQ(web.size(), 1u);
  EXPECT_EQ(web[0]->text.rfind("browser refused \"", 0), 0u) << web[0]->text;
  EXPECT_EQ(web[0]->text.find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(web[0]->data["reason"], c.reason);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedAddresses, testing::ValuesIn(kRefused));

const char* const kAllowed[] = {
    "https://play.google.com/store/apps/details?id=com.example.bullettrain",
    "https://play.google.com/store/apps/dev?id=1234567890123456789",
    "market://details?id=com.example.bullettrain",
    "market://search?q=pub:Example%20Studio",
    "http://example.com",
    "HTTPS://Example.com:8443/privacy-policy.html?lang=en&v=2#top",
    "https://[2001:db8::1]/privacy",
};

class AllowedAddresses : public testing::TestWithParam<const char*> {};

TEST_P(AllowedAddresses, OpenHeadlessWithoutStartingAnything) {
  EXPECT_TRUE(check_web_address(GetParam()).allowed) << check_web_address(GetParam()).reason;
  World world;
  int launches = 0;
  // A headless run: a launcher is there, but the opener is not asked for.
  Browser::install(world, {.launcher = [&](const auto&, std::string&) {
                     ++launches;
                     return pid_t{0};
                   }});
  EXPECT_TRUE(open_url(world, GetParam()));
  EXPECT_EQ(launches, 0);
  EXPECT_TRUE(world.trace().contains("web", std::string("browser opened \"") + GetParam() + "\""));
}

INSTANTIATE_TEST_SUITE_P(Table, AllowedAddresses, testing::ValuesIn(kAllowed));

TEST(Browser, AWorldWithoutABrowserBehavesAsAHeadlessRun) {
  World world;
  EXPECT_TRUE(open_url(world, "https://example.com/privacy"));
  EXPECT_FALSE(open_url(world, "file:///etc/passwd"));
  EXPECT_EQ(world.trace().count("web", "browser opened \"https://example.com/privacy\""), 1);
  EXPECT_EQ(world.trace().count("web", "browser refused"), 1);
  EXPECT_EQ(world.system<Browser>(), nullptr);
}

TEST(Browser, AWindowedRunPassesTheAddressAsOneArgument) {
  World world;
  std::vector<std::vector<std::string>> started;
  Browser::install(world, {.launch_system_opener = true, .launcher = [&](const auto& argv, std::string&) {
                             started.push_back(argv);
                             return pid_t{0};
                           }});
  const std::string url = "https://example.com/a?b=1&c=2";
  EXPECT_TRUE(open_url(world, url));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", url}));
  EXPECT_TRUE(world.trace().contains("web", "browser opened \"" + url + "\" with xdg-open"));
}

TEST(Browser, AnOpenerThatCannotStartIsTraced) {
  World world;
  Browser::install(world, {.launch_system_opener = true, .launcher = [](const auto&, std::string& error) {
                             error = "xdg-open could not be started: No such file or directory";
                             return pid_t{-1};
                           }});
  EXPECT_FALSE(open_url(world, "https://example.com"));
  EXPECT_TRUE(world.trace().contains(
      "web", "browser could not open \"https://example.com\": xdg-open could not be started: No such file or directory"));
}

TEST(Browser, RefusedAddressesAreShownEscapedAndShortened) {
  EXPECT_EQ(printable_address("a\nb\"c\\d\xc3\xa4"), "a\\x0ab\\\"c\\\\d\\xc3\\xa4");
  std::string long_one = "https://example.com/" + std::string(500, 'x');
  std::string shown = printable_address(long_one + " ");
  EXPECT_EQ(shown.size(), 203u);
  EXPECT_EQ(shown.substr(200), "...");
}

}  // namespace
}  // namespace bt
