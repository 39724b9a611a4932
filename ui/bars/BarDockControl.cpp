// The dock site as a window: construction, colours and borders, the background, its messages and
// its life with the manager; the stand-alone site a form places where it likes.
#include "ui/bars/BarDockControl.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/Messages.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Focus.h"
#include "platform/win/Messages.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "ui/bars/Accessibility.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

// Raises the manager's update lock for a scope.
class TManagerUpdate {
 public:
  // A null manager is accepted and makes the scope do nothing, so a site that belongs to no
  // manager can use it unchecked.
  explicit TManagerUpdate(TdxBarManager* AManager) : FManager(AManager) {
    if (FManager) FManager->BeginUpdate();
  }
  ~TManagerUpdate() {
    if (FManager) FManager->EndUpdate();
  }
  // A copy would call EndUpdate a second time for one BeginUpdate, so copying is ruled out.
  TManagerUpdate(const TManagerUpdate&) = delete;
  TManagerUpdate& operator=(const TManagerUpdate&) = delete;

 private:
  TdxBarManager* FManager;
};

}  // namespace

// ---- construction -------------------------------------------------------------------------------

TdxDockControl::TdxDockControl(TComponent* AOwner) : TCustomControl(AOwner), FBackgroundBitmap(new TBitmap) {
  SetParentColor(true);
  // Edits made inside the bitmap arrive here too, not only a SetBackgroundBitmap call, so the
  // cache and the toolbars follow either way.
  FBackgroundBitmap->OnChange = [this](TObject* Sender) { BackgroundChanged(Sender); };
}

TdxDockControl::TdxDockControl(TdxBarManager* ABarManager, TdxBarDockingStyle AStyle) : TdxDockControl(nullptr) {
  static const TAlign kAligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  // The docking style is the index, so the table has to keep the order of TdxBarDockingStyle.
  SetAlign(kAligns[AStyle]);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  style.Include(csNoDesignVisible);
  if (AStyle == dsTop) style.Include(csActionClient);
  SetControlStyle(style);
  // Set before the manager is attached, so IsBuiltIn already answers true while AddDockControl
  // runs.
  FBuiltInStyle = AStyle;
  SetBarManager(ABarManager);
}

TdxDockControl::~TdxDockControl() {
  DetachAccessibilityHelper(FAccessibilityHelper);
  // The manager holds sites whose redrawing it stopped through links.
  InvalidateObjectLinks(this);
  // Must come before the bitmaps are freed: SetBarManager ends in BarManagerChanged, which still
  // touches the cache. Inside the destructor that call reaches this class's own version, not an
  // override.
  SetBarManager(nullptr);
  while (!FRows.empty()) DeleteRow(LiveRowCount() - 1);
  delete FBackgroundCache;
  delete FBackgroundBitmap;
}

// During RemoveDockControl the site still reports the old manager, and during AddDockControl it
// already reports the new one. BarManagerChanged runs last, also when the new manager is null.
void TdxDockControl::SetBarManager(TdxBarManager* Value) {
  if (FBarManager == Value) return;
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = Value;
  if (FBarManager) FBarManager->AddDockControl(this);
  BarManagerChanged();
}

// ---- style --------------------------------------------------------------------------------------

TdxBarDockingStyle TdxDockControl::DockSiteStyle() const {
  // An unaligned site falls into the default, so it lays its rows out horizontally like a top one.
  switch (Align()) {
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    case alBottom: return dsBottom;
    default: return dsTop;
  }
}

bool TdxDockControl::IsHorizontal() const {
  const TdxBarDockingStyle style = DockSiteStyle();
  return style == dsTop || style == dsBottom;
}

// Left and top sites are leading, and so is an unaligned site, because DockSiteStyle reports it as
// top.
bool TdxDockControl::IsLeadingEdge() const {
  const TdxBarDockingStyle style = DockSiteStyle();
  return style == dsLeft || style == dsTop;
}

// ---- the virtual operations ---------------------------------------------------------------------

void TdxDockControl::BarManagerChanged() { ResetBackgroundCache(); }

bool TdxDockControl::AcceptsBar(TdxBar*) { return FAllowDocking; }

