/*
 * Keeps an ordered list of sheets in step with the tabs of the underlying tab control, so that the
 * sheet at position i goes with tab i, and shows one sheet at a time. A sheet enters through
 * SetPageControl and InsertPage, leaves through RemovePage, and copies its caption and state to
 * its tab in UpdateTab. Selection runs both ways: a new tab index reaches SetActivePage through
 * TabChanged, and SetActivePage called from code switches the sheets and then sets the tab index.
 * The change-event lock and FActivePageSetting keep these two paths from asking twice or calling
 * each other in a circle. Docking builds on the same calls by giving each docked control a sheet
 * of its own.
 */
#include "ui/pages/PageControl.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/win/Messages.h"
#include "ui/controls/ControlServices.h"
#include "ui/pages/PCStrings.h"

// ---- TcxTabSheet ----------------------------------------------------------------------------------

TcxTabSheet::TcxTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(alClient);
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csNoDesignVisible});
  // A sheet starts hidden; SetActivePage is what shows it.
  SetVisible(false);
  SetTabStop(false);
}

// Leaving the page control here lets it pick a neighbour while the sheet is still in its list.
// FUndockingPage must be cleared too, or DockClientLeft would later delete a sheet that no longer
// exists.
TcxTabSheet::~TcxTabSheet() {
  if (FPageControl) {
    if (FPageControl->FUndockingPage == this) FPageControl->FUndockingPage = nullptr;
    FPageControl->RemovePage(this);
  }
}

void TcxTabSheet::DeclareProperties(TPropTable& t) {
  t.Add("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).SetDefault(0);
  t.Add("Caption", &TControl::Caption, &TControl::SetCaption);
  t.Add("Color", &TControl::Color, &TControl::SetColor).Idents(ColorToIdent, IdentToColor);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  t.Add("DragMode", &TControl::DragMode, &TControl::SetDragMode).SetDefault(dmManual);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("Font", &TControl::Font, &TControl::SetFont);
  // Where the page stands and whether it shows follow from the page control: never stored.
  for (const char* place : {"Left", "Top", "Width", "Height"}) t.Redeclare(place).Stored(false);
  t.Add("Highlighted", &TcxTabSheet::Highlighted, &TcxTabSheet::SetHighlighted).SetDefault(false);
  t.Add("ImageIndex", &TcxTabSheet::ImageIndex, &TcxTabSheet::SetImageIndex).SetDefault(-1);
  // The order of the sheets is carried by the order in which GetChildren hands them out, so the
  // index need not be stored.
  t.Add("PageIndex", &TcxTabSheet::PageIndex, &TcxTabSheet::SetPageIndex).Stored(false);
  t.Add("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).SetDefault(true);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(true);
  t.Add("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).SetDefault(true);
  t.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).SetDefault(false);
  t.Add("TabVisible", &TcxTabSheet::TabVisible, &TcxTabSheet::SetTabVisible).SetDefault(true);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).Stored(false);
  t.Add("OnShow", &TcxTabSheet::OnShow);
  t.Add("OnHide", &TcxTabSheet::OnHide);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnDragDrop", &TControl::OnDragDrop);
  t.Add("OnDragOver", &TControl::OnDragOver);
  t.Add("OnEndDrag", &TControl::OnEndDrag);
  t.Add("OnEnter", &TWinControl::OnEnter);
  t.Add("OnExit", &TWinControl::OnExit);
  t.Add("OnMouseDown", &TControl::OnMouseDown);
  t.Add("OnMouseMove", &TControl::OnMouseMove);
  t.Add("OnMouseUp", &TControl::OnMouseUp);
  t.Add("OnStartDrag", &TControl::OnStartDrag);
}

void TcxTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Without these two class styles Windows does not invalidate the whole client area on each
  // change of size.
  Params.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// Only a page control or null is accepted as parent. A change of page control goes through
// SetPageControl, so that list, tab and parent change together; the same page control again does
// nothing.
void TcxTabSheet::SetParent(TWinControl* AParent) {
  auto* pageControl = dynamic_cast<TcxPageControl*>(AParent);
  if (AParent && !pageControl) Abort();
  if (pageControl != FPageControl)
    SetPageControl(pageControl);
  else if (!pageControl)
    TCustomControl::SetParent(nullptr);
}

void TcxTabSheet::Invalidate() {
  if (FPageControl)
    InvalidateControlTree(this, true, FPageControl->InvalidatesChildren());
  else
    TCustomControl::Invalidate();
}

void TcxTabSheet::SetPageControl(TcxPageControl* Value) {
  if (Value == FPageControl) return;
  // A sheet is in one list at a time, so it leaves the old control before it enters the new one.
  if (FPageControl) FPageControl->RemovePage(this);
  if (!Value) return;
  Value->InsertPage(this);
  // The first sheet with a visible tab becomes the active one. While loading this is left alone,
  // because Loaded settles the active page once all sheets are in.
  if (!Value->ComponentState().Contains(csLoading) && !Value->ActivePage() && FTabVisible) Value->SetActivePage(this);
}

// Gives -1 without a page control. RemovePage takes the sheet out of the list before it clears
// FPageControl, and in between the search ends at the list's end and gives PageCount().
int TcxTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TcxTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  int count = FPageControl->PageCount();
  // With three pages 0 to 2 are valid; 3 or -1 throws and leaves the order as it was.
  if (Value < 0 || Value >= count) throw EListError(cxPCMessage(scxPCPageIndexError, {Value, count - 1}));
  FPageControl->MovePage(this, Value);
}

