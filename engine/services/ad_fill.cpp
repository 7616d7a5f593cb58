/*
 * Turns an ad fill document into a table with one rule per network and ad kind, and registers a
 * validator so that content checks cover such files. Loading a file reads and parses the text,
 * then from_json walks the networks and kinds and hands each entry to read_rule. Faults collect in
 * the LoadContext while the walk continues, so one run can report several. The model is returned
 * only if the walk added no fault; combinations the document leaves out keep the default rule.
 */
#include "engine/services/ad_fill.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"

namespace bt {

namespace {

using json = nlohmann::json;

// Ties a key as written in the file to its enumerator. The keys are not the display names:
// "engine_ads" here is "engine ads" in messages.
struct NetworkKey {
  const char* key;
  AdNetwork network;
};
constexpr NetworkKey kNetworks[] = {
    {"admob", AdNetwork::AdMob}, {"ironsource", AdNetwork::IronSource}, {"engine_ads", AdNetwork::EngineAds}};

struct KindKey {
  const char* key;
  AdKind kind;
};
constexpr KindKey kKinds[] = {{"interstitial", AdKind::Interstitial},
                              {"rewarded_video", AdKind::RewardedVideo},
                              {"banner", AdKind::Banner},
                              {"big_banner", AdKind::BigBanner}};

// The words carry their article because they are placed straight after "got ". The default branch
// serves the signed, unsigned and floating number types together.
std::string type_of(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "a bool";
    case json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

std::optional<double> read_seconds(const json& j, LoadContext& ctx) {
  if (!j.is_number()) {
    ctx.error("expected a number of seconds, got " + type_of(j));
    return std::nullopt;
  }
  double s = j.get<double>();
  // Zero passes, so an ad may load or end without any wait. A negative number is a fault and not
  // clamped, and the caller's rule then keeps its earlier value.
  if (!std::isfinite(s) || s < 0) {
    ctx.error("expected a number of seconds >= 0, got " + json_excerpt(j));
    return std::nullopt;
  }
  return s;
}

std::optional<RewardedEnding> read_ending(const json& j, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "finished") return RewardedEnding::Finished;
    if (s == "skipped") return RewardedEnding::Skipped;
    if (s == "failed") return RewardedEnding::Failed;
    ctx.error("'" + s + "' is not one of finished, skipped, failed");
    return std::nullopt;
  }
  ctx.error("expected finished, skipped or failed, got " + type_of(j));
  return std::nullopt;
}

// Fills the rule as far as it can and reports the rest. After a fault the rule may be part
// default, which does no harm because from_json then returns no model.
void read_rule(const json& j, AdKind kind, AdFillRule& rule, LoadContext& ctx) {
  if (!j.is_object()) return ctx.error("expected an object with \"fill\", got " + type_of(j));
  for (const auto& [key, value] : j.items()) {
    // Kept in a named variable so that it lasts for the whole pass; faults reported meanwhile
    // point at this key.
    auto scope = ctx.at(key);
    if (key == "fill") {
      if (!value.is_string()) {
        ctx.error("expected at_once, after_load or never, got " + type_of(value));
        continue;
      }
      const std::string& s = value.get_ref<const std::string&>();
      if (s == "at_once") rule.fill = AdFill::AtOnce;
      else if (s == "after_load") rule.fill = AdFill::AfterLoad;
      else if (s == "never") rule.fill = AdFill::Never;
      else ctx.error("'" + s + "' is not one of at_once, after_load, never");
    } else if (key == "load_seconds") {
      if (auto s = read_seconds(value, ctx)) rule.load_seconds = *s;
    } else if (key == "show_seconds") {
      if (auto s = read_seconds(value, ctx)) rule.show_seconds = *s;
    } else if (key == "ending") {
      if (kind != AdKind::RewardedVideo) {
        ctx.error("only rewarded videos have an ending");
        continue;
      }
      // Drops the default first. Otherwise ["skipped", "finished"] would become finished, skipped,
      // finished, and the first show would end wrongly.
      rule.endings.clear();
      if (value.is_array()) {
        if (value.empty()) ctx.error("expected at least one ending");
        for (std::size_t i = 0; i < value.size(); ++i) {
          // Adds the index to the pointer, so a fault in the second ending is reported at
          // /ending/1.
          auto at = ctx.at(i);
          if (auto e = read_ending(value[i], ctx)) rule.endings.push_back(*e);
        }
      } else if (auto e = read_ending(value, ctx)) {
        rule.endings.push_back(*e);
      }
      // Restores the default after an empty list or one with only faulty entries, so the list of
      // endings is never left empty.
      if (rule.endings.empty()) rule.endings = {RewardedEnding::Finished};
    } else {
      ctx.error("unknown key; expected fill, load_seconds, show_seconds" +
                std::string(kind == AdKind::RewardedVideo ? " or ending" : ""));
    }
  }
  if (!j.contains("fill")) ctx.error("missing \"fill\"");
  // Checked after the loop because the rule spans two keys: "load_seconds" must be there with
  // "after_load" and must be absent with the other fills.
  bool has_load = j.contains("load_seconds");
  if (rule.fill == AdFill::AfterLoad && !has_load) ctx.error("\"after_load\" needs \"load_seconds\"");
  if (rule.fill != AdFill::AfterLoad && has_load) ctx.error("\"load_seconds\" goes only with \"after_load\"");
}

// The model is thrown away; the faults left in the context are the result.
void validate_document(const json& doc, LoadContext& ctx) { AdFillModel::from_json(doc, ctx); }

// Runs at static initialisation. A document counts as this kind as soon as it is an object with
// "ad_networks", whatever its file is called.
[[maybe_unused]] const bool kRegistered = [] {
  register_content_kind({"ad fill model",
                         [](const json& doc) { return doc.is_object() && doc.contains("ad_networks"); },
                         validate_document});
  return true;
}();

}  // namespace