void TdxDockControl::ApplyManagerColor() {
  // Without a manager there is no dock colour to take, so the parent's colour is used, as with
  // AutoDockColor.
  if (!FBarManager || FBarManager->AutoDockColor())
    SetParentColor(true);
  else
    SetColor(FBarManager->DockColor());
}

bool TdxDockControl::SunkenBorder() const { return FBarManager && FBarManager->SunkenBorder(); }

void TdxDockControl::ShowToolbarsPopup() {
  if (TdxBarDesignController* design = BarDesignController(); design && FBarManager)
    design->ShowToolbarsPopup(FBarManager, Painter());
}

TClass TdxDockControl::BarControlClass() const { return TdxBarControl::StaticClass(); }

TdxBarPainter* TdxDockControl::Painter() const { return FBarManager ? FBarManager->Painter() : nullptr; }

void TdxDockControl::FillBackground(HDC DC, const TRect& R, TColor AColor, HBRUSH ABrush) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  // The whole client area goes along as the origin, even when R is only a part of it, so a picture
  // can be laid out from the site's corner and neighbouring partial fills can meet.
  RECT origin{0, 0, ClientWidth(), ClientHeight()};
  TBitmap* picture = FBarManager ? FBarManager->Backgrounds()->Bar() : nullptr;
  if (HasOwnBackgroundBitmap()) {
    FillOrTile(DC, r, origin, FBackgroundBitmap->Handle(), AColor, ABrush);
  } else if (picture && !picture->Empty()) {
    FillOrTile(DC, r, origin, picture->Handle(), AColor, ABrush);
  } else if (FBarManager) {
    // An empty client area is not passed on to the painter.
    if (TdxBarPainter* painter = Painter(); painter && !IsRectEmpty(&origin))
      painter->FillDockBackground(this, DC, R, TRect(origin), ABrush, AColor);
  } else {
    FillOrTile(DC, r, origin, nullptr, AColor, ABrush);
  }
}

bool TdxDockControl::HasOwnBackgroundBitmap() const { return !FBackgroundBitmap->Empty(); }

bool TdxDockControl::HasBackgroundPicture() const {
  if (HasOwnBackgroundBitmap()) return true;
  // A painter with a native background counts as a picture although no bitmap exists, so double
  // buffering and the repainting after a move apply to it as well.
  if (TdxBarPainter* painter = Painter(); painter && painter->UsesNativeBackground()) return true;
  TBitmap* picture = FBarManager ? FBarManager->Backgrounds()->Bar() : nullptr;
  return picture && !picture->Empty();
}

void TdxDockControl::RefreshBarBackgrounds() {
  for (TdxDockRow* row : FRows)
    for (int i = 0; i < row->ColumnCount(); ++i) {
      TdxBarControl* window = row->Columns(i)->ColumnWindow();
      if (!window->HandleAllocated()) continue;
      // WM_NCPAINT is sent first because Repaint covers only the client area; the frame of a
      // toolbar window would otherwise keep the old background.
      SendMessage(window->Handle(), WM_NCPAINT, 0, 0);
      window->Repaint();
    }
}

TBitmap* TdxDockControl::BackgroundCache() {
  // Created on first use and owned by the site; callers must not free it.
  if (!FBackgroundCache) FBackgroundCache = new TBitmap;
  return FBackgroundCache;
}

void TdxDockControl::ResetBackgroundCache() {
  // Only the contents go. The object stays, so a pointer obtained from BackgroundCache remains
  // valid until the site is destroyed.
  if (FBackgroundCache) FBackgroundCache->SetSize(0, 0);
}

void TdxDockControl::UpdateDoubleBuffered() { SetDoubleBuffered(HasBackgroundPicture()); }

void TdxDockControl::BackgroundChanged(TObject*) {
  // The cache is emptied before anything repaints, or a painter that copies from it would bring
  // the old picture back.
  ResetBackgroundCache();
  UpdateDoubleBuffered();
  RefreshBarBackgrounds();
  if (HandleAllocated()) Invalidate();
}