void TcxTabSheet::SetHighlighted(bool Value) {
  if (Value == FHighlighted) return;
  FHighlighted = Value;
  UpdateTab();
}

void TcxTabSheet::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  UpdateTab();
}

void TcxTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  UpdateTab();
  // A sole sheet that was hidden when it was inserted was passed over by SetPageControl, so it is
  // activated when its tab appears.
  if (Value && FPageControl && FPageControl->PageCount() == 1 && !FPageControl->ActivePage())
    FPageControl->SetActivePage(this);
}

// Copies all tab-related state in one go, whichever property changed. It does nothing until
// InsertPage has set FTab, nor during loading, after which Loaded calls it for each sheet.
void TcxTabSheet::UpdateTab() {
  TcxPageControl* control = FPageControl;
  if (!control || !FTab || control->ComponentState().Contains(csLoading) || control->IsDestroying()) return;
  FTab->SetCaption(Caption());
  FTab->SetEnabled(Enabled());
  FTab->SetImageIndex(FImageIndex);
  FTab->SetHighlighted(FHighlighted);
  FTab->SetVisible(FTabVisible);
  // Visibility decides whether the active sheet has a tab to select: its own index when shown, -1
  // for no selection when hidden.
  if (control->ActivePage() == this) control->SetTabIndex(FTabVisible ? FTab->Index() : -1);
}

