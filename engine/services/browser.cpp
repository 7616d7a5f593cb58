#include "engine/services/browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/world.h"

extern char** environ;

namespace bt {

namespace {

constexpr std::size_t kMaxAddressLength = 2048;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

WebAddressCheck refuse(std::string why) { return {false, std::move(why)}; }

// The bytes a URL may carry here: RFC 3986's unreserved and reserved characters and '%',
// without the ones a shell or the opener script could read as syntax (' $ ;). What is left
// is enough for store links and query strings.
std::string bad_byte(unsigned char c) {
  if (c == '\n' || c == '\r') return "contains a line break";
  if (c < 0x20 || c == 0x7f) return "contains a control byte";
  if (c >= 0x80) return "contains a byte beyond ASCII (percent-encode it)";
  if (c == ' ') return "contains a space";
  if (is_alpha(static_cast<char>(c)) || is_digit(static_cast<char>(c))) return {};
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!&()*+,=%";
  if (kAllowed.find(static_cast<char>(c)) != std::string_view::npos) return {};
  return std::string("contains '") + static_cast<char>(c) + "'";
}

bool plain_host(std::string_view authority) {
  std::string_view host = authority;
  std::size_t colon = authority.rfind(':');
  if (!authority.empty() && authority.front() == '[') {
    // An IPv6 literal: [hex:hex::hex] with an optional port after it.
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : authority.substr(1, close - 1))
      if (!is_hex(c) && c != ':' && c != '.') return false;
    std::string_view rest = authority.substr(close + 1);
    if (rest.empty()) return true;
    if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return false;
    return std::all_of(rest.begin() + 1, rest.end(), is_digit);
  }
  if (colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), is_digit)) return false;
    host = authority.substr(0, colon);
  }
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  return std::all_of(host.begin(), host.end(),
                     [](char c) { return is_alpha(c) || is_digit(c) || c == '.' || c == '-'; });
}

}  // namespace

WebAddressCheck check_web_address(std::string_view address) {
  if (address.empty()) return refuse("the address is empty");
  if (address.size() > kMaxAddressLength) return refuse("longer than 2048 bytes");
  for (std::size_t i = 0; i < address.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    if (std::string why = bad_byte(c); !why.empty()) return refuse(why);
    if (c == '%' && (i + 2 >= address.size() || !is_hex(address[i + 1]) || !is_hex(address[i + 2])))
      return refuse("has a '%' without two hex digits after it");
  }

  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(address[0])) return refuse("has no scheme");
  std::string_view scheme_text = address.substr(0, colon);
  for (char c : scheme_text)
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return refuse("has no scheme");
  std::string scheme = lower(scheme_text);
  bool web = scheme == "http" || scheme == "https";
  if (!web && scheme != "market") return refuse("scheme '" + scheme + ":' is not allowed");

  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return refuse("has no '//' after '" + scheme + ":'");
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) return refuse(web ? "has no host" : "has no store page after 'market://'");
  if (authority.find('@') != std::string_view::npos) return refuse("names a user before the host");
  if (web && !plain_host(authority)) return refuse("host '" + std::string(authority) + "' is not a plain host name");
  if (!web && !std::all_of(authority.begin(), authority.end(), is_alpha))
    return refuse("'" + std::string(authority) + "' is not a store page");
  return {true, {}};
}

std::string printable_address(std::string_view address) {
  constexpr std::size_t kShown = 200;
  std::string out;
  for (std::size_t i = 0; i < address.size() && i < kShown; ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (address.size() > kShown) out += "...";
  return out;
}

pid_t spawn_detached(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty() || argv[0].empty()) {
    error = "no program to start";
    return -1;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's chatter must not mix into the command's timeline.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = argv[0] + " could not be started: " + std::strerror(rc);
    return -1;
  }
  return pid;
}

Browser::Browser(World& world, BrowserOptions options) : world_(world), options_(std::move(options)) {}

Browser::~Browser() {
  // Reap what has ended; an opener still running is left to init.
  end_of_frame(world_);
}

Browser& Browser::install(World& world, BrowserOptions options) {
  if (Browser* existing = world.system<Browser>()) {
    existing->options_ = std::move(options);
    return *existing;
  }
  return world.add_system(std::make_unique<Browser>(world, std::move(options)));
}

bool Browser::open(std::string_view address) {
  std::string shown = printable_address(address);
  WebAddressCheck check = check_web_address(address);
  if (!check.allowed) {
    world_.trace().record("web", "browser refused \"" + shown + "\": " + check.reason,
                          {{"address", shown}, {"reason", check.reason}});
    return false;
  }
  std::string url(address);
  if (!options_.launch_system_opener) {
    world_.trace().record("web", "browser opened \"" + url + "\"", {{"address", url}, {"launched", false}});
    return true;
  }
  std::vector<std::string> argv = {options_.opener, url};
  std::string error;
  pid_t pid = options_.launcher ? options_.launcher(argv, error) : spawn_detached(argv, error);
  if (pid < 0) {
    world_.trace().record("web", "browser could not open \"" + url + "\": " + error,
                          {{"address", url}, {"launched", false}, {"error", error}});
    return false;
  }
  if (pid > 0) children_.push_back(pid);
  world_.trace().record("web", "browser opened \"" + url + "\" with " + options_.opener,
                        {{"address", url}, {"launched", true}, {"opener", options_.opener}});
  return true;
}

void Browser::end_of_frame(World&) {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r != 0;  // ended (r == pid) or not ours to wait for (r == -1)
  });
}

bool open_url(World& world, std::string_view address) {
  if (Browser* browser = world.system<Browser>()) return browser->open(address);
  Browser headless(world, {});
  return headless.open(address);
}

}  // namespace bt