void TdxDockControl::RefreshFrames() {
  if (!HandleAllocated()) return;
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although neither size nor position changes;
  // that is how a switched border reaches the client rectangle in WndProc.
  const UINT flags = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, flags);
  for (TdxDockRow* row : FRows)
    for (int i = 0; i < row->ColumnCount(); ++i)
      if (TdxBarControl* window = row->Columns(i)->ColumnWindow(); window->HandleAllocated())
        SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0, flags);
  // A border that appears or goes changes the client area, so the rows have to be laid out again.
  RequestLayout();
}

// ---- sizing -------------------------------------------------------------------------------------

void TdxDockControl::CloseActiveChainOnResize() {
  TCustomdxBarControl* active = ActiveBarWindow;
  if (!active) return;
  TCustomdxBarControl* root = RootBarWindow(active);
  if (!root || root->IsMenu()) return;
  if (TdxBarDesignController* design = BarDesignController(); design && design->QuickCustomizationPopup() == root)
    return;
  // While the active window holds the mouse capture an operation with the mouse is still going on
  // in it, so the chain stays open.
  if (active->HandleAllocated() && GetCapture() == active->Handle()) return;
  const bool onForm = FormOfControl(this, bfkFirst) != nullptr;
  bool ours = root->BarManager() == FBarManager;
  // A stand-alone site resizing says nothing to a toolbar docked in a built-in site.
  if (IsStandAlone())
    if (auto* toolbar = dynamic_cast<TdxBarControl*>(root); toolbar && toolbar->DockControl() &&
                                                           !toolbar->DockControl()->IsStandAlone())
      ours = false;
  // A site that stands on no form closes the active chain whichever manager it belongs to.
  if (ours || !onForm) active->CloseUp();
}

void TdxDockControl::Resize() {
  ResetBackgroundCache();
  TCustomControl::Resize();
}

void TdxDockControl::AlignControls(TControl* AControl, RECT& Rect) {
  // Child windows that go away during destruction would otherwise ask for layouts of a site that
  // is being taken apart.
  if (HasState(csDestroying)) return;
  // While the manager loads, no row layout is requested, but the inherited aligning still runs.
  if (FBarManager && !FBarManager->IsLoading()) RequestLayout();
  TCustomControl::AlignControls(AControl, Rect);
}

void TdxDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  if (!FBarManager) return;
  // Walks the visible toolbars of the whole manager, not just those docked in this site.
  for (int i = 0; i < FBarManager->Bars()->Count(); ++i) {
    TdxBar* bar = FBarManager->Bars()->Items(i);
    if (bar->Visible()) bar->ItemLinks()->UpdateActions();
  }
}

// ---- messages -----------------------------------------------------------------------------------

void TdxDockControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the inherited styles instead of adding to them. WS_CLIPCHILDREN keeps the background
  // fill from painting over the toolbar windows.
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  // CS_DBLCLKS is required for WM_LBUTTONDBLCLK to arrive at all. The assignment also drops any
  // inherited redraw-on-resize style.
  Params.WindowClass.style = CS_DBLCLKS;
}

void TdxDockControl::WindowPosChanged() {
  if (!FBarManager) return;
  {
    TManagerUpdate lock(FBarManager);
    // In a bottom site the toolbars that act as status bars get their frames refreshed after a
    // move or resize, inside one manager update.
    if (DockSiteStyle() == dsBottom)
      for (TdxDockRow* row : FRows)
        for (int i = 0; i < row->ColumnCount(); ++i) {
          TdxBarControl* window = row->Columns(i)->ColumnWindow();
          if (window->ShownBar() && window->ShownBar()->IsStatusBarLike()) window->RefreshFrame();
        }
  }
  // The toolbars show the site's picture through, so a new position or size can change the part
  // behind each of them.
  if (HasBackgroundPicture()) RefreshBarBackgrounds();
}

void TdxDockControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      FillBackground(reinterpret_cast<HDC>(Message.WParam), TRect(ClientRect()), Color(), nullptr);
      // A nonzero result tells Windows that the background is done and needs no further erasing.
      Message.Result = 1;
      return;
    case WM_NCCALCSIZE:
      TCustomControl::WndProc(Message);
      if (SunkenBorder()) {
        // LParam points to NCCALCSIZE_PARAMS when WParam is nonzero and to a plain RECT otherwise;
        // in both cases the rectangle to shrink is the proposed client area.
        RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(Message.LParam);
        InflateRect(r, -1, -1);
        // Keeps a very thin site from getting an inverted rectangle: left 10 and right 11 become
        // 11 and 10 after the shrink, and right is raised to 11, giving width 0.
        r->right = std::max(r->left, r->right);
        r->bottom = std::max(r->top, r->bottom);
      }
      return;
    case WM_NCPAINT:
      TCustomControl::WndProc(Message);
      if (SunkenBorder() && HandleAllocated()) {
        HDC dc = GetWindowDC(Handle());
        RECT r{};
        GetWindowRect(Handle(), &r);
        // A window DC has its origin at the window's corner, so the screen rectangle is moved to
        // 0,0. The edge drawn is the one pixel that WM_NCCALCSIZE set aside.
        OffsetRect(&r, -r.left, -r.top);
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        ReleaseDC(Handle(), dc);
      }
      return;
    case WM_LBUTTONDBLCLK:
      if (FBarManager && FBarManager->CanCustomize()) FBarManager->SetCustomizing(true);
      Message.Result = 0;
      return;
    case WM_RBUTTONDOWN: {
      // The inherited handler may run a mouse handler that frees the site, so members are read
      // afterwards only if the link is still alive.
      TcxObjectLinkScope alive(this);
      TCustomControl::WndProc(Message);
      if (alive.Alive() && FBarManager && !FBarManager->InCustomizing()) ShowToolbarsPopup();
      return;
    }
    case WM_MOUSEACTIVATE:
      TCustomControl::WndProc(Message);
      if (FBarManager && !IsDesignTime() && HandleAllocated() && !EnclosingPopupWindow(this, false)) {
        // The click is still delivered but does not activate through the site; the top-level form
        // is brought to the front explicitly instead. At design time and inside a popup the
        // inherited answer stands.
        Message.Result = MA_NOACTIVATE;
        if (TCustomForm* form = FormOfControl(this, bfkTopLevel); form && form->HandleAllocated())
          SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      }
      return;
    case WM_SIZE:
      // Aligning asked for by the inherited handler waits until the cache has been emptied. Both
      // ways out call EnableAlign, since an unmatched DisableAlign would leave the site's controls
      // unaligned from then on.
      DisableAlign();
      try {
        TCustomControl::WndProc(Message);
        ResetBackgroundCache();
      } catch (...) {
        EnableAlign();
        throw;
      }
      EnableAlign();
      return;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      TCustomControl::WndProc(Message);
      // Both flags set means neither move nor resize, as with the frame changes RefreshFrames
      // causes; those are skipped.
      if (pos && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) WindowPosChanged();
      return;
    }
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---- the stand-alone site -----------------------------------------------------------------------

TdxBarDockControl::TdxBarDockControl(TComponent* AOwner) : TdxDockControl(AOwner) {
  // Qualified on purpose: this class's own SetParentColor would turn FUseOwnColor on for every new
  // site.
  TdxDockControl::SetParentColor(true);
  TControl::SetAlign(alTop);
}

void TdxBarDockControl::DeclareProperties(TPropTable& t) {
  using D = TdxBarDockControl;
  // The defaults given here have to match the state after construction, because a property equal
  // to its default is not written.
  t.Add("Align", &D::Align, &D::SetAlign).SetDefault(dalTop);
  t.Add("AllowDocking", &D::AllowDocking, &D::SetAllowDocking).SetDefault(true);
  t.Add("AllowZeroSizeInDesignTime", &D::AllowZeroSizeInDesignTime, &D::SetAllowZeroSizeInDesignTime).SetDefault(false);
  t.Add("Anchors", &TControl::Anchors, &TControl::SetAnchors).SetDefault(TAnchors{akLeft, akTop});
  t.Add("BarManager", &D::BarManager, &D::SetBarManager);
  t.Add("BackgroundBitmap", &D::BackgroundBitmap, &D::SetBackgroundBitmap);
  t.Add("Color", &D::Color, &D::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clWindow)
      .Stored(&D::IsColorStored);
  // IsColorStored is true only with an own colour and ParentColor off, so ParentColor is written
  // just when it is false.
  t.Add("ParentColor", &D::ParentColor, &D::SetParentColor).Stored(&D::IsColorStored);
  t.Add("SunkenBorder", &D::SunkenBorder, &D::SetSunkenBorder).Stored(&D::UseOwnSunkenBorder);
  // The colour setters leave the flag alone during loading, so UseOwnColor has to be stored as a
  // property of its own.
  t.Add("UseOwnColor", &D::UseOwnColor, &D::SetUseOwnColor).SetDefault(false);
  t.Add("UseOwnSunkenBorder", &D::UseOwnSunkenBorder, &D::SetUseOwnSunkenBorder).SetDefault(false);
  t.Add("Visible", &D::Visible, &D::SetVisible).SetDefault(true);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnDblClick", &TControl::OnDblClick);
  t.Add("OnMouseDown", &TControl::OnMouseDown);
  t.Add("OnMouseMove", &TControl::OnMouseMove);
  t.Add("OnMouseUp", &TControl::OnMouseUp);
  t.Add("OnResize", &TControl::OnResize);
}