void TcxTabSheet::FireShowOrHide(bool Shown) {
  const TNotifyEvent& handler = Shown ? OnShow : OnHide;
  if (!handler) return;
  // An exception from the handler is reported here and goes no further, so a failing OnHide cannot
  // break off SetActivePage halfway between two sheets.
  try {
    handler(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TcxTabSheet::CMShowingChanged(TMessage& Message) {
  TCustomControl::CMShowingChanged(Message);
  FireShowOrHide(Showing());
}

void TcxTabSheet::WMEraseBkgnd(TMessage& Message) {
  auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  if (FPageControl && FPageControl->Painter()) {
    if (FPageControl->Painter()->IsNativePainting()) {
      FPageControl->Painter()->PaintPageBackgroundForChild(dc, this);
    } else {
      win::POINT old{};
      // The page control paints in its own coordinates, so the origin is moved by the sheet's
      // position. For a sheet at (4, 24), what the control draws at (4, 24) lands on the sheet's
      // (0, 0). The old origin is put back afterwards because the device context belongs to the
      // sender.
      win::OffsetWindowOrgEx(dc, Left(), Top(), &old);
      FPageControl->EraseBackground(dc);
      win::SetWindowOrgEx(dc, old.x, old.y, nullptr);
    }
  }
  // A result of 1 tells Windows that the background needs no further erasing.
  Message.Result = 1;
}

// The border lies outside the client area, where WMEraseBkgnd does not reach, so with native
// painting the themed page background is drawn there separately.
void TcxTabSheet::WMNCPaint(TMessage& Message) {
  if (BorderWidth() > 0 && FPageControl && FPageControl->Painter() && FPageControl->Painter()->IsNativePainting() &&
      HandleAllocated()) {
    win::HDC dc = win::GetWindowDC(Handle());
    win::RECT window;
    win::GetWindowRect(Handle(), &window);
    int w = window.right - window.left, h = window.bottom - window.top, b = BorderWidth();
    // Only the border ring stays paintable. For a window of 100 by 80 and a border of 4, the area
    // from (4, 4) to (96, 76) is cut out.
    win::ExcludeClipRect(dc, b, b, w - b, h - b);
    FPageControl->Painter()->PaintPageBackgroundForChild(dc, this);
    win::ReleaseDC(Handle(), dc);
    Message.Result = 0;
    return;
  }
  TCustomControl::WMNCPaint(Message);
}

void TcxTabSheet::ColorChanged() {
  if (FTab) FPageControl->Tabs()->Changed(FTab->VisibleIndex(), tpcLayout);
  // Plain invalidation covers the client area only; RDW_FRAME is needed to have the border painted
  // again through WMNCPaint.
  if (BorderWidth() > 0 && HandleAllocated())
    win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
  Invalidate();
}

void TcxTabSheet::CMColorChanged(TMessage& Message) {
  TCustomControl::CMColorChanged(Message);
  ColorChanged();
}

void TcxTabSheet::CMParentColorChanged(TMessage& Message) {
  TCustomControl::CMParentColorChanged(Message);
  ColorChanged();
}

void TcxTabSheet::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  UpdateTab();
}

void TcxTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  UpdateTab();
}

// ---- TcxPageControl -------------------------------------------------------------------------------

TcxPageControl::TcxPageControl(TComponent* AOwner) : TcxCustomTabControl(AOwner) {}

TcxPageControl::~TcxPageControl() {
  IncludeState(csDestroying);
  // The pages belong to their owner: they only leave.
  for (TcxTabSheet* page : FPages) {
    // A sheet that outlives this control, or is destroyed later as one of its owned components,
    // must not call RemovePage on it. Clearing the back pointer makes its destructor skip that.
    page->FPageControl = nullptr;
    page->FTab = nullptr;
  }
  FPages.clear();
  FActivePage = nullptr;
}

void TcxPageControl::DeclareProperties(TPropTable& t) {
  using T = TcxCustomTabControl;
  t.Add("ActivePage", &TcxPageControl::ActivePage, &TcxPageControl::SetActivePage);
  t.Add("Align", &TControl::Align, &TControl::SetAlign).SetDefault(alNone);
  t.Add("Anchors", &TControl::Anchors, &TControl::SetAnchors).SetDefault(TAnchors{akLeft, akTop});
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).SetDefault(bdLeftToRight);
  t.Add("Color", &TControl::Color, &TControl::SetColor).Idents(ColorToIdent, IdentToColor);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  stdctrls_detail::PublishDockSite(t);
  stdctrls_detail::PublishDragAndDock(t);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("Focusable", &T::Focusable, &T::SetFocusable).SetDefault(true);
  t.Add("Font", &TControl::Font, &TControl::SetFont);
  t.Add("HideTabs", &T::HideTabs, &T::SetHideTabs).SetDefault(false);
  t.Add("HotTrack", &T::HotTrack, &T::SetHotTrack).SetDefault(false);
  t.Add("ImageBorder", &T::ImageBorder, &T::SetImageBorder).SetDefault(0);
  t.Add("Images", &T::Images, &T::SetImages);
  t.Add("LookAndFeel", &TcxControl::LookAndFeel, &TcxControl::SetLookAndFeel);
  t.Add("MaxRotatedTabWidth", &T::MaxRotatedTabWidth, &T::SetMaxRotatedTabWidth).SetDefault(0);
  t.Add("MultiLine", &T::MultiLine, &T::SetMultiLine).SetDefault(false);
  t.Add("NavigatorPosition", &T::NavigatorPosition, &T::SetNavigatorPosition).SetDefault(npRightTop);
  t.Add("Options", &T::Options, &T::SetOptions).SetDefault(cxPCDefaultOptions);
  t.Add("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).SetDefault(false);
  t.Add("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).SetDefault(true);
  t.Add("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).SetDefault(true);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(true);
  t.Add("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).SetDefault(true);
  t.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Add("RaggedRight", &T::RaggedRight, &T::SetRaggedRight).SetDefault(false);
  t.Add("Rotate", &T::Rotate, &T::SetRotate).SetDefault(false);
  t.Add("ScrollOpposite", &T::ScrollOpposite, &T::SetScrollOpposite).SetDefault(false);
  t.Add("ShowFrame", &T::ShowFrame, &T::SetShowFrame).SetDefault(false);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  t.Add("Style", &T::Style, &T::SetStyle).SetDefault(0);
  t.Add("TabHeight", &T::TabHeight, &T::SetTabHeight).SetDefault(0);
  t.Add("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  t.Add("TabPosition", &T::TabPosition, &T::SetTabPosition).SetDefault(tpTop);
  t.Add("TabSlants", &T::TabSlants, &T::SetTabSlants);
  t.Add("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).SetDefault(true);
  t.Add("TabWidth", &T::TabWidth, &T::SetTabWidth).SetDefault(0);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(true);
  t.Add("OnCanClose", &T::OnCanClose);
  t.Add("OnChange", &T::OnChange);
  t.Add("OnDrawTab", &T::OnDrawTab);
  t.Add("OnDrawTabEx", &T::OnDrawTabEx);
  t.Add("OnEnter", &TWinControl::OnEnter);
  t.Add("OnExit", &TWinControl::OnExit);
  t.Add("OnGetImageIndex", &T::OnGetImageIndex);
  t.Add("OnMouseDown", &TControl::OnMouseDown);
  t.Add("OnMouseEnter", &TControl::OnMouseEnter);
  t.Add("OnMouseLeave", &TControl::OnMouseLeave);
  t.Add("OnMouseMove", &TControl::OnMouseMove);
  t.Add("OnMouseUp", &TControl::OnMouseUp);
  t.Add("OnPageChanging", &TcxPageControl::OnPageChanging);
  t.Add("OnResize", &TControl::OnResize);
}

// ---- pages in and out -------------------------------------------------------------------------------

void TcxPageControl::InsertPage(TcxTabSheet* Page) {
  if (CanGetWindowHandle(this)) HandleNeeded();
  // While this is set, ImagesChanged leaves the sheets' images alone, since the list already holds
  // a sheet whose tab is not known yet.
  FPageInserting = true;
  try {
    FPages.push_back(Page);
    Page->FPageControl = this;
    // The base method is named on purpose: the sheet's own SetParent would see that FPageControl
    // is already this control and do nothing, leaving the sheet without a parent.
    Page->TCustomControl::SetParent(this);
    Tabs()->Add(Page->Caption());
  } catch (...) {
    FPageInserting = false;
    throw;
  }
  FPageInserting = false;
  // Sheet and tab were both appended, so the last tab is the one that belongs to this sheet.
  // UpdateTab needs FTab and therefore comes after it.
  Page->FTab = Tabs()->Tab(Tabs()->Count() - 1);
  Page->UpdateTab();
}

void TcxPageControl::RemovePage(TcxTabSheet* Page) {
  bool visibleOnly = !IsDesigning();
  // The successor is sought while the sheet is still in the list, first after it, then before it.
  // From A, B, C, removing B yields C and removing C yields B. At run time only enabled sheets
  // with a visible tab qualify; in the designer any sheet does.
  TcxTabSheet* next = FindNextPage(Page, true, visibleOnly, false);
  if (!next) next = FindNextPage(Page, false, visibleOnly, false);
  int index = Page->PageIndex();
  bool wasActive = FActivePage == Page;
  FPages.erase(FPages.begin() + index);
  Page->FTab = nullptr;
  if (!IsDestroying()) {
    // Deleting the tab and dropping the tab index are side effects of the removal, so they raise
    // no change events. The selection is set anew below.
    LockChangeEvents();
    try {
      Tabs()->Delete(index);
      ClearTabIndexSilently();
    } catch (...) {
      UnlockChangeEvents();
      throw;
    }
    UnlockChangeEvents();
  }
  if (wasActive) {
    // The leaving sheet is forgotten first, so SetActivePage does not treat it as the old page. If
    // OnPageChanging refuses the successor, no page is active.
    FActivePage = nullptr;
    SetActivePage(next == Page ? nullptr : next);
  } else if (FActivePage && !IsDestroying()) {
    // A page in the background went: the page shown stays, with its tab selected again.
    TcxTabSheet* active = FActivePage;
    FActivePage = nullptr;
    SetActivePage(active);
  }
  Page->FPageControl = nullptr;
  Page->TCustomControl::SetParent(nullptr);
}

void TcxPageControl::MovePage(TcxTabSheet* Page, int NewIndex) {
  int index = Page->PageIndex();
  if (index == NewIndex) return;
  // NewIndex counts in the list after the sheet has been taken out. Moving A from 0 to 2 in A, B,
  // C, D gives B, C, A, D. The tab is moved with the same two numbers to keep both orders equal.
  FPages.erase(FPages.begin() + index);
  FPages.insert(FPages.begin() + NewIndex, Page);
  Tabs()->Move(index, NewIndex);
  Page->UpdateTab();
  // The active sheet stays the same and only its index may shift, so the tab index is corrected
  // without events.
  LockChangeEvents();
  try {
    SetTabIndex(FActivePage && FActivePage->TabVisible() ? FActivePage->Tab()->Index() : -1);
  } catch (...) {
    UnlockChangeEvents();
    throw;
  }
  UnlockChangeEvents();
}

TcxTabSheet* TcxPageControl::FindNextPage(TcxTabSheet* CurPage, bool GoForward, bool CheckTabVisible, bool Wrap) {
  int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  int index, tries;
  // An unknown or null starting sheet makes all sheets candidates, beginning at the near end. With
  // a known one only the other count - 1 are tried, so the starting sheet itself is not returned.
  if (it == FPages.end()) {
    index = GoForward ? 0 : count - 1;
    tries = count;
  } else {
    index = static_cast<int>(it - FPages.begin());
    tries = count - 1;
    index += GoForward ? 1 : -1;
  }
  for (; tries > 0; --tries) {
    // With three sheets, going forward from index 2 gives index 3: Wrap turns it into 0 and then
    // tries 1, while without Wrap the search ends with null.
    if (index < 0 || index >= count) {
      if (!Wrap) return nullptr;
      index = GoForward ? 0 : count - 1;
    }
    TcxTabSheet* page = FPages[static_cast<std::size_t>(index)];
    // CheckTabVisible also demands that the sheet is enabled.
    if (!CheckTabVisible || (page->TabVisible() && page->Enabled())) return page;
    index += GoForward ? 1 : -1;
  }
  return nullptr;
}

void TcxPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TcxTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  if (page && page != FActivePage) SetActivePage(page);
}

void TcxPageControl::SelectPageByIndex(int Index) {
  // An index out of range deactivates the current page instead of throwing.
  SetActivePage(Index >= 0 && Index < PageCount() ? FPages[static_cast<std::size_t>(Index)] : nullptr);
}

// ---- changing the page --------------------------------------------------------------------------

bool TcxPageControl::CanChangePage(TcxTabSheet* NewPage) {
  bool allow = true;
  // While events are locked the change is allowed without asking the handler.
  if (!ChangeEventsLocked() && OnPageChanging) OnPageChanging(this, NewPage, allow);
  return allow;
}

void TcxPageControl::PageChanged() {
  if (!ChangeEventsLocked() && OnChange) OnChange(this);
}

void TcxPageControl::SetActivePage(TcxTabSheet* Value) {
  // FActivePageSetting stops the call that comes back through TabChanged when the tab index is set
  // below.
  if (FActivePageSetting || IsDestroying() || (Value && Value->PageControl() != this)) return;
  if (Value != FActivePage) {
    if (!CanChangePage(Value)) return;
    TCustomForm* form = ::GetParentForm(this);
    TcxTabSheet* old = FActivePage;
    bool focusWasOnOld = false;
    if (form && old && form->ActiveControl() && old->ContainsControl(form->ActiveControl())) {
      focusWasOnOld = true;
      // Focus is first pulled from the inner control to the old sheet itself, which gives that
      // control the chance to hold on to it. If focus does not arrive there, the page change is
      // given up and the old tab is selected again, as the tab index may already have moved.
      form->SetActiveControl(old);
      if (form->ActiveControl() != old) {
        SetTabIndex(old->Tab() ? old->Tab()->Index() : -1);
        return;
      }
    }
    TWinControl* focusTo = nullptr;
    if (Value && focusWasOnOld) {
      bool parentCanFocus = Parent() && Parent()->CanFocus();
      // The new sheet gets the focus only if it and everything around it can take it; otherwise
      // the page control keeps it, so that focus does not stay on a hidden sheet.
      focusTo = Value->Enabled() && Visible() && Enabled() && parentCanFocus ? static_cast<TWinControl*>(Value)
                                                                             : static_cast<TWinControl*>(this);
    }
    if (old) old->SetVisible(false);
    if (Value) {
      Value->BringToFront();
      Value->SetVisible(true);
      Value->Invalidate();
    }
    if (form && focusTo) form->SetActiveControl(focusTo);
    // Set before PageChanged, so an OnChange handler already sees the new page.
    FActivePage = Value;
    PageChanged();
    // If focus reached the sheet, it moves on to the first control inside that accepts it by tab
    // key.
    if (form && Value && form->ActiveControl() == Value) Value->SelectNext(nullptr, true, true);
    if (!ComponentState().Contains(csLoading) && HandleAllocated()) Update();
  }
  // Also reached when the page was active already, which brings the tab index back in line. The
  // comparison is made again because an OnChange handler may have activated another page, whose
  // own call has then set the index.
  if (Value == FActivePage) {
    LockChangeEvents();
    FActivePageSetting = true;
    try {
      SetTabIndex(Value && Value->TabVisible() && Value->Tab() ? Value->Tab()->Index() : -1);
    } catch (...) {
      FActivePageSetting = false;
      UnlockChangeEvents();
      throw;
    }
    FActivePageSetting = false;
    UnlockChangeEvents();
  }
}

bool TcxPageControl::CanChangeTab(int NewTabIndex) {
  if (!TcxCustomTabControl::CanChangeTab(NewTabIndex)) return false;
  // The sheet's OnPageChanging is asked before the tab index changes. An index of -1, or one
  // without a sheet yet, needs no permission.
  return NewTabIndex == -1 || NewTabIndex >= PageCount() || CanChangePage(FPages[static_cast<std::size_t>(NewTabIndex)]);
}

void TcxPageControl::SyncActivePage() {
  int index = TabIndex();
  SetActivePage(index >= 0 && index < PageCount() ? FPages[static_cast<std::size_t>(index)] : nullptr);
}

void TcxPageControl::TabChanged() {
  // CanChangeTab has already put the question to OnPageChanging, so the sheet is switched
  // silently. The inherited call follows outside the lock, when FActivePage is up to date.
  LockChangeEvents();
  try {
    SyncActivePage();
  } catch (...) {
    UnlockChangeEvents();
    throw;
  }
  UnlockChangeEvents();
  TcxCustomTabControl::TabChanged();
}

void TcxPageControl::Relayout() {
  TcxCustomTabControl::Relayout();
  if (FActivePage && !IsDestroying()) FActivePage->Invalidate();
}

void TcxPageControl::CloseSelectedTab() {
  // The destructor calls RemovePage, which also activates a neighbour; no further step is needed
  // here.
  if (FActivePage) delete FActivePage;
}

TControl* TcxPageControl::TabPage(int TabIndex) {
  return TabIndex >= 0 && TabIndex < PageCount() ? FPages[static_cast<std::size_t>(TabIndex)] : nullptr;
}

void TcxPageControl::ImagesChanged() {
  if (!FPageInserting && !IsDestroying())
    for (TcxTabSheet* page : FPages)
      if (page->Tab()) page->Tab()->SetImageIndex(page->ImageIndex());
  TcxCustomTabControl::ImagesChanged();
}

void TcxPageControl::Loaded() {
  // Nothing fires while the form loads: the pages' tabs may move the selection.
  LockChangeEvents();
  try {
    TcxCustomTabControl::Loaded();
    // UpdateTab did nothing during loading, so the tabs receive their sheets' state now, before
    // the selection is settled.
    for (TcxTabSheet* page : FPages) page->UpdateTab();
    if (FActivePage) {
      TcxTabSheet* active = FActivePage;
      // With the field cleared, SetActivePage goes through the full switch and shows the sheet,
      // instead of only setting the tab index.
      FActivePage = nullptr;
      SetActivePage(active);
    }
  } catch (...) {
    UnlockChangeEvents();
    throw;
  }
  UnlockChangeEvents();
  // A disabled sheet does not stay active at run time. This comes after unlocking, so the handlers
  // hear of it.
  if (!IsDesigning() && FActivePage && !FActivePage->Enabled()) SetActivePage(nullptr);
}

// Sheets go first and in tab order, whatever their order among the child controls; of the other
// children only those owned by Root follow.
void TcxPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxTabSheet* page : FPages) Proc(page);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    if (!dynamic_cast<TcxTabSheet*>(control) && control->Owner() == Root) Proc(control);
  }
}

void TcxPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* page = dynamic_cast<TcxTabSheet*>(Child); page && page->PageControl() == this && Order < PageCount())
    page->SetPageIndex(Order);
}

