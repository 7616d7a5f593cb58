/*
 * Turns a finished layout into ImGui draw calls, deciding only colours, borders and text sizes;
 * positions come from the layout, multiplied by one scale. Fonts are loaded once, before ImGui
 * builds its font atlas, and the result is handed to each paint. Elements are painted in list
 * order, so later ones cover earlier ones, and nothing is kept between calls. Both paint functions
 * must run inside an ImGui frame.
 */
#include "app/window/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace bt::window {

namespace {

// Only alpha is clamped, as it is the part computed at run time from an element's openness; the
// colours passed in are constants within 0 to 1.
ImU32 rgba(float r, float g, float b, float a) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, std::clamp(a, 0.0f, 1.0f)));
}

struct Box {
  ImVec2 min, max;
};
// Goes from origin and size to the two corners ImGui wants. At scale 1.5, x 100 and width 200
// become 150 and 450.
Box box(const ScreenRect& r, float scale) {
  return {{r.x * scale, r.y * scale}, {(r.x + r.width) * scale, (r.y + r.height) * scale}};
}

// Words centred in a box, wrapped to its width.
void centred_text(ImDrawList* dl, ImFont* font, float size, const Box& b, const std::string& text, ImU32 colour) {
  // Leaves 8 window pixels free on each side, whatever the scale. ImGui wraps only for a positive
  // width, so in a box of 16 or less the text runs on in one line.
  float wrap = b.max.x - b.min.x - 16;
  // Measured with the same size and wrap width as it is drawn with, otherwise the block would sit
  // off centre.
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
  ImVec2 at{(b.min.x + b.max.x - extent.x) / 2, (b.min.y + b.max.y - extent.y) / 2};
  // Wrapped lines start at the left of the block; centre the block as a whole.
  dl->AddText(font, size, at, colour, text.c_str(), nullptr, wrap);
}

}  // namespace

UiFonts load_fonts() {
  ImGuiIO& io = ImGui::GetIO();
  // Must come first: ImGui uses the first font by default, and the fallback below takes entry 0.
  io.Fonts->AddFontDefault();  // the overlay's
  UiFonts fonts;
  const char* regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Checked beforehand because ImGui asserts on a font file it can't open.
  if (std::filesystem::exists(regular)) fonts.body = io.Fonts->AddFontFromFileTTF(regular, 24);
  if (std::filesystem::exists(bold)) fonts.title = io.Fonts->AddFontFromFileTTF(bold, 40);
  // Body is settled before title, since title may borrow it. A title font that did load is kept
  // even if body fell back.
  if (!fonts.body) fonts.body = io.Fonts->Fonts[0];
  if (!fonts.title) fonts.title = fonts.body;
  return fonts;
}

