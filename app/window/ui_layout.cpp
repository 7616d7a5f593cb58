/*
 * Lays the world's canvases out as a flat list of rectangles, back to front, and finds the widget
 * under a point in that list. Places and sizes come from the constants here and from the order of
 * the objects. HUD widgets are placed as the tree is walked, but panels are only gathered, because
 * the width of each depends on how many with controls are open together. Once the walk is done the
 * panels are laid out and appended after the HUD, and the hit test reads the list from its end so
 * that what lies on top is met first.
 */
#include "app/window/ui_layout.h"

#include <algorithm>
#include <cctype>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace bt::window {

namespace {

constexpr float kMargin = 24;
constexpr float kHudTextWidth = 220, kHudTextHeight = 52;
constexpr float kHudButtonWidth = 200, kHudButtonHeight = 72;
constexpr float kHudSliderWidth = 380, kHudSliderHeight = 64;
constexpr float kPanelWidth = 760, kPanelHeight = 400;
constexpr float kBannerWidth = 820, kBannerHeight = 120;
constexpr float kPanelButtonWidth = 210, kPanelButtonHeight = 60;
constexpr std::size_t kHeadingLength = 28;  // characters that fit a panel's width in the large font

// These four components are what the layout can place; an object with none of them is treated as a
// grouping or, by is_panel, as a panel.
bool is_widget(const SceneObject& o) {
  return o.get_component<Text>() || o.get_component<Button>() || o.get_component<Slider>() ||
         o.get_component<Image>();
}

bool has_widget_children(const SceneObject& o) {
  for (const SceneObject* c : o.children())
    if (is_widget(*c)) return true;
  return false;
}

bool is_panel(const SceneObject& o) {
  // Either sign is enough: an object with "Panel" anywhere in its name counts even without an
  // animation, and is then taken as fully open.
  return o.get_component<PanelAnimation>() || o.name().find("Panel") != std::string::npos;
}

// The alpha of the canvas groups on `o` and above it.
float group_alpha(const SceneObject& o) {
  float a = 1;
  // The factors multiply, each held to 0 to 1 first: a group at 0.5 inside another at 0.5 gives
  // 0.25.
  for (const SceneObject* p = &o; p; p = p->parent())
    if (const auto* g = p->get_component<CanvasGroup>()) a *= std::clamp(g->alpha, 0.0f, 1.0f);
  return a;
}

// The name a script would use: the object's own name when that finds this very widget,
// otherwise its whole path.
template <class W>
std::string target_name(const World& world, const W& widget) {
  const SceneObject& o = widget.object();
  const auto* input = world.system<InputSystem>();
  const W* found = nullptr;
  if (input) {
    if constexpr (std::is_same_v<W, Button>) found = input->find_button(o.name());
    else found = input->find_slider(o.name());
  }
  // Addresses are compared, not names. When two widgets share a name, the one the lookup returns
  // keeps the short form and the other gets its path; without an input system the path is used
  // too.
  return found == &widget ? o.name() : "/" + o.path();
}

// The label a button shows: the text of a child text, else its own name made readable.
std::string button_label(const SceneObject& o) {
  for (const SceneObject* c : o.children())
    if (const auto* t = c->get_component<Text>(); t && c->active_in_hierarchy() && !t->text().empty()) return t->text();
  return readable_name(o.name());
}

// Gathers while canvas() is called, once for each canvas, and finishes in take(), which moves the
// result out and so ends the object's use. It keeps plain pointers to scene objects between the
// two, so the world must not change meanwhile.
class Layout {
 public:
  explicit Layout(const World& world) : world_(world) {}

  void canvas(const SceneObject& canvas) {
    for (const SceneObject* child : canvas.children()) group(*child);
  }

  std::vector<UiElement> take() {
    // Panels open at once stand side by side, so that none hides another's buttons.
    int dialogs = 0;
    // The panels with controls are counted before any is laid out, since the first one already
    // needs the total for its width. Slots advance for those panels alone; the others pass 0,
    // which they do not use.
    for (const SceneObject* p : panel_objects_) dialogs += has_controls(*p);
    int slot = 0;
    for (const SceneObject* p : panel_objects_) panel(*p, has_controls(*p) ? slot++ : 0, dialogs);
    // The HUD lies under the panels: panels come after it, in their own order.
    hud_.insert(hud_.end(), panels_.begin(), panels_.end());
    return std::move(hud_);
  }

