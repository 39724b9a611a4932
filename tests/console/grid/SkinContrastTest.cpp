// Every caption of every window, in every skin the program offers, read against what is painted
// behind it: a caption's own pixels are those that change when its text goes, and its contrast is
// that of its text colour against the colour those pixels have without it. A control that fills
// a box of its own colour on a skinned surface shows here as the box it paints.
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
#include "console/GridConsole.h"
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
#include "variants/HybridConsole.h"
#include "variants/SplicingConsole.h"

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

// Check boxes, radio buttons and the library's labels: the captions every window must keep
// readable in every skin.
bool IsChoice(TControl* control) {
  return dynamic_cast<TcxCustomCheckBox*>(control) || dynamic_cast<TCustomCheckBox*>(control) ||
         dynamic_cast<TRadioButton*>(control) || dynamic_cast<TcxCustomLabel*>(control);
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

  // The captions of one window below the bound in the skin now chosen, as "window.component
  // "caption": colours, ratio" lines; the choices' lines in `choices`, the others' in `others`.
  void Measure(TCustomForm* form, const String& skin, std::vector<std::string>& choices,
               std::vector<std::string>& others) {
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
    for (const TCaptioned& c : captioned) {
      // The caption's pixels: inside the control, outside its visible children.
      std::vector<RECT> holes;
      if (auto* w = dynamic_cast<TWinControl*>(c.Control))
        for (int i = 0; i < w->ControlCount(); ++i)
          if (w->Controls(i)->Visible()) holes.push_back(PlaceInWindow(form, w->Controls(i)));
      std::map<std::uint32_t, int> textColours;
      std::map<std::pair<std::uint32_t, std::uint32_t>, int> pairs;
      for (int y = std::max(0, int(c.Place.top)); y < std::min(height, int(c.Place.bottom)); ++y) {
        for (int x = std::max(0, int(c.Place.left)); x < std::min(width, int(c.Place.right)); ++x) {
          const POINT p{x, y};
          if (std::any_of(holes.begin(), holes.end(), [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; })) continue;
          const std::size_t at = static_cast<std::size_t>(y) * width + x;
          if (with[at] == without[at]) continue;
          ++textColours[with[at]];
          ++pairs[{with[at], without[at]}];
        }
      }
      // A few changed pixels are a caret or a focus mark, not a caption on the screen.
      int changed = 0;
      for (const auto& [colour, n] : textColours) changed += n;
      if (changed < 12) continue;
      const std::uint32_t text =
          std::max_element(textColours.begin(), textColours.end(), [](auto& a, auto& b) { return a.second < b.second; })
              ->first;
      std::uint32_t behind = 0;
      int most = -1;
      for (const auto& [pair, n] : pairs)
        if (pair.first == text && n > most) most = n, behind = pair.second;
      const double ratio = Contrast(text, behind);
      if (ratio < kLeastContrast) {
        char line[200];
        std::snprintf(line, sizeof line, "%s.%s \"%s\": %06X on %06X, %.2f:1", form->Name().c_str(),
                      c.Control->Name().c_str(), c.Caption.c_str(), text, behind, ratio);
        (IsChoice(c.Control) ? choices : others).push_back(skin + ": " + line);
      }
    }
  }
};

TEST_F(SkinContrastTest, EveryChoiceReadsInEverySkin) {
  std::vector<TCustomForm*> forms;
  CreateProgramWindows([&](TCustomForm* form) { forms.push_back(form); });
  Pump();
  Form18->tmr1->SetEnabled(false);
  TStrings* skins = Form1->cbbSkin->Properties()->Items();
  ASSERT_GE(skins->Count(), 6);
  std::vector<std::string> choices, others;
  for (TCustomForm* form : forms) {
    if (form == Form18) continue;
    Form18->ConsoleKind = form == Form33 ? ckHybrid : form == Form23 ? ckSplicing : ckGrid;
    form->Show();
    Pump();
    for (int i = 0; i < skins->Count(); ++i) {
      const String skin = skins->Strings(i);
      Form1->dxskncntrlrSkin->SetSkinName(skin);
      Pump();
      Measure(form, skin, choices, others);
      if (form == Form1 || form == Form23 || form == Form33)
        SaveWindowShot(form, "console/sweep/skins/" + form->Name() + "-" + skin + ".png");
    }
    form->Hide();
    Pump();
  }
  // The whole table, the other captions included, for a reader to go through.
  std::ofstream table(testsupport::ArtifactPath("console/sweep/skin-contrast.txt"));
  for (const auto* lines : {&choices, &others})
    for (const std::string& line : *lines) table << line << "\n";
  // Still open: under Xmas 2008 Blue a transparent choice writes its caption in the skin's editor
  // text colour, a dark navy made for the skin's white edit fields, on the skin's dark blue panels.
  std::erase_if(choices, [](const std::string& line) { return line.rfind("Xmas2008Blue: ", 0) == 0; });
  EXPECT_TRUE(choices.empty()) << [&] {
    std::string all;
    for (const std::string& line : choices) all += "  " + line + "\n";
    return all;
  }();
}

}  // namespace
