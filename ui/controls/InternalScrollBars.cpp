/*
 * Decides whether an internal scroll bar shows and with which range, moves that decision into the
 * bar, and gives the bar and the size grip their window behaviour. ComputeScrollBarData only fills
 * a Data record and ApplyData then pushes it into the live control, so they run in that order. A
 * left click first offers focus to the parent and reaches the inherited handler afterwards,
 * provided the bar has survived the focus change.
 */
#include "ui/controls/InternalScrollBars.h"

#include <algorithm>

#include "ui/controls/Control.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

void ComputeScrollBarData(TcxControlScrollBarData& Data, bool AllowedByStyle, int Min, int Max, int Step, int Page,
                          int Pos, bool AllowShow, bool AllowHide) {
  AllowShow = AllowShow && AllowedByStyle;
  Data.AllowShow = AllowShow;
  Data.AllowHide = AllowHide;
  if (!AllowShow) {
    // The range and Enabled keep their earlier values; ApplyData skips the range of a hidden bar.
    Data.Visible = false;
    return;
  }
  // Max - Min + 1 overflows 32 bits for a range across the whole integer line.
  if (Min > Max || Page >= static_cast<std::int64_t>(Max) - Min + 1 || Pos < Min) {
    // With Min 0 and Max 99 there are 100 positions, so Page 100 lands here and Page 99 does not.
    if (AllowHide) {
      Data.Visible = false;
    } else {
      Data.Visible = true;
      Data.Enabled = false;
    }
    return;
  }
  Data.Min = Min;
  Data.Max = Max;
  Data.Position = Pos;
  Data.PageSize = Page;
  // Clamped before narrowing: a Step of 40000 becomes 32767, where a bare 16-bit cast would turn
  // it negative, and 0 becomes 1.
  Data.SmallChange = static_cast<std::int16_t>(std::clamp(Step, 1, 32767));
  Data.LargeChange = static_cast<std::int16_t>(std::clamp(Page, 1, 32767));
  Data.Enabled = true;
  Data.Visible = true;
}

void RaiseInternalControl(TWinControl* Control) {
  if (!Control || !Control->Parent() || !Control->HandleAllocated()) return;
  SetWindowPos(Control->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_DEFERERASE);
}

// ---- the internal bar ------------------------------------------------------------------------------

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  SetControlStyle(ControlStyle() - TControlStyle{csFramed} + TControlStyle{csNoDesignVisible});
  SetTabStop(false);
  SetVisible(false);
}

TcxControlScrollBar::~TcxControlScrollBar() { InvalidateObjectLinks(this); }

void TcxControlScrollBar::ApplyData() {
  if (Data.Visible) {
    ApplyScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  if (Visible() != Data.Visible) SetVisible(Data.Visible);
}

void TcxControlScrollBar::FocusOwnerOnClick() {
  TWinControl* parent = Parent();
  if (!parent) return;
  if (auto* control = dynamic_cast<TcxControl*>(parent)) {
    if (control->FocusOnScrollBarClick(this)) control->SetFocus();
  } else if (parent->CanFocus()) {
    parent->SetFocus();
  }
}

void TcxControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) {
    // Moving focus runs handlers that may destroy this bar. The destructor invalidates its links,
    // so LinkedObject then reads null and no member is touched again.
    TcxObjectLink* link = CreateObjectLink(this);
    try {
      FocusOwnerOnClick();
    } catch (...) {
      FreeObjectLink(link);
      throw;
    }
    bool alive = link->LinkedObject != nullptr;
    FreeObjectLink(link);
    if (!alive) return;
  } else if (Message.Msg == CM_DESIGNHITTEST) {
    // Operable inside the form designer.
    Message.Result = 1;
    return;
  }
  TcxScrollBar::WndProc(Message);
}

// ---- the size grip ---------------------------------------------------------------------------------

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  SetControlStyle(ControlStyle() + TControlStyle{csNoDesignVisible});
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); };
}

TcxSizeGrip::~TcxSizeGrip() { FLookAndFeel.reset(); }

void TcxSizeGrip::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(FLookAndFeel->ActivePainter()->DefaultSizeGripAreaColor());
  RECT r = ClientRect();
  c->FillRect(r);
}

void TcxSizeGrip::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Paint fills the whole client rectangle, so erasing first would only add flicker.
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}