 private:
  void group(const SceneObject& g) {
    if (!g.active_in_hierarchy()) return;
    // A panel ends the walk down this branch: its children are placed by panel(), relative to its
    // box, and must not turn up in the HUD as well.
    if (is_panel(g)) {
      // A closed panel takes no place on the screen.
      const auto* anim = g.get_component<PanelAnimation>();
      if (!anim || anim->openness() > 0) panel_objects_.push_back(&g);
      return;
    }
    if (is_widget(g)) hud_widget(g);
    for (const SceneObject* c : g.children()) {
      if (!c->active_in_hierarchy()) continue;
      // Objects that are no widget themselves are searched further, so a widget may sit at any
      // depth of plain groupings.
      if (is_panel(*c) || !is_widget(*c)) group(*c);
      else hud_widget(*c);
    }
  }

  void hud_widget(const SceneObject& o) {
    float a = group_alpha(o);
    // The order of these tests decides for objects with several components: a button that also has
    // an Image as its background is laid out as a button.
    if (const auto* b = o.get_component<Button>()) {
      // Buttons stack upward from the bottom right corner. The first is 24 from the edges and each
      // later one is 72 + 16 = 88 higher.
      ScreenRect r{kScreenWidth - kMargin - kHudButtonWidth,
                   kScreenHeight - kMargin - kHudButtonHeight - hud_buttons_ * (kHudButtonHeight + 16),
                   kHudButtonWidth, kHudButtonHeight};
      ++hud_buttons_;
      hud_.push_back(button(*b, r, a));
    } else if (const auto* s = o.get_component<Slider>()) {
      // Sliders stack upward from the bottom left corner in steps of 64 + 20 = 84.
      ScreenRect r{kMargin, kScreenHeight - kMargin - kHudSliderHeight - hud_sliders_ * (kHudSliderHeight + 20),
                   kHudSliderWidth, kHudSliderHeight};
      ++hud_sliders_;
      hud_.push_back(slider(*s, r, a));
    } else if (const auto* t = o.get_component<Text>()) {
      // Leaves before the counter moves, so an empty text makes no gap in the row.
      if (t->text().empty()) return;
      ScreenRect r{kMargin + hud_texts_ * (kHudTextWidth + 12), kMargin, kHudTextWidth, kHudTextHeight};
      ++hud_texts_;
      UiElement e;
      e.kind = UiElement::Kind::Text;
      e.rect = r;
      e.alpha = a;
      e.text = t->text();
      e.caption = readable_name(o.name());
      hud_.push_back(std::move(e));
    } else if (const auto* i = o.get_component<Image>()) {
      // Images share the row and its counter with the texts, left to right in steps of 220 + 12 =
      // 232, so the two kinds cannot overlap.
      ScreenRect r{kMargin + hud_texts_ * (kHudTextWidth + 12), kMargin, kHudTextWidth, kHudTextHeight};
      ++hud_texts_;
      hud_.push_back(image(*i, r, a));
    }
  }

  static bool has_controls(const SceneObject& p) {
    // Looks at direct children, the same ones panel() places, so that the count of dialogs agrees
    // with what is drawn.
    for (const SceneObject* c : p.children())
      if (c->active_in_hierarchy() && (c->get_component<Button>() || c->get_component<Slider>())) return true;
    return false;
  }