// The switch has no default, so compilers can warn when an enumerator is added without a name. The
// "?" is reached only by a value outside the enum.
std::string_view ad_network_name(AdNetwork n) {
  switch (n) {
    case AdNetwork::AdMob: return "AdMob";
    case AdNetwork::IronSource: return "ironSource";
    case AdNetwork::EngineAds: return "engine ads";
  }
  return "?";
}

std::string_view ad_kind_name(AdKind k) {
  switch (k) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::RewardedVideo: return "rewarded video";
    case AdKind::Banner: return "banner";
    case AdKind::BigBanner: return "big banner";
  }
  return "?";
}

std::string_view rewarded_ending_name(RewardedEnding e) {
  switch (e) {
    case RewardedEnding::Finished: return "finished";
    case RewardedEnding::Skipped: return "skipped";
    case RewardedEnding::Failed: return "failed";
  }
  return "?";
}

bool AdFillModel::has_kind(AdNetwork network, AdKind kind) {
  return network == AdNetwork::AdMob || kind == AdKind::Interstitial || kind == AdKind::RewardedVideo;
}

// The enumerators serve as indexes into a table of 3 networks by 4 kinds, so adding one to either
// enum means enlarging the array in the header.
const AdFillRule& AdFillModel::rule(AdNetwork network, AdKind kind) const {
  return rules_[static_cast<int>(network)][static_cast<int>(kind)];
}

void AdFillModel::set_rule(AdNetwork network, AdKind kind, AdFillRule rule) {
  // Callers may pass a rule with no endings; it is stored as one that finishes, so users of the
  // table can take endings in turn without checking for an empty list.
  if (rule.endings.empty()) rule.endings = {RewardedEnding::Finished};
  rules_[static_cast<int>(network)][static_cast<int>(kind)] = std::move(rule);
}

std::optional<AdFillModel> AdFillModel::from_json(const json& doc, LoadContext& ctx) {
  // The context may already hold faults from its caller. Comparing counts at the end makes the
  // result depend only on those added here.
  std::size_t faults_before = ctx.errors().size();
  AdFillModel model;
  if (!doc.is_object() || !doc.contains("ad_networks")) {
    ctx.error("expected an object with \"ad_networks\"");
    return std::nullopt;
  }
  for (const auto& [key, value] : doc.items())
    if (key != "ad_networks") {
      auto scope = ctx.at(key);
      ctx.error("unknown key; an ad fill file holds only \"ad_networks\"");
    }
  // Opened after the loop over unknown keys, whose pointers must not start with /ad_networks, and
  // kept until the function returns, so it covers everything below.
  auto networks_scope = ctx.at("ad_networks");
  // On a const json, operator[] requires the key to exist; the check at the top guarantees that.
  const json& networks = doc["ad_networks"];
  if (!networks.is_object()) {
    ctx.error("expected an object of networks, got " + type_of(networks));
    return std::nullopt;
  }
  for (const auto& [net_key, kinds] : networks.items()) {
    auto net_scope = ctx.at(net_key);
    const NetworkKey* net = nullptr;
    for (const auto& n : kNetworks)
      if (net_key == n.key) net = &n;
    if (!net) {
      ctx.error("unknown network; expected admob, ironsource or engine_ads");
      continue;
    }
    if (!kinds.is_object()) {
      ctx.error("expected an object of ad kinds, got " + type_of(kinds));
      continue;
    }
    for (const auto& [kind_key, entry] : kinds.items()) {
      auto kind_scope = ctx.at(kind_key);
      const KindKey* kind = nullptr;
      for (const auto& k : kKinds)
        if (kind_key == k.key) kind = &k;
      if (!kind) {
        ctx.error("unknown ad kind; expected interstitial, rewarded_video, banner or big_banner");
        continue;
      }
      if (!has_kind(net->network, kind->kind)) {
        ctx.error(std::string(ad_network_name(net->network)) + " has no " + std::string(ad_kind_name(kind->kind)) + " ads");
        continue;
      }
      AdFillRule rule;
      read_rule(entry, kind->kind, rule, ctx);
      model.set_rule(net->network, kind->kind, std::move(rule));
    }
  }
  if (ctx.errors().size() != faults_before) return std::nullopt;
  return model;
}

std::optional<AdFillModel> AdFillModel::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::string error;
  auto text = read_content_file(file, error);
  auto doc = text ? parse_content_json(*text, error) : std::nullopt;
  if (!doc) {
    // A read error is passed on as it stands, while a parse error gets the file's path in front.
    // Whether text was obtained tells the two apart.
    errors.push_back(text ? file.string() + ": invalid JSON: " + error : error);
    return std::nullopt;
  }
  LoadContext ctx(file.string());
  auto model = from_json(*doc, ctx);
  errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
  return model;
}

}  // namespace bt