void TcxPageControl::AlignControls(TControl* AControl, win::RECT& Rect) {
  TcxCustomTabControl::AlignControls(AControl, Rect);
  if (FActivePage && FActivePage->HandleAllocated() && FActivePage->BorderWidth() > 0 && Painter() &&
      Painter()->IsNativePainting())
    win::RedrawWindow(FActivePage->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

void TcxPageControl::ControlChanged(bool Inserting, TControl* Control) {
  // In the designer, a control dropped beside the sheets is handed to this control's parent and
  // keeps its place on the screen. If the client area starts at (50, 40) in the parent, a control
  // at (10, 10) ends up at (60, 50). The position is converted before SetParent changes what it
  // refers to.
  if (!Inserting || !IsDesigning() || dynamic_cast<TcxTabSheet*>(Control) || !Parent()) return;
  win::POINT p = ClientToScreen(win::POINT{Control->Left(), Control->Top()});
  p = Parent()->ScreenToClient(p);
  Control->SetParent(Parent());
  Control->SetBounds(p.x, p.y, Control->Width(), Control->Height());
}

// ---- docking --------------------------------------------------------------------------------------

TcxTabSheet* TcxPageControl::PageOfClient(TControl* Client) {
  for (TcxTabSheet* page : FPages)
    if (Client && Client->Parent() == page) return page;
  return nullptr;
}

int TcxPageControl::AcceptDockClient(TControl* Client) {
  if (!Client) return -1;
  // A control that already has a sheet gets no second one; its sheet moves to the end.
  if (TcxTabSheet* page = PageOfClient(Client)) {
    page->SetPageIndex(PageCount() - 1);
    return page->PageIndex();
  }
  auto* page = new TcxTabSheet(this);
  try {
    if (auto* form = dynamic_cast<TCustomForm*>(Client)) page->SetCaption(form->Caption());
    page->SetPageControl(this);
    // The sheet joins the page control before the client moves in. A hidden client gets a hidden
    // tab and is not activated here.
    Client->SetParent(page);
    Client->SetAlign(alClient);
    page->SetTabVisible(Client->Visible());
    if (Client->Visible()) SetActivePage(page);
  } catch (...) {
    // Deleting the sheet also takes it out of the list through its destructor; -1 reports that
    // nothing was docked.
    delete page;
    return -1;
  }
  return page->PageIndex();
}

bool TcxPageControl::ReleaseDockClient(TWinControl*, TControl* Client) {
  // The sheet is remembered while the client is still its child. Once the client has gone
  // PageOfClient could not find it, and DockClientLeft needs it to delete the empty sheet.
  FUndockingPage = PageOfClient(Client);
  if (Client) Client->SetAlign(alNone);
  return true;
}

void TcxPageControl::DockClientLeft(TControl*) {
  TcxTabSheet* page = FUndockingPage;
  if (!page) return;
  // Cleared before anything else runs, so a second call finds nothing to delete.
  FUndockingPage = nullptr;
  // Another selectable sheet is activated while this one still exists. If there is none,
  // RemovePage settles the active page during the deletion.
  if (page == FActivePage) SelectNextPage(true, true);
  delete page;
}

void TcxPageControl::DockClientCaptionChanged(TControl* Client) {
  TcxTabSheet* page = PageOfClient(Client);
  if (!page) return;
  String caption = Client->Caption();
  std::size_t lineBreak = caption.find_first_of("\r\n");
  // A tab shows one line, so "Report\r\nDraft" becomes "Report".
  page->SetCaption(lineBreak == String::npos ? caption : caption.substr(0, lineBreak));
}

void TcxPageControl::DockClientVisibilityChanged(TControl* Client) {
  if (TcxTabSheet* page = PageOfClient(Client)) page->SetTabVisible(Client->Visible());
}

namespace {
// Initialising this constant registers both classes at program start, without a call from
// elsewhere.
const bool kPageControlRegistered = [] {
  RegisterClassesOf<TcxPageControl, TcxTabSheet>();
  return true;
}();
}  // namespace