  // `slot` of `dialogs`: where a panel with controls stands among those open.
  void panel(const SceneObject& p, int slot, int dialogs) {
    const auto* anim = p.get_component<PanelAnimation>();
    float openness = anim ? anim->openness() : 1;
    float alpha = group_alpha(p) * openness;
    // An animated panel with no widgets has nothing to frame. It becomes a shade over the whole
    // screen whose strength follows its openness.
    if (anim && !has_widget_children(p) && !is_widget(p)) {
      UiElement veil;
      veil.kind = UiElement::Kind::Veil;
      veil.rect = {0, 0, kScreenWidth, kScreenHeight};
      veil.alpha = alpha;
      panels_.push_back(std::move(veil));
      return;
    }

    std::vector<const SceneObject*> texts, buttons, sliders;
    for (const SceneObject* c : p.children()) {
      if (!c->active_in_hierarchy()) continue;
      // A button comes before a text here too, so a child with both lands in the button row and
      // not among the texts.
      if (c->get_component<Button>()) buttons.push_back(c);
      else if (c->get_component<Slider>()) sliders.push_back(c);
      else if (c->get_component<Text>() || c->get_component<Image>()) texts.push_back(c);
    }
    // With nothing to press, the panel is a message: a wide, low strip near the top that takes no
    // part in the side-by-side slots.
    bool banner = buttons.empty() && sliders.empty();
    float w = banner ? kBannerWidth : kPanelWidth, h = banner ? kBannerHeight : kPanelHeight;
    float cx = kScreenWidth / 2, cy = banner ? 150 : kScreenHeight / 2;
    if (!banner && dialogs > 1) {
      // The margins stand between the slots and at both ends: two dialogs have three margins of
      // 24, so each slot is (kScreenWidth - 72) / 2 wide. A panel narrower than its slot stays
      // centred in it.
      float slot_width = (kScreenWidth - kMargin * (dialogs + 1)) / dialogs;
      w = std::min(w, slot_width);
      cx = kMargin + slot_width / 2 + slot * (slot_width + kMargin);
    }
    // Grows from 80% to its full size as it opens.
    float grow = 0.8f + 0.2f * openness;
    w *= grow;
    h *= grow;
    ScreenRect box{cx - w / 2, cy - h / 2, w, h};
    UiElement frame;
    frame.kind = banner ? UiElement::Kind::Banner : UiElement::Kind::Panel;
    frame.rect = box;
    frame.alpha = alpha;
    frame.caption = readable_name(p.name());
    // The frame goes in before its contents, so they are drawn over it and widget_at meets them
    // first.
    panels_.push_back(frame);

    float pad = 24 * grow;
    // The lowest free edge. Buttons take their row from it, then the sliders, and the texts get
    // what remains; the three blocks must stay in this order.
    float bottom = box.y + box.height - pad;
    if (!buttons.empty()) {
      float n = static_cast<float>(buttons.size());
      float bh = kPanelButtonHeight * grow, gap = 20 * grow;
      // Buttons shrink when the row would not fit. A full-size panel has 760 - 48 = 712 inside:
      // three need 3 * 210 + 2 * 20 = 670 and keep their width, while four get (712 - 60) / 4 =
      // 163 each.
      float bw = std::min(kPanelButtonWidth * grow, (box.width - 2 * pad - (n - 1) * gap) / n);
      float row = n * bw + (n - 1) * gap;
      float x = cx - row / 2;
      bottom -= bh;
      for (const SceneObject* b : buttons) {
        panels_.push_back(button(*b->get_component<Button>(), {x, bottom, bw, bh}, alpha * group_alpha(*b)));
        x += bw + gap;
      }
      bottom -= gap;
    }
    // Placed from the bottom up, so going backwards leaves the first slider on top.
    for (auto it = sliders.rbegin(); it != sliders.rend(); ++it) {
      float sh = kHudSliderHeight * grow;
      bottom -= sh;
      panels_.push_back(slider(*(*it)->get_component<Slider>(), {box.x + pad, bottom, box.width - 2 * pad, sh},
                               alpha * group_alpha(**it)));
      bottom -= 12 * grow;
    }
    // The texts share what is left above, one band each.
    float top = box.y + pad;
    // The test also guards the division by the number of texts.
    if (!texts.empty()) {
      float band = (bottom - top) / texts.size();
      for (const SceneObject* t : texts) {
        ScreenRect r{box.x + pad, top, box.width - 2 * pad, band};
        float a = alpha * group_alpha(*t);
        if (const auto* text = t->get_component<Text>()) {
          UiElement e;
          e.kind = UiElement::Kind::Text;
          e.rect = r;
          e.alpha = a;
          e.text = text->text();
          // A message that types itself out (an instruction page) keeps one size as it grows.
          const std::string& name = t->name();
          e.heading = banner || ((name == "Text" || name.find("Title") != std::string::npos) && e.text.size() <= kHeadingLength);
          panels_.push_back(std::move(e));
        } else {
          // Objects enter this list with a Text or an Image, so one without a Text has an Image
          // and the pointer is not null.
          panels_.push_back(image(*t->get_component<Image>(), r, a));
        }
        top += band;
      }
    }
  }

  UiElement button(const Button& b, ScreenRect r, float alpha) const {
    UiElement e;
    e.kind = UiElement::Kind::Button;
    e.rect = r;
    e.alpha = alpha;
    e.text = button_label(b.object());
    // An empty refusal means that nothing stands in the way of a touch.
    e.reachable = b.touch_refusal().empty();
    e.target = target_name(world_, b);
    // Points at the component in the world, so the element must not outlive it.
    e.button = &b;
    return e;
  }

