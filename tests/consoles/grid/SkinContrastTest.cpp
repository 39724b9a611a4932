// Every caption of every window, in every skin the program offers, read against what is painted
// behind it: a caption's own pixels are those that change when its text goes, and its contrast is
// that of its text colour against the colour that touches its letters in the same picture. A
// control that fills a box of its own colour on a skinned surface shows here as the box it paints.
// The values of edits, editors, combo boxes and grid cells are read where they stand. Disabled
// texts are held to a lower bound, and to being dimmer than the same text enabled.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Grids.h"
#include "platform/classes/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"
#include "tests/consoles/grid/ProgramWindows.h"
#include "tests/support/Artifacts.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/Label.h"
#include "ui/controls/Container.h"
#include "ui/panels/Button.h"
#include "ui/skins/SkinController.h"

namespace {

using namespace win;

// Text against its background, as the accessibility guidelines weigh it for ordinary text.
constexpr double kLeastContrast = 4.5;
// A disabled text is to look dimmer than the enabled one, yet still be read.
constexpr double kLeastDisabledContrast = 3.0;

double Luminance(std::uint32_t rgb) {
  auto channel = [](std::uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The controls that paint a caption of their own: labels, buttons, check boxes, radio buttons,
// group boxes and captioned panels. Edits and lists are left out: their text is a value, and
// writing it runs their change events.
bool PaintsCaption(TControl* control) {
  return dynamic_cast<TCustomLabel*>(control) || dynamic_cast<TButtonControl*>(control) ||
         dynamic_cast<TCustomGroupBox*>(control) || dynamic_cast<TcxCustomCheckBox*>(control) ||
         dynamic_cast<TcxCustomLabel*>(control) || dynamic_cast<TcxCustomGroupBox*>(control) ||
         dynamic_cast<TCustomPanel*>(control) || dynamic_cast<TRzCustomButton*>(control);
}

bool Shown(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

bool ShownAndEnabled(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

// The controls that show a value instead of a caption: edits, the library's text editors and
// combo boxes, and string grids. Their texts are measured where they stand, without touching them.
bool ShowsValue(TControl* control) {
  // An editor's inner edit is read as its editor's.
  if (auto* container = dynamic_cast<TcxContainer*>(control->Parent()))
    if (container->InnerControl() == control) return false;
  return dynamic_cast<TCustomEdit*>(control) || dynamic_cast<TcxContainer*>(control) ||
         dynamic_cast<TCustomGrid*>(control);
}

// A text and what is painted behind it.
struct TTextColours {
  std::uint32_t Text = 0, Behind = 0;
  bool Found = false;
  double Ratio() const { return Contrast(Text, Behind); }
};

struct TCaptioned {
  TControl* Control;
  String Caption;
  bool AutoSize;
  RECT Place;  // in the form's window
};

void Collect(TWinControl* parent, std::vector<TControl*>& out) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) Collect(w, out);
  }
}

class SkinContrastTest : public apptest::ProgramWindowsTest {
 protected:
  // Where a control stands in its form's window; with `client`, its client area only (an edit's
  // text area, inside its frame).
  RECT PlaceInWindow(TCustomForm* form, TControl* control, bool client = false) {
    RECT window;
    GetWindowRect(form->Handle(), &window);
    const POINT origin = control->ClientToScreen(POINT{0, 0});
    const int x = origin.x - window.left, y = origin.y - window.top;
    return client ? RECT{x, y, x + control->ClientWidth(), y + control->ClientHeight()}
                  : RECT{x, y, x + control->Width(), y + control->Height()};
  }

  // The caption colours of the given controls: a caption's own pixels are those that change when
  // its text goes.
  std::map<TControl*, TTextColours> CaptionColours(TCustomForm* form, const std::vector<TControl*>& controls) {
    std::vector<TCaptioned> captioned;
    for (TControl* c : controls) {
      const String caption = c->Caption();
      if (caption.find_first_not_of(' ') == String::npos) continue;
      captioned.push_back({c, caption, c->AutoSize(), PlaceInWindow(form, c)});
    }
    std::map<TControl*, TTextColours> out;
    if (captioned.empty()) return out;
    const std::vector<std::uint32_t> with = WindowPixels(form);
    for (TCaptioned& c : captioned) {
      c.Control->SetAutoSize(false);
      c.Control->SetCaption("");
    }
    const std::vector<std::uint32_t> without = WindowPixels(form);
    for (TCaptioned& c : captioned) {
      c.Control->SetCaption(c.Caption);
      c.Control->SetAutoSize(c.AutoSize);
    }
    Pump();
    const int width = form->Width(), height = form->Height();
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    for (const TCaptioned& c : captioned) {
      // The caption's pixels: inside the control, outside its visible children.
      std::vector<RECT> holes;
      if (auto* w = dynamic_cast<TWinControl*>(c.Control))
        for (int i = 0; i < w->ControlCount(); ++i)
          if (w->Controls(i)->Visible()) holes.push_back(PlaceInWindow(form, w->Controls(i)));
      const int left = std::max(0, int(c.Place.left)), right = std::min(width, int(c.Place.right));
      const int top = std::max(0, int(c.Place.top)), bottom = std::min(height, int(c.Place.bottom));
      auto inside = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        return std::none_of(holes.begin(), holes.end(),
                            [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
      };
      auto changed = [&](int x, int y) { return inside(x, y) && with[at(x, y)] != without[at(x, y)]; };
      // A long straight run of one change is a frame line that moved with the caption (a group
      // box's top edge drops to the middle of its caption), not a letter: letters' strokes are
      // far shorter than this.
      constexpr int kLine = 20;
      auto run = [&](int x, int y, int dx, int dy) {
        const auto pair = std::pair{with[at(x, y)], without[at(x, y)]};
        auto same = [&](int u, int v) { return changed(u, v) && std::pair{with[at(u, v)], without[at(u, v)]} == pair; };
        int n = 1;
        for (int u = x - dx, v = y - dy; same(u, v); u -= dx, v -= dy) ++n;
        for (int u = x + dx, v = y + dy; same(u, v); u += dx, v += dy) ++n;
        return n;
      };
      std::vector<POINT> letters;
      std::map<std::uint32_t, int> textColours;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          if (changed(x, y) && run(x, y, 1, 0) < kLine && run(x, y, 0, 1) < kLine) {
            letters.push_back(POINT{x, y});
            ++textColours[with[at(x, y)]];
          }
      // A few changed pixels are a caret or a focus mark, not a caption on the screen.
      if (letters.size() < 12) continue;
      const std::uint32_t text =
          std::max_element(textColours.begin(), textColours.end(), [](auto& a, auto& b) { return a.second < b.second; })
              ->first;
      // What is painted behind the letters is what touches them in the same picture.
      std::map<std::uint32_t, int> around;
      for (const POINT& p : letters) {
        if (with[at(p.x, p.y)] != text) continue;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int x = p.x + dx, y = p.y + dy;
          if (inside(x, y) && with[at(x, y)] != text) ++around[with[at(x, y)]];
        }
      }
      if (around.empty()) continue;
      const std::uint32_t behind =
          std::max_element(around.begin(), around.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      out[c.Control] = TTextColours{text, behind, true};
    }
    return out;
  }

  // The value colours of the given controls, read where the text stands: in each text area (an
  // editor's inner edit, an edit's client area, each shown cell of a grid) the colour most of it
  // has is the background, and the pixel that stands furthest from it is the text (the others are
  // its edges blended in). A grid answers its least readable cell.
  std::map<TControl*, TTextColours> ValueColours(TCustomForm* form, const std::vector<TControl*>& controls) {
    const std::vector<std::uint32_t> pixels = WindowPixels(form);
    const int width = form->Width(), height = form->Height();
    std::map<TControl*, TTextColours> out;
    for (TControl* c : controls) {
      std::vector<RECT> areas;
      if (auto* grid = dynamic_cast<TCustomGrid*>(c)) {
        const RECT place = PlaceInWindow(form, grid);
        for (int row = 0; row < grid->RowCount(); ++row)
          for (int col = 0; col < grid->ColCount(); ++col) {
            const RECT cell = grid->CellRect(col, row);
            // Inside the cell's edges: a header's raised edge and the focus mark are no text.
            if (cell.right - cell.left <= 2 || cell.bottom - cell.top <= 2) continue;
            areas.push_back(RECT{place.left + cell.left + 1, place.top + cell.top + 1, place.left + cell.right - 1,
                                 place.top + cell.bottom - 1});
          }
      } else if (auto* container = dynamic_cast<TcxContainer*>(c)) {
        TWinControl* inner = container->InnerControl();
        if (!inner || !inner->Visible()) continue;
        areas.push_back(PlaceInWindow(form, inner));
      } else {
        areas.push_back(PlaceInWindow(form, c, true));
      }
      TTextColours worst;
      for (const RECT& area : areas) {
        const int left = std::max(0, int(area.left)), right = std::min(width, int(area.right));
        const int top = std::max(0, int(area.top)), bottom = std::min(height, int(area.bottom));
        std::map<std::uint32_t, int> counts;
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x) ++counts[pixels[static_cast<std::size_t>(y) * width + x]];
        if (counts.size() < 2) continue;
        const std::uint32_t back =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        std::uint32_t text = back;
        std::set<int> columns;
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            if (p == back) continue;
            columns.insert(x);
            if (Contrast(p, back) > Contrast(text, back)) text = p;
          }
        // A caret is one column; a text is many.
        if (columns.size() < 3) continue;
        const TTextColours colours{text, back, true};
        if (!worst.Found || colours.Ratio() < worst.Ratio()) worst = colours;
      }
      if (worst.Found) out[c] = worst;
    }
    return out;
  }

  // The texts of one window in the skin now chosen, as "skin: window.component "caption": colours,
  // ratio" lines: every one in `all`, those below their bound in `below` as well. A disabled text
  // is held to its own bound and to being dimmer than the same text enabled.
  // Without `extended`, only the captions of enabled controls.
  void Measure(TCustomForm* form, const String& skin, std::vector<std::string>& all, std::vector<std::string>& below,
               bool extended) {
    std::vector<TControl*> controls;
    Collect(form, controls);
    std::vector<TControl*> captions, values, disabled;
    for (TControl* c : controls) {
      if (!(extended ? Shown(c) : ShownAndEnabled(c))) continue;
      if (PaintsCaption(c)) captions.push_back(c);
      else if (extended && ShowsValue(c)) values.push_back(c);
      if (extended && !c->Enabled()) disabled.push_back(c);
    }
    const std::map<TControl*, TTextColours> captionColours = CaptionColours(form, captions);
    const std::map<TControl*, TTextColours> valueColours = ValueColours(form, values);
    // The same texts enabled, to weigh how much dimmer the disabled ones are.
    std::map<TControl*, TTextColours> enabledColours;
    if (!disabled.empty()) {
      for (TControl* c : disabled) c->SetEnabled(true);
      Pump();
      std::vector<TControl*> dimmedCaptions, dimmedValues;
      for (TControl* c : captions)
        if (!ShownAndEnabled(c) || std::find(disabled.begin(), disabled.end(), c) != disabled.end())
          dimmedCaptions.push_back(c);
      for (TControl* c : values) dimmedValues.push_back(c);
      enabledColours = CaptionColours(form, dimmedCaptions);
      enabledColours.merge(ValueColours(form, dimmedValues));
      for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) (*it)->SetEnabled(false);
      Pump();
    }
    auto report = [&](TControl* c, const TTextColours& colours, const String& text) {
      const bool dimmed = !ShownAndEnabled(c);
      const double ratio = colours.Ratio();
      String oneLine = text;
      std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
      std::erase(oneLine, '\r');
      char line[400];
      std::snprintf(line, sizeof line, "%s.%s \"%s\": %06X on %06X, %.2f:1", form->Name().c_str(), c->Name().c_str(),
                    oneLine.c_str(), colours.Text, colours.Behind, ratio);
      std::string entry = skin + ": " + line;
      bool fails = ratio < kLeastContrast;
      if (dimmed) {
        const auto enabled = enabledColours.find(c);
        const double enabledRatio = enabled != enabledColours.end() ? enabled->second.Ratio() : 21.0;
        char more[80];
        std::snprintf(more, sizeof more, " (disabled; %.2f:1 enabled)", enabledRatio);
        entry += more;
        fails = ratio < kLeastDisabledContrast || ratio >= enabledRatio;
      }
      all.push_back(entry);
      if (fails) below.push_back(entry);
    };
    for (TControl* c : captions)
      if (auto it = captionColours.find(c); it != captionColours.end()) report(c, it->second, c->Caption());
    for (TControl* c : values)
      if (auto it = valueColours.find(c); it != valueColours.end()) report(c, it->second, "(value)");
  }
  // Every window in every skin: the table is written to `table` and the lines below their
  // bounds are the test's failures.
  void SweepEverySkin(bool extended, const std::string& table) {
    const std::vector<TCustomForm*> forms = CreateWindows();
    TStrings* skins = Form1->cbbSkin->Properties()->Items();
    ASSERT_GE(skins->Count(), 6);
    std::vector<std::string> all, below;
    ForEachWindowShown(forms, [&](TCustomForm* form) {
      for (int i = 0; i < skins->Count(); ++i) {
        const String skin = skins->Strings(i);
        Form1->dxskncntrlrSkin->SetSkinName(skin);
        Pump();
        Measure(form, skin, all, below, extended);
        if (!extended && (form == Form1 || form == Form23 || form == Form33))
          SaveWindowShot(form, "console/sweep/skins/" + form->Name() + "-" + skin + ".png");
      }
    });
    // The whole table, for a reader to go through.
    std::ofstream out(testsupport::ArtifactPath(table));
    for (const std::string& line : all) out << line << "\n";
    EXPECT_TRUE(below.empty()) << [&] {
      std::string lines;
      for (const std::string& line : below) lines += "  " + line + "\n";
      return lines;
    }();
  }
};

TEST_F(SkinContrastTest, EveryCaptionReadsInEverySkin) { SweepEverySkin(false, "console/sweep/skin-contrast.txt"); }

// Disabled captions and the values of edits, editors, combo boxes and grid cells as well.
TEST_F(SkinContrastTest, EveryTextDisabledOrAValueReadsInEverySkin) {
  SweepEverySkin(true, "console/sweep/skin-contrast-all.txt");
}

}  // namespace