bool TdxBarDockControl::LoadingOrRestoring() const {
  TdxBarManager* manager = BarManager();
  return HasState(csLoading) || (manager && (manager->InternalState() & bmsRestoringPositions));
}

TdxBarDockAlign TdxBarDockControl::Align() const {
  switch (TControl::Align()) {
    case alTop: return dalTop;
    case alBottom: return dalBottom;
    case alLeft: return dalLeft;
    case alRight: return dalRight;
    default: return dalNone;
  }
}

void TdxBarDockControl::SetAlign(TdxBarDockAlign Value) {
  if (Value == Align()) return;
  // Both tables are indexed by TdxBarDockAlign: dalLeft, index 3, gives alLeft and dsLeft. For
  // dalNone the style is dsTop, in line with DockSiteStyle.
  static const TAlign kAligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  static const TdxBarDockingStyle kStyles[] = {dsTop, dsTop, dsBottom, dsLeft, dsRight};
  // The windows are collected first, so the later steps do not depend on rows that may change
  // under them.
  std::vector<TdxBarControl*> windows;
  for (int r = 0; r < LiveRowCount(); ++r)
    for (int c = 0; c < Rows(r)->ColumnCount(); ++c) windows.push_back(Rows(r)->Columns(c)->ColumnWindow());
  TdxBarManager* manager = BarManager();
  auto rebuild = [&] {
    // Rebuilding one window may take others away, so each is checked for being alive just before
    // its turn.
    for (TdxBarControl* window : windows)
      if (IsBarControlAlive(window)) window->RebuildRecreating();
    if (Parent()) Parent()->Realign();
  };
  try {
    {
      TManagerUpdate update(manager);
      for (TdxBarControl* window : windows) window->SetDockingStyle(kStyles[Value]);
      TControl::SetAlign(kAligns[Value]);
    }
  } catch (...) {
    // The windows are rebuilt even after a failure, since some may already have the new docking
    // style; then the exception goes on.
    rebuild();
    throw;
  }
  rebuild();
}

void TdxBarDockControl::SetAllowZeroSizeInDesignTime(bool Value) {
  if (FAllowZeroSizeInDesignTime == Value) return;
  FAllowZeroSizeInDesignTime = Value;
  // The message serves as a nudge: WndProc compares the current client size with the new
  // EmptyExtent and resizes a site without rows.
  if (HandleAllocated()) SendMessage(Handle(), WM_SIZE, 0, 0);
}

void TdxBarDockControl::SetColor(TColor Value) {
  TControl::SetColor(Value);
  // Colours coming from the manager, from loading or from restoring are not the user's choice and
  // leave the flag as it is.
  if (!FApplyingManagerColor && !LoadingOrRestoring()) FUseOwnColor = true;
}

void TdxBarDockControl::SetParentColor(bool Value) {
  TControl::SetParentColor(Value);
  // Either value counts as a choice, so even turning ParentColor on stops the site from following
  // the manager.
  if (!FApplyingManagerColor && !LoadingOrRestoring()) FUseOwnColor = true;
}

void TdxBarDockControl::SetUseOwnColor(bool Value) {
  if (FUseOwnColor == Value) return;
  FUseOwnColor = Value;
  // Turning the flag on keeps the present colour; turning it off takes the manager's colour at
  // once.
  if (!Value) ApplyManagerColor();
}

