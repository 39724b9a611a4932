// Every caption of every window, in every skin the program offers, read against what is painted
// behind it: a caption's own pixels are those that change when its text goes, and its contrast is
// that of its text colour against the colour that touches its letters in the same picture. A
// control that fills a box of its own colour on a skinned surface shows here as the box it paints.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Artifacts.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/Label.h"
#include "ui/panels/Button.h"
#include "ui/skins/SkinController.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

// Text against its background, as the accessibility guidelines weigh it for ordinary text.
constexpr double kLeastContrast = 4.5;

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

bool ShownAndEnabled(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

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

class SkinContrastTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fs::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres");
  }

  RECT PlaceInWindow(TCustomForm* form, TControl* control) {
    RECT window;
    GetWindowRect(form->Handle(), &window);
    const POINT origin = control->ClientToScreen(POINT{0, 0});
    const int x = origin.x - window.left, y = origin.y - window.top;
    return RECT{x, y, x + control->Width(), y + control->Height()};
  }

  // The captions of one window in the skin now chosen, as "skin: window.component "caption":
  // colours, ratio" lines: every one in `all`, those below the bound in `below` as well.
  void Measure(TCustomForm* form, const String& skin, std::vector<std::string>& all, std::vector<std::string>& below) {
    std::vector<TControl*> controls;
    Collect(form, controls);
    std::vector<TCaptioned> captioned;
    for (TControl* c : controls) {
      if (!PaintsCaption(c) || !ShownAndEnabled(c)) continue;
      const String caption = c->Caption();
      if (caption.find_first_not_of(' ') == String::npos) continue;
      captioned.push_back({c, caption, c->AutoSize(), PlaceInWindow(form, c)});
    }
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
      const double ratio = Contrast(text, behind);
      String oneLine = c.Caption;
      std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
      std::erase(oneLine, '\r');
      char line[300];
      std::snprintf(line, sizeof line, "%s.%s \"%s\": %06X on %06X, %.2f:1", form->Name().c_str(),
                    c.Control->Name().c_str(), oneLine.c_str(), text, behind, ratio);
      all.push_back(skin + ": " + line);
      if (ratio < kLeastContrast) below.push_back(all.back());
    }
  }
};

TEST_F(SkinContrastTest, EveryCaptionReadsInEverySkin) {
  std::vector<TCustomForm*> forms;
  CreateProgramWindows([&](TCustomForm* form) { forms.push_back(form); });
  Pump();
  Form18->tmr1->SetEnabled(false);
  TStrings* skins = Form1->cbbSkin->Properties()->Items();
  ASSERT_GE(skins->Count(), 6);
  std::vector<std::string> all, below;
  for (TCustomForm* form : forms) {
    if (form == Form18) continue;
    Form18->ConsoleKind = form == Form33 ? ckHybrid : form == Form23 ? ckSplicing : ckGrid;
    form->Show();
    Pump();
    for (int i = 0; i < skins->Count(); ++i) {
      const String skin = skins->Strings(i);
      Form1->dxskncntrlrSkin->SetSkinName(skin);
      Pump();
      Measure(form, skin, all, below);
      if (form == Form1 || form == Form23 || form == Form33)
        SaveWindowShot(form, "console/sweep/skins/" + form->Name() + "-" + skin + ".png");
    }
    form->Hide();
    Pump();
  }
  // The whole table, for a reader to go through.
  std::ofstream table(testsupport::ArtifactPath("console/sweep/skin-contrast.txt"));
  for (const std::string& line : all) table << line << "\n";
  EXPECT_TRUE(below.empty()) << [&] {
    std::string lines;
    for (const std::string& line : below) lines += "  " + line + "\n";
    return lines;
  }();
}

}  // namespace
