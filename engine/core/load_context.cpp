#include "engine/core/load_context.h"

#include "engine/core/content_file.h"

namespace bt {

std::string LoadContext::pointer() const {
  std::string p;
  for (const auto& part : parts_) p += "/" + part;
  return p.empty() ? "/" : p;
}

std::string LoadContext::escape(std::string_view key) {
  // JSON pointer escaping: '~' as ~0, '/' as ~1.
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

void LoadContext::error(const std::string& what) { error_at(pointer(), what); }

void LoadContext::error_at(const std::string& ptr, const std::string& what) {
  faulty_places_.insert(ptr);
  // Keys and values in a message come from the file and may be of any size.
  errors_.push_back(file_ + ": " + quoted_excerpt(ptr, 200) + ": " + quoted_excerpt(what, 400));
}

void LoadContext::defer(std::function<void(LoadContext&)> fn) {
  // Remember where the request came from, so a fault found later is reported there.
  std::vector<std::string> here = parts_;
  deferred_.push_back([here, fn = std::move(fn)](LoadContext& ctx) {
    auto saved = std::move(ctx.parts_);
    ctx.parts_ = here;
    fn(ctx);
    ctx.parts_ = std::move(saved);
  });
}

void LoadContext::run_deferred() {
  // Deferred work may defer more (a record inside a list of references).
  while (!deferred_.empty()) {
    auto batch = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : batch) fn(*this);
  }
}

}  // namespace bt
