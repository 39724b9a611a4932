// A window laid out like the consoles' — push buttons, check and radio buttons, group boxes,
// combo and spin editors, a track bar and the status bar with its three panels — in every built-in
// skin, left under artifacts/skins/ to be looked at.
#include "tests/ui/skins/SkinFormFixture.h"
#include "ui/choice/Button.h"
#include "ui/choice/RadioButton.h"
#include "ui/choice/SpinEdit.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/skins/SkinController.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/pages/PageControl.h"
#include "ui/pages/StatusBar.h"
#include "ui/pages/StatusBarPanelStyles.h"

namespace {

using skintest::SkinFormTest;

// The parts the library draws through the root look-and-feel's painter and which have no control
// of their own here yet: group boxes with check boxes, editors with their buttons, a track bar.
class TPartsPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    TcxCanvas c(Canvas());
    // The painter is looked up anew at each paint and not kept, so after a change of skin an
    // Invalidate() is enough to draw the parts in the new one.
    const TcxCustomLookAndFeelPainter* p = RootLookAndFeel()->ActivePainter();
    Canvas()->Font()->SetHeight(-12);
    // The parent's background goes down first, because the boxes and the track leave much of the
    // panel uncovered and skins may draw parts that do not fill their rectangles.
    PaintParentBackground(this, &c, TRect(0, 0, Width(), Height()));
    const char* boxes[] = {"Screens", "Signals"};
    for (int b = 0; b < 2; ++b) {
      const TRect box(8 + b * 250, 8, 248 + b * 250, 150);
      const TRect margins = p->GroupBoxFrameMargins(true, 0);
      p->DrawGroupBoxBackground(&c, box, box);
      p->DrawGroupBoxBorder(&c, box, true, 0, cxBordersAll);
      // The caption strip is at least 18 pixels high, so the text still fits where a painter
      // reports a thin top margin.
      const TRect caption(box.Left, box.Top, box.Right, box.Top + std::max(margins.Top, 18));
      p->DrawGroupBoxCaptionBackground(&c, caption, 0);
      // A clear brush lets TextOut draw the letters alone; otherwise each text would fill a block
      // over the skin's caption.
      c.Canvas()->Brush()->SetStyle(bsClear);
      c.Canvas()->Font()->SetColor(p->GroupBoxCaptionTextColor(true, 0));
      c.Canvas()->TextOut(caption.Left + 8, caption.Top + 2, boxes[b]);
      const TSize check = p->CheckBoxSize();
      const TcxCheckBoxState states[] = {cbsChecked, cbsUnchecked, cbsGrayed};
      const char* labels[] = {"Follow scene", "Lock wall", "Mixed"};
      for (int i = 0; i < 3; ++i) {
        const int y = box.Top + 30 + i * 22;
        // The rows start at y 38, 60 and 82. The second row of the second box is drawn hot, so one
        // picture shows that state beside the normal ones.
        p->DrawCheckBox(&c, TRect(box.Left + 12, y, box.Left + 12 + check.cx, y + check.cy), i == 1 && b == 1 ? cxbsHot : cxbsNormal,
                        states[i]);
        c.Canvas()->Font()->SetColor(clWindowText);
        c.Canvas()->TextOut(box.Left + 18 + check.cx, y, labels[i]);
      }
      // A combo editor and a spin editor.
      const TRect edit(box.Left + 12, box.Top + 98, box.Right - 12, box.Top + 119);
      // clDefault means that the painter has no background of its own for editors, and the window
      // colour steps in.
      c.FillRectWithColor(edit, p->DefaultEditorBackgroundColorOfKind(0) == clDefault ? clWindow : p->DefaultEditorBackgroundColorOfKind(0));
      p->DrawControlBorder(&c, edit);
      c.Canvas()->Brush()->SetStyle(bsClear);
      c.Canvas()->Font()->SetColor(clWindowText);
      c.Canvas()->TextOut(edit.Left + 4, edit.Top + 3, b == 0 ? "COM1" : "12");
      if (b == 0) {
        p->DrawEditButton(&c, TRect(edit.Right - 18, edit.Top + 1, edit.Right - 1, edit.Bottom - 1), cxbsNormal, bkCombo, cxbpRight);
      } else {
        // The editor runs from 106 to 127, so mid is 116: the upper button takes 107 to 116 and
        // the lower one 116 to 126, inside the border and without a gap.
        const int mid = (edit.Top + edit.Bottom) / 2;
        p->DrawEditButton(&c, TRect(edit.Right - 18, edit.Top + 1, edit.Right - 1, mid), cxbsNormal, bkSpinUp, cxbpRight);
        p->DrawEditButton(&c, TRect(edit.Right - 18, mid, edit.Right - 1, edit.Bottom - 1), cxbsNormal, bkSpinDown, cxbpRight);
      }
    }
    // A track bar for the brightness.
    const int thickness = std::max(p->TrackBarTrackThickness(), 4);
    const TRect track(16, 176, 480, 176 + thickness);
    p->DrawTrackBarTrack(&c, track, TRect(), false, true, true, clDefault);
    const TSize thumb = p->TrackBarThumbSize(true);
    // The thumb is centred on the track's middle line. With a thickness of 4 that line is y 178,
    // and a thumb 20 high runs from 168 to 188.
    p->DrawTrackBarThumb(&c, TRect(200, 176 + thickness / 2 - thumb.cy / 2, 200 + thumb.cx, 176 + thickness / 2 - thumb.cy / 2 + thumb.cy),
                         cxbsNormal, true, 1, clDefault);
  }
};