void TdxBarDockControl::ApplyManagerColor() {
  if (FUseOwnColor) return;
  // Held while the colours are set, so that SetColor and SetParentColor do not mistake them for
  // the site's own.
  TcxFlagScope applying(FApplyingManagerColor, true);
  TdxDockControl::ApplyManagerColor();
}

bool TdxBarDockControl::SunkenBorder() const {
  return FUseOwnSunkenBorder ? FSunkenBorder : TdxDockControl::SunkenBorder();
}

void TdxBarDockControl::SetSunkenBorder(bool Value) {
  FSunkenBorder = Value;
  FUseOwnSunkenBorder = true;
  RefreshFrames();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (FUseOwnSunkenBorder == Value) return;
  const bool before = SunkenBorder();
  // The border shown now becomes the site's own, so turning the flag on changes nothing visible.
  // With a sunken manager border FSunkenBorder becomes true and no refresh follows; turning the
  // flag off later refreshes only if the manager's border differs by then.
  if (Value) FSunkenBorder = before;
  FUseOwnSunkenBorder = Value;
  if (SunkenBorder() != before) RefreshFrames();
}

void TdxBarDockControl::BarManagerChanged() {
  TdxDockControl::BarManagerChanged();
  if (HasState(csDestroying)) return;
  ApplyManagerColor();
  RefreshFrames();
}

bool TdxBarDockControl::AcceptsBar(TdxBar* ABar) {
  if (!TdxDockControl::AcceptsBar(ABar)) return false;
  // A site inside the toolbar's own window could never hold it.
  TdxBarControl* window = ABar ? ABar->Control() : nullptr;
  // Handles are compared only when both windows exist; a null toolbar or one without a window
  // passes.
  return !(window && window->HandleAllocated() && HandleAllocated() &&
           (window->Handle() == Handle() || IsChild(window->Handle(), Handle())));
}

int TdxBarDockControl::EmptyExtent() const {
  // At design time an empty site keeps a strip of 3 pixels so it can still be seen and clicked,
  // unless zero size is allowed.
  return IsDesignTime() && !FAllowZeroSizeInDesignTime ? 3 : 0;
}

int TdxBarDockControl::RowsExtent() {
  // The rows may be incomplete at this stage, so the present size is reported and the site does
  // not shrink to them.
  if (LoadingOrRestoring()) return IsHorizontal() ? ClientHeight() : ClientWidth();
  const int extent = TdxDockControl::RowsExtent();
  return extent ? extent : EmptyExtent();
}

void TdxBarDockControl::CreateParams(TCreateParams& Params) {
  TdxDockControl::CreateParams(Params);
  // Paint outlines the whole client area, so any size change must repaint all of it or parts of
  // the old outline would remain.
  if (IsDesignTime()) Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TdxBarDockControl::CreateWnd() {
  TdxDockControl::CreateWnd();
  if (TdxBarManager* manager = BarManager()) manager->ShowRememberedBars(this);
}

void TdxBarDockControl::WndProc(TMessage& Message) {
  TdxDockControl::WndProc(Message);
  // A site with rows gets its size from them, and one still loading keeps the size being read.
  if (Message.Msg != WM_SIZE || LiveRowCount() > 0 || HasState(csLoading)) return;
  const int extent = EmptyExtent();
  // Resizing brings another WM_SIZE; the comparison with the wanted extent ends that chain once
  // the size fits.
  if (IsHorizontal() && ClientHeight() != extent)
    SetClientSize(ClientWidth(), extent);
  else if (IsVertical() && ClientWidth() != extent)
    SetClientSize(extent, ClientHeight());
}

void TdxBarDockControl::Paint() {
  if (!IsDesignTime()) return;
  TCanvas* canvas = Canvas();
  // A clear brush leaves the background inside the outline untouched. Pen and brush are put back
  // to solid at the end for whoever draws on the canvas next.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetStyle(psDot);
  const RECT r = ClientRect();
  canvas->Rectangle(r.left, r.top, r.right, r.bottom);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Brush()->SetStyle(bsSolid);
}