void paint_ui(const std::vector<UiElement>& ui, const UiFonts& fonts, float scale) {
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  // At scale 1.5 a 24 px body font is drawn at 36 px.
  float body = fonts.body->FontSize * scale, title = fonts.title->FontSize * scale;
  for (const UiElement& e : ui) {
    if (e.alpha <= 0) continue;
    Box b = box(e.rect, scale);
    float a = e.alpha;
    float round = 10 * scale;
    switch (e.kind) {
      case UiElement::Kind::Veil:
        dl->AddRectFilled(b.min, b.max, rgba(0, 0, 0, a));
        break;
      case UiElement::Kind::Panel:
        dl->AddRectFilled(b.min, b.max, rgba(0.08f, 0.1f, 0.16f, 0.9f * a), round);
        dl->AddRect(b.min, b.max, rgba(0.95f, 0.8f, 0.3f, a), round, 0, 3 * scale);
        break;
      case UiElement::Kind::Banner:
        dl->AddRectFilled(b.min, b.max, rgba(0.08f, 0.1f, 0.16f, 0.8f * a), round);
        break;
      case UiElement::Kind::Text: {
        // A caption is what marks a HUD text: it gets a dark plate and its name before the words.
        // Without one, only the words are drawn, on whatever lies beneath.
        bool hud = !e.caption.empty();
        if (hud) {
          dl->AddRectFilled(b.min, b.max, rgba(0, 0, 0, 0.55f * a), round);
          std::string line = e.caption + "  " + e.text;
          centred_text(dl, fonts.body, body, b, line, rgba(1, 1, 1, a));
        } else {
          centred_text(dl, e.heading ? fonts.title : fonts.body, e.heading ? title : body, b, e.text, rgba(1, 1, 1, a));
        }
        break;
      }
      case UiElement::Kind::Image: {
        dl->AddRectFilled(b.min, b.max, rgba(0.15f, 0.15f, 0.15f, 0.8f * a), round);
        // The bar grows from the left: a fill of 0.25 covers 50 of 200 px. Clamping keeps it
        // inside its frame.
        ImVec2 filled{b.min.x + (b.max.x - b.min.x) * std::clamp(e.fill, 0.0f, 1.0f), b.max.y};
        dl->AddRectFilled(b.min, filled, rgba(0.3f, 0.8f, 0.35f, a), round);
        break;
      }
      case UiElement::Kind::Button: {
        // A button out of reach turns grey and fainter, but still follows the element's alpha, so
        // it fades with its panel.
        ImU32 fill = e.reachable ? rgba(0.93f, 0.55f, 0.12f, a) : rgba(0.45f, 0.45f, 0.48f, 0.8f * a);
        dl->AddRectFilled(b.min, b.max, fill, round);
        dl->AddRect(b.min, b.max, rgba(1, 1, 1, 0.8f * a), round, 0, 2 * scale);
        centred_text(dl, fonts.body, body, b, e.text, rgba(1, 1, 1, e.reachable ? a : 0.7f * a));
        break;
      }
      case UiElement::Kind::Slider: {
        dl->AddRectFilled(b.min, b.max, rgba(0, 0, 0, 0.5f * a), round);
        Box caption{b.min, {b.max.x, b.min.y + (b.max.y - b.min.y) * 0.5f}};
        char pct[32];
        // Adding 0.5 rounds to the nearest percent: 0.456 gives 46.1, cut to 46.
        std::snprintf(pct, sizeof pct, "  %d%%", static_cast<int>(e.value * 100 + 0.5f));
        centred_text(dl, fonts.body, body * 0.8f, caption, e.caption + pct, rgba(1, 1, 1, a));
        // Uses the layout's own track, so the painted bar matches the one pointer positions are
        // measured on.
        Box track = box(slider_track(e), scale);
        dl->AddRectFilled(track.min, track.max, rgba(0.3f, 0.3f, 0.32f, a), 4 * scale);
        float x = track.min.x + (track.max.x - track.min.x) * std::clamp(e.value, 0.0f, 1.0f);
        dl->AddRectFilled(track.min, {x, track.max.y}, rgba(0.2f, 0.7f, 0.95f, a), 4 * scale);
        float cy = (track.min.y + track.max.y) / 2;
        // The knob's radius is 0.9 of the track's height, so it stands out above and below it.
        dl->AddCircleFilled({x, cy}, (track.max.y - track.min.y) * 0.9f,
                            e.reachable ? rgba(1, 1, 1, a) : rgba(0.6f, 0.6f, 0.6f, a));
        break;
      }
    }
  }
}

void paint_overlay(const OverlayInfo& info) {
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.75f);
  // NoInputs lets clicks pass through the overlay. End must be called whatever Begin returns, so
  // the result is not looked at.
  ImGui::Begin("overlay", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  // The test avoids a division by zero before a frame has been timed; 20 ms shows as 50 fps.
  ImGui::Text("frame %.1f ms (%.0f fps)", info.frame_ms, info.frame_ms > 0 ? 1000.0 / info.frame_ms : 0.0);
  ImGui::Text("game %.2f s   real %.2f s   wall %.2f s   time scale %.2f", info.game_time, info.real_time,
              info.wall_time, info.time_scale);
  if (info.timeline) {
    ImGui::Separator();
    // Printed unformatted, so a percent sign in a line is not taken as a format.
    for (const auto& line : *info.timeline) ImGui::TextUnformatted(line.c_str());
  }
  ImGui::End();
}

}  // namespace bt::window