TEST_F(SkinFormTest, AConsoleLikeWindowInEveryBuiltInSkin) {
  // Form skinning is started before the form is made, so the form is picked up from its first
  // window on.
  StartFormSkinning();
  TForm* form = MakeForm(828, 300, bsSizeable);
  auto* skins = new TdxSkinController(form);
  form->SetClientSize(828, 300);
  form->SetCaption("Video wall");
  auto* parts = new TPartsPanel(form);
  parts->SetBounds(0, 0, 508, 210);
  parts->SetParent(form);
  const char* captions[] = {"Open", "Save scene", "Power off"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new TcxButton(form);
    button->SetBounds(530, 16 + i * 34, 100, 25);
    button->SetCaption(captions[i]);
    button->SetParent(form);
    if (i == 2) button->SetEnabled(false);
  }
  const char* radios[] = {"Screen", "Wall", "Group"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new TcxRadioButton(form);
    radio->SetBounds(660, 16 + i * 24, 120, 20);
    radio->SetCaption(radios[i]);
    radio->SetParent(form);
    if (i == 0) radio->SetCheckedValue(true);
  }
  auto* pages = new TcxPageControl(form);
  pages->SetParent(form);
  pages->SetBounds(530, 120, 290, 140);
  for (const char* caption : {"Screens", "Signals", "Scenes"}) {
    auto* page = new TcxTabSheet(form);
    page->SetCaption(caption);
    page->SetPageControl(pages);
  }
  // The tab index is set after the loop, once there are three pages to choose from; index 1 brings
  // "Signals" to the front.
  pages->SetTabIndex(1);
  auto* bar = new TdxStatusBar(form);
  bar->SetParent(form);
  // This style ties the bar to the look-and-feel, which the check on its painter in the loop below
  // relies on.
  bar->SetPaintStyle(stpsUseLookAndFeel);
  // The three panels, 200 + 200 + 428, fill the client width of 828 exactly.
  for (auto [width, text] : {std::pair{200, "Link: COM1 open"}, {200, "User: operator"}, {428, "2026-12-10 20:30:00"}}) {
    TdxStatusBarPanel* panel = bar->Panels()->Add();
    panel->SetWidth(width);
    panel->SetText(text);
  }
  for (const char* skin : {"Black", "Blue", "Foggy", "LiquidSky", "Silver", "UserSkin"}) {
    skins->SetSkinName(skin);
    // The parts panel paints through the painter on its own account, so it is told to repaint by
    // hand before the messages are run.
    parts->Invalidate();
    Pump();
    // Checked before saving, so a bar that has fallen back to another painter stops the test and
    // leaves no misleading picture.
    ASSERT_EQ(bar->Painter(), StatusBarSkinPainterClass()) << skin;
    SaveWindow(std::string("skins/console-") + skin + ".png", form);
  }
}

// Spin editors in their three layouts, one disabled, in every built-in skin: the buttons take the
// skin's button height and are drawn by it.
TEST_F(SkinFormTest, SpinEditorsInEveryBuiltInSkin) {
  StartFormSkinning();
  TForm* form = MakeForm(420, 110);
  auto* skins = new TdxSkinController(form);
  std::vector<TcxSpinEdit*> spins;
  const TcxSpinEditButtonsPosition positions[] = {sbpVert, sbpHorzRight, sbpHorzLeftRight, sbpVert};
  for (int i = 0; i < 4; ++i) {
    auto* e = new TcxSpinEdit(form);
    e->SetParent(form);
    e->SetBounds(10 + (i % 2) * 205, 15 + (i / 2) * 45, 190, 21);
    e->Properties()->SpinButtons()->SetPosition(positions[i]);
    // The fast buttons are shown on the two horizontal layouts alone; the two vertical editors
    // keep just the up and down pair.
    e->Properties()->SpinButtons()->SetShowFastButtons(i == 1 || i == 2);
    e->SetValue(Variant(static_cast<long long>(12 + i)));
    if (i == 3) e->SetEnabled(false);
    spins.push_back(e);
  }
  for (const char* skin : {"Black", "Blue", "Foggy", "LiquidSky", "Silver", "UserSkin"}) {
    skins->SetSkinName(skin);
    Pump();
    // Both the view info and the painter are fetched again for each skin, after Pump() has let the
    // editors lay themselves out with it.
    auto* info = static_cast<TcxSpinEditViewInfo*>(spins[1]->EditViewInfo());
    TcxCustomLookAndFeelPainterClass painter = spins[1]->Style()->LookAndFeel()->SkinPainter();
    ASSERT_NE(painter, nullptr) << skin;
    // A horizontal button is half the skin's smallest button height, rounded down, plus the arrow:
    // a height of 17 and an arrow of 3 would give 8 + 3 = 11.
    const int hw = painter->EditButtonMinSize().cy / 2 + info->ArrowSize;
    const TRect up = info->Button(sbkUp)->Bounds;
    EXPECT_EQ(up.Right - up.Left, hw) << skin;
    SaveWindow(std::string("skins/spin-edit-") + skin + ".png", form);
  }
}

}  // namespace