  UiElement slider(const Slider& s, ScreenRect r, float alpha) const {
    UiElement e;
    e.kind = UiElement::Kind::Slider;
    e.rect = r;
    e.alpha = alpha;
    e.caption = readable_name(s.object().name());
    e.value = s.normalized_value();
    e.reachable = s.touch_refusal().empty();
    e.target = target_name(world_, s);
    e.slider = &s;
    return e;
  }

  static UiElement image(const Image& i, ScreenRect r, float alpha) {
    UiElement e;
    e.kind = UiElement::Kind::Image;
    e.rect = r;
    // A switched-off image keeps its place with alpha 0, so its neighbours do not shift when it
    // comes and goes.
    e.alpha = i.is_active_and_enabled() ? alpha : 0;
    e.fill = i.fill_amount();
    e.caption = readable_name(i.object().name());
    return e;
  }

  const World& world_;
  // Two lists, because a later canvas may add HUD widgets after an earlier one has brought a
  // panel; joining them at the end keeps the panels on top.
  std::vector<UiElement> hud_, panels_;
  std::vector<const SceneObject*> panel_objects_;
  // How many of each kind have been placed, which sets the next position. They run on across
  // canvases, so widgets of different canvases do not land on each other.
  int hud_texts_ = 0, hud_buttons_ = 0, hud_sliders_ = 0;
};

}  // namespace

std::vector<UiElement> layout_ui(const World& world) {
  Layout layout(world);
  for (const Canvas* c : world.find_components<Canvas>())
    if (c->is_active_and_enabled() && !c->object().destroy_pending()) layout.canvas(c->object());
  return layout.take();
}

// The result points into the list that was passed in and is lost when that list changes or goes
// away. Null means no widget takes the point.
const UiElement* widget_at(const std::vector<UiElement>& ui, Vec2 p) {
  for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
    // Fully faded elements let the click through to what lies below them. Texts, images, banners
    // and veils do so as well, since neither return below applies to them.
    if (it->alpha <= 0 || !it->contains(p)) continue;
    // A widget is returned even when it is not reachable; that flag is not looked at here.
    if (it->kind == UiElement::Kind::Button || it->kind == UiElement::Kind::Slider) return &*it;
    // A panel's box takes the click even where it has no widget: the scene behind is covered.
    if (it->kind == UiElement::Kind::Panel) return nullptr;
  }
  return nullptr;
}

std::string readable_name(const std::string& name) {
  // Each ending is tried once, in the listed order: "PlayTextButton" loses both and becomes
  // "Play", while "PlayButtonText" loses the last alone and reads "Play Button". A name that is
  // nothing but an ending stays whole, so the result is not emptied.
  std::string base = name;
  for (const char* suffix : {"Button", "Text", "Panel"})
    if (base.size() > std::string_view(suffix).size() && base.ends_with(suffix))
      base.erase(base.size() - std::string_view(suffix).size());
  std::string out;
  for (std::size_t i = 0; i < base.size(); ++i) {
    char c = base[i];
    if (c == '_') {
      out += ' ';
      continue;
    }
    bool upper = std::isupper(static_cast<unsigned char>(c));
    bool prev_lower = i > 0 && (std::islower(static_cast<unsigned char>(base[i - 1])) ||
                                std::isdigit(static_cast<unsigned char>(base[i - 1])));
    // A space goes where a capital follows a small letter or a digit: "Level2Boss" becomes "Level2
    // Boss". Capitals in a row stay together, so "HUDText" becomes "HUD".
    if (upper && prev_lower && !out.empty() && out.back() != ' ') out += ' ';
    out += c;
  }
  return out;
}

}  // namespace bt::window

namespace bt::window {

// The bar's geometry within the slider's rectangle. A slider 380 x 64 has a track 340 wide and
// 19.2 high, starting 35.2 down. The width is at least 1, so slider_fraction_at can divide by it.
ScreenRect slider_track(const UiElement& s) {
  constexpr float kInset = 20;
  // The lower part of the rectangle; the caption sits above it.
  return {s.rect.x + kInset, s.rect.y + s.rect.height * 0.55f, std::max(1.0f, s.rect.width - 2 * kInset),
          s.rect.height * 0.3f};
}

// Only x counts, and it is held to 0 to 1, so a drag past either end gives that end. With the
// rectangle at x = 24 and 380 wide the track starts at 44, and x = 214 gives 170 / 340 = 0.5.
float slider_fraction_at(const UiElement& s, float x) {
  ScreenRect t = slider_track(s);
  return clamp01((x - t.x) / t.width);
}

}  // namespace bt::window
