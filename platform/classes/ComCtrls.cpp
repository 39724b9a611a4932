/*
 * Implements a paged control with tabs, a tree view and a tool bar, which paint themselves through
 * a canvas and GDI calls. Sheets and buttons join their container when their parent is set, and
 * the container then lays them out again in AlignControls. Tree nodes live in a TTreeNodes object,
 * which tells the view before a node is freed and repaints it after a change unless an update is
 * open. User input goes through methods that ask the OnChanging, OnExpanding or OnCollapsing
 * handler first and report afterwards. Painting and hit testing share the same measuring methods,
 * so a change of size or spacing belongs there.
 */
#include "platform/classes/ComCtrls.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Menus.h"
#include "platform/classes/Utf8.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Rects.h"

using namespace win;

namespace {

// The caption with its accelerator marks taken out, drawn with the mark's underline.
void DrawCaption(TCanvas* Canvas, const String& Text, RECT Rect, UINT Flags, bool Enabled) {
  HDC dc = Canvas->Handle();
  // The text is drawn by raw GDI calls on dc, so the canvas is first asked for a valid handle and
  // font.
  Canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  SetBkMode(dc, TRANSPARENT);
  // Disabled text is drawn twice: a highlight copy one pixel right and down, then the shadow
  // colour over it. Enabled text keeps the colour the caller has set on dc.
  if (!Enabled) {
    RECT shadow = Rect;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawText(dc, Text.c_str(), -1, &shadow, Flags);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  }
  DrawText(dc, Text.c_str(), -1, &Rect, Flags);
}

}  // namespace

// ---- TTabSheet -----------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csParentBackground};
  // A sheet starts hidden; TPageControl::SetActivePage shows it when its turn comes.
  FVisible = false;
  FAlign = alClient;
}

// Leaving the page control takes the sheet out of FPages, so no pointer to a freed sheet stays
// there. If the page control went first, it has already cleared FPageControl and this does
// nothing.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
  t.Add("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).SetDefault(-1);
  // Not stored, because the order of the sheets already follows from the order in which they are
  // inserted.
  t.Add("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
  t.Add("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).SetDefault(true);
}

void TTabSheet::SetParent(TWinControl* AParent) {
  TWinControl::SetParent(AParent);
  // A sheet belongs to the page control it stands on, however it got there (a form description
  // only names the parent).
  auto* pages = dynamic_cast<TPageControl*>(AParent);
  // The comparison keeps the two setters from calling each other in circles. A parent that is no
  // page control gives null here, which takes the sheet off its old one.
  if (pages != FPageControl) SetPageControl(pages);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (Value == FPageControl) return;
  // The old control drops the sheet while FPageControl still points to it; only then does the
  // pointer change.
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = Value;
  if (Value) {
    // The parent is set before InsertPage, which may activate the sheet at once and bring it to
    // the front. The base method is called directly, so the override above is not entered again.
    if (Parent() != Value) TWinControl::SetParent(Value);
    Value->InsertPage(this);
  }
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

// Counts only sheets with a visible tab, unlike PageIndex. With sheets A, B and C and the tab of B
// hidden, C has PageIndex 2 but TabIndex 1.
int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  auto tabs = FPageControl->VisibleTabs();
  return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  // Hides or shows just the tab. The active page is not changed, even when it is this one.
  FTabVisible = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

void TTabSheet::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

void TTabSheet::CMTextChanged(TMessage& Message) {
  TWinControl::CMTextChanged(Message);
  // A new caption changes the width of its tab and the place of the tabs after it.
  if (FPageControl) FPageControl->TabsChanged();
}

// ---- TPageControl --------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FParentColor = false;
  FColor = clBtnFace;
}

TPageControl::~TPageControl() {
  // The sheets are freed by their owner, maybe after this control: they must not reach back.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
}

void TPageControl::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  t.Add("Images", &TPageControl::Images, &TPageControl::SetImages);
  t.Add("OnChange", &TPageControl::OnChange);
  t.Add("OnChanging", &TPageControl::OnChanging);
}

// An index out of range gives null rather than raising; SetActivePageIndex relies on this.
TTabSheet* TPageControl::Pages(int Index) const {
  return Index >= 0 && Index < PageCount() ? FPages[static_cast<std::size_t>(Index)] : nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->SetVisible(false);
  // The first sheet becomes active by itself, but not while loading: then the stored ActivePage
  // decides, or Loaded when there is none.
  if (!FActivePage && !HasState(csLoading)) SetActivePage(Page);
  TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  // The successor is looked up before the erase, because the search starts from the position of
  // Page. Removing active B from A B C picks C, and removing active C wraps round to A.
  TTabSheet* next = Page == FActivePage ? FindNextPage(Page, true, true) : FActivePage;
  // The search ends at the page it started from, so a page with the only visible tab finds itself.
  if (next == Page) next = nullptr;
  std::erase(FPages, Page);
  if (Page == FActivePage) {
    // Cleared first, so that SetActivePage has no old page and does not touch the sheet being
    // removed, which may be in its destructor.
    FActivePage = nullptr;
    if (!HasState(csDestroying)) SetActivePage(next);
  }
  TabsChanged();
}

void TPageControl::MovePage(TTabSheet* Page, int NewIndex) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  // Clamped after the erase, when the count is one lower. With four pages a NewIndex of 9 becomes
  // 3, which puts the page last.
  NewIndex = std::clamp(NewIndex, 0, PageCount());
  FPages.insert(FPages.begin() + NewIndex, Page);
  TabsChanged();
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> tabs;
  for (TTabSheet* page : FPages)
    if (page->TabVisible()) tabs.push_back(page);
  return tabs;
}

void TPageControl::TabsChanged() {
  if (HasState(csDestroying)) return;
  // Tab height decides where the sheets begin, so a change to the tabs also places the sheets
  // again.
  Realign();
  Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  // A sheet of another page control is refused without a word; null is allowed and leaves no page
  // active.
  if (Value && Value->PageControl() != this) return;
  if (Value == FActivePage) return;
  TCustomForm* form = ::GetParentForm(this);
  // Must be worked out before the switch, while FActivePage is still the page that may hold the
  // focused control.
  bool hadFocus = form && FActivePage && form->ActiveControl() && FActivePage->ContainsControl(form->ActiveControl());
  TTabSheet* old = FActivePage;
  FActivePage = Value;
  if (Value) {
    // The new sheet is shown before the old one is hidden, so there is always one in place during
    // a change from page to page.
    Value->BringToFront();
    Value->SetVisible(true);
  }
  if (old) old->SetVisible(false);
  // The focus does not stay on a page nobody sees.
  if (hadFocus && CanFocus()) SetFocus();
  Realign();
  Invalidate();
}

// An index out of range becomes null and so leaves no page active.
void TPageControl::SetActivePageIndex(int Value) { SetActivePage(Pages(Value)); }

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  if (FPages.empty()) return nullptr;
  int count = PageCount();
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // An unknown or null CurPage starts just outside the list. With four pages, going forward starts
  // at 3 and looks at 0 first; going back starts at 0 and looks at 3 first.
  int start = it == FPages.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(it - FPages.begin());
  int i = start;
  // Takes count steps, so each page is looked at once and the starting page last. The result can
  // therefore be CurPage itself.
  for (int n = 0; n < count; ++n) {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* page = FPages[static_cast<std::size_t>(i)];
    if (!CheckTabVisible || page->TabVisible()) return page;
  }
  return nullptr;
}

// The way taken by mouse and keyboard: OnChanging may refuse, and OnChange follows the switch.
// Setting ActivePage directly runs neither handler.
bool TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (!Page || Page == FActivePage) return false;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(Page);
  if (OnChange) OnChange(this);
  return true;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  ChangeActivePage(FindNextPage(FActivePage, GoForward, CheckTabVisible));
}

void TPageControl::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  // The free notification tells this control when the image list is destroyed, so it has to move
  // along with the pointer.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  TabsChanged();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Drops the pointer as the image list goes away; measuring and painting would otherwise use a
  // freed object.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TPageControl::Loaded() {
  TCustomControl::Loaded();
  // Nothing was activated during loading, so the first sheet with a visible tab is taken when the
  // form description named none.
  if (!FActivePage) SetActivePage(FindNextPage(nullptr, true, true));
}

String TPageControl::TabCaption(TTabSheet* Page) const { return Page->Caption(); }

int TPageControl::TabHeight() const {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // The taller of text and image wins. A text height of 13 gives 19, and a 16 pixel image raises
  // that to 20.
  int h = c->TextHeight("Wg") + 6;
  if (FImages) h = std::max(h, FImages->Height() + 4);
  return h;
}

// Adds up the widths of the tabs before this one, starting at 2. If the first two tabs are 40 and
// 30 wide, tab 1 spans 42 to 72. The index counts visible tabs, and one out of range gives an
// empty rectangle.
RECT TPageControl::TabRect(int TabIndex) {
  auto tabs = VisibleTabs();
  if (TabIndex < 0 || TabIndex >= static_cast<int>(tabs.size())) return RECT{};
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  int h = TabHeight();
  int x = 2;
  // Needs no end condition, since TabIndex was checked against the number of tabs above.
  for (int i = 0;; ++i) {
    TTabSheet* page = tabs[static_cast<std::size_t>(i)];
    // Measured without the accelerator marks, which take no room when drawn; 12 pixels are left as
    // a margin.
    int w = c->TextWidth(StripHotkey(TabCaption(page))) + 12;
    if (FImages && page->ImageIndex() >= 0) w += FImages->Width() + 3;
    if (i == TabIndex) return RECT{x, 2, x + w, 2 + h};
    x += w;
  }
}

// The result is a position in VisibleTabs, not in FPages, and -1 when the point is on no tab.
int TPageControl::IndexOfTabAt(int X, int Y) {
  POINT p{X, Y};
  int count = static_cast<int>(VisibleTabs().size());
  for (int i = 0; i < count; ++i) {
    RECT r = TabRect(i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

RECT TPageControl::DisplayRect() {
  RECT r = ClientRect();
  // Must agree with the frame in Paint. With a tab height of 19 and a client area starting at 0,
  // the frame begins at 21 and the sheets at 25, after the margin of 4.
  if (!FPages.empty()) r.top += TabHeight() + 2;
  InflateRect(&r, -4, -4);
  return r;
}

void TPageControl::AlignControls(TControl* AControl, RECT& Rect) {
  RECT display = DisplayRect();
  // Sheets get the same bounds whether shown or not. Width and height stop at zero when the
  // control is too small for its tabs and margins.
  for (TTabSheet* page : FPages)
    page->SetBounds(display.left, display.top, std::max<LONG>(0, display.right - display.left),
                    std::max<LONG>(0, display.bottom - display.top));
  (void)AControl;
  Rect = display;
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  RECT client = ClientRect();
  c->Brush()->SetColor(Color());
  // Covers the whole client area, because WM_ERASEBKGND is answered without erasing.
  c->FillRect(client);
  RECT frame = client;
  if (!FPages.empty()) frame.top += TabHeight() + 2;
  DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);

  auto tabs = VisibleTabs();
  c->Font()->Assign(Font());
  int active = FActivePage ? FActivePage->TabIndex() : -1;
  // The active tab last, raised over its neighbours and open to its page.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
      // The first pass skips the active tab and the second draws nothing else. With no active tab,
      // active is -1 and the second pass draws nothing.
      if ((i == active) != (pass == 1)) continue;
      TTabSheet* page = tabs[static_cast<std::size_t>(i)];
      RECT r = TabRect(i);
      if (i == active) {
        // Grows the active tab by 2 to each side and upwards, and by 1 downwards. At a tab height
        // of 19 tabs end at 21, where the frame begins, so the extra pixel paints over the frame's
        // top line.
        InflateRect(&r, 2, 0);
        r.top -= 2;
        r.bottom += 1;
      }
      c->Brush()->SetColor(Color());
      c->FillRect(r);
      // No bottom edge, so that the tab runs into the page below it.
      DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
      RECT text = r;
      text.top += 1;
      if (FImages && page->ImageIndex() >= 0) {
        int y = r.top + (r.bottom - r.top - FImages->Height()) / 2;
        FImages->Draw(c, r.left + 6, y, page->ImageIndex(), page->Enabled());
        text.left += FImages->Width() + 3;
      }
      // Set for each tab, since DrawCaption leaves the shadow colour behind after disabled text
      // and sets none for enabled text.
      SetTextColor(dc, ColorToRGB(Font()->Color()));
      DrawCaption(c, TabCaption(page), text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | (KeyboardCueHidden(this, UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0),
                  Enabled());
      if (i == active && Focused() && !KeyboardCueHidden(this, UISF_HIDEFOCUS)) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        c->DrawFocusRect(focus);
      }
    }
  }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int index = IndexOfTabAt(X, Y);
  if (index < 0) return;
  auto tabs = VisibleTabs();
  // Clicking the tab that is already active changes nothing and runs no handler, but still brings
  // the focus here.
  ChangeActivePage(tabs[static_cast<std::size_t>(index)]);
  if (CanFocus() && !Focused()) SetFocus();
}

void TPageControl::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
    case VK_UP: SelectNextPage(false); break;
    case VK_RIGHT:
    case VK_DOWN: SelectNextPage(true); break;
    // A null page makes the search start outside the list, so Home finds the first visible tab and
    // End the last.
    case VK_HOME: ChangeActivePage(FindNextPage(nullptr, true, true)); break;
    case VK_END: ChangeActivePage(FindNextPage(nullptr, false, true)); break;
    default: return;
  }
  // Marks the key as handled. Other keys have returned above and keep their value.
  Key = 0;
}

void TPageControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Without this answer dialog navigation would take the arrow keys before KeyDown sees them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      // The focus rectangle on the active tab depends on the focus, so both gaining and losing it
      // need a repaint.
      Invalidate();
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: TCustomControl::WndProc(Message);
  }
}

void TPageControl::CMDialogKey(TMessage& Message) {
  // Ctrl+Tab turns the pages wherever the focus is inside the control.
  HWND focus = GetFocus();
  if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && HandleAllocated() &&
      (focus == Handle() || IsChild(Handle(), focus))) {
    // GetKeyState is negative while a key is held, so with Shift down the argument is false and
    // the pages turn backwards.
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogKey(Message);
}

void TPageControl::CMDialogChar(TMessage& Message) {
  for (TTabSheet* page : VisibleTabs()) {
    // Only visible tabs are tried, and the first whose accelerator matches wins. The message then
    // counts as handled even if OnChanging refuses the page.
    if (IsAccel(static_cast<unsigned>(Message.WParam), page->Caption()) && Enabled() && Showing()) {
      ChangeActivePage(page);
      if (CanFocus()) SetFocus();
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::CMDialogChar(Message);
}

// ---- TTreeNode -----------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner, TTreeNode* AParent) : FOwner(AOwner), FParent(AParent) {}

TTreeNode::~TTreeNode() {
  // Frees the whole branch by recursion without going through TTreeNodes::Delete. The view is told
  // about the top node alone, and NodeDeleting accounts for those below it.
  for (TTreeNode* child : FChildren) delete child;
}

// Null once the view is being destroyed, because its destructor clears the owner of the node list;
// callers check for that.
TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

int TTreeNode::Level() const {
  int level = 0;
  // A root has level 0, its children level 1.
  for (TTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

TTreeNode* TTreeNode::Item(int Index) const {
  return Index >= 0 && Index < Count() ? FChildren[static_cast<std::size_t>(Index)] : nullptr;
}

int TTreeNode::Index() const {
  // A root's siblings are the other roots, so the same search works for a null parent. It is
  // linear in their number.
  auto& siblings = FOwner->Siblings(FParent);
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  // Counts the steps back to the first node in depth-first order. For root A with children B and
  // C, followed by root D, D has index 3. TTreeNodes::Item is the reverse.
  for (const TTreeNode* n = GetPrev(); n; n = n->GetPrev()) ++index;
  return index;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  auto& siblings = FOwner->Siblings(FParent);
  auto i = static_cast<std::size_t>(Index()) + 1;
  return i < siblings.size() ? siblings[i] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  int i = Index();
  return i > 0 ? FOwner->Siblings(FParent)[static_cast<std::size_t>(i - 1)] : nullptr;
}

// Steps through the tree depth first: the first child if there is one, otherwise the next sibling
// of this node or of the nearest ancestor that has one. After the last node it gives null.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

// The exact reverse of GetNext: the last, deepest descendant of the previous sibling or, without
// such a sibling, the parent.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return FParent;
  while (!prev->FChildren.empty()) prev = prev->FChildren.back();
  return prev;
}

// Like GetNext, but does not go down into a collapsed node. Starting from a shown node, this
// yields the rows from top to bottom as they are painted.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (FExpanded && !FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return FParent;
  while (prev->FExpanded && !prev->FChildren.empty()) prev = prev->FChildren.back();
  return prev;
}

// Asks only whether the ancestors are expanded; a node scrolled out of view still counts as
// visible.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

void TTreeNode::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  FOwner->Changed();
}

void TTreeNode::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  FOwner->Changed();
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  TCustomTreeView* view = TreeView();
  // With a view, ChangeExpanded sets the flag itself once its handler has agreed. Without one
  // there is nobody to ask, and the flag is set here.
  if (view && !view->ChangeExpanded(this, Value)) return;
  if (!view) FExpanded = Value;
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  // The children are expanded even when a handler has refused this node.
  if (Recurse)
    for (TTreeNode* child : FChildren) child->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  SetExpanded(false);
  if (Recurse)
    for (TTreeNode* child : FChildren) child->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView() && TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  if (TCustomTreeView* view = TreeView()) {
    if (Value)
      view->SetSelected(this);
    else if (view->Selected() == this)
      view->SetSelected(nullptr);
  }
}

void TTreeNode::MakeVisible() {
  // Opens the ancestors, not the node itself. If a handler refuses one of them, the node has no
  // row and ScrollIntoView does nothing.
  for (TTreeNode* p = FParent; p; p = p->FParent) p->SetExpanded(true);
  if (TCustomTreeView* view = TreeView()) view->ScrollIntoView(this);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

// Deletes through the node list, so the view can drop pointers into each branch. Each call also
// takes the child out of FChildren, which ends the loop.
void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back());
}

// ---- TTreeNodes ----------------------------------------------------------------------------------

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* root : FRoots) delete root;
}

int TTreeNodes::Count() const {
  int count = 0;
  // Walks the whole tree on each call, so it is better not used as a loop condition.
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) ++count;
  return count;
}

// Finds a node by its depth-first index by walking from the first node. An index below zero or
// past the end gives null.
TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index < 0) return nullptr;
  TTreeNode* n = GetFirstNode();
  for (; n && Index > 0; --Index) n = n->GetNext();
  return n;
}

TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, std::size_t Position, const String& S, void* Ptr) {
  auto* node = new TTreeNode(this, Parent);
  node->FText = S;
  node->FData = Ptr;
  auto& siblings = Siblings(Parent);
  // A position past the end is cut back to an append.
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(Position, siblings.size())), node);
  Changed();
  return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

// Appends at the end of the level Sibling is on, not right behind it. A null Sibling adds a root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->Parent() : nullptr;
  return InsertAt(parent, Siblings(parent).size(), S, Ptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertAt(Parent, Siblings(Parent).size(), S, Ptr);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return InsertAt(nullptr, FRoots.size(), S, nullptr);
  // Takes the place of Sibling, which moves one further; without a Sibling the node becomes the
  // last root.
  return InsertAt(Sibling->Parent(), static_cast<std::size_t>(Sibling->Index()), S, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  // The order matters: the view compares parent links, so it is told while the node is still whole
  // and linked. Then the node leaves its list, and only after that is it freed.
  if (FOwner) FOwner->NodeDeleting(Node);
  std::erase(Siblings(Node->Parent()), Node);
  delete Node;
  Changed();
}

void TTreeNodes::Clear() {
  // The open update turns the many deletions into one repaint at the end.
  BeginUpdate();
  while (!FRoots.empty()) Delete(FRoots.back());
  EndUpdate();
}

void TTreeNodes::EndUpdate() {
  // Repaints when the outermost update closes: 2 to 1 does nothing, 1 to 0 calls Changed. A call
  // without an open update is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TTreeNodes::Changed() {
  // A view that is gone or being destroyed is left alone.
  if (FUpdateCount == 0 && FOwner && !FOwner->HasState(csDestroying)) FOwner->Invalidate();
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TTreeNodes*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  for (TTreeNode* n = other->GetFirstNode(); n; n = n->GetNext()) {
    // Both trees are walked in the same order, so the parent's index in the source is also its
    // index in the copy. For A, A1, B, B1 the parent of B1 has index 2, and the copy already holds
    // B there.
    TTreeNode* parent = n->Parent() ? Item(n->Parent()->AbsoluteIndex()) : nullptr;
    // The data pointer is copied as it is, so both trees then refer to the same data.
    TTreeNode* copy = AddChildObject(parent, n->Text(), n->Data());
    copy->FImageIndex = n->FImageIndex;
    copy->FSelectedIndex = n->FSelectedIndex;
  }
  EndUpdate();
}

TPersistent* TTreeNodes::GetOwner() { return FOwner; }

void TTreeNodes::DefineProperties(TFiler* Filer) {
  // The nodes are no published property, so they are streamed by hand; a tree without roots writes
  // nothing.
  Filer->DefineProperty(
      "Nodes", [this](TReader* r) { ReadNodes(r); }, [this](TWriter* w) { WriteNodes(w); }, !FRoots.empty());
}

// Each node as its level and its text, in depth-first order.
void TTreeNodes::ReadNodes(TReader* Reader) {
  BeginUpdate();
  Clear();
  Reader->ReadListBegin();
  TTreeNode* last = nullptr;
  while (!Reader->EndOfList()) {
    int level = Reader->ReadInteger();
    String text = Reader->ReadString();
    // Climbs from the last node to the first ancestor above the new level. For the levels 0, 1, 2,
    // 1 the last entry climbs past levels 2 and 1 and lands under the node of level 0.
    TTreeNode* parent = last;
    // A level deeper than one below the last node hangs under the last node all the same.
    while (parent && parent->Level() >= level) parent = parent->Parent();
    last = AddChild(parent, text);
  }
  Reader->ReadListEnd();
  EndUpdate();
}

void TTreeNodes::WriteNodes(TWriter* Writer) {
  Writer->WriteListBegin();
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) {
    // Levels and texts are written, but not image indexes or data pointers. ReadNodes expects the
    // two values in this order.
    Writer->WriteInteger(n->Level());
    Writer->WriteString(n->Text());
  }
  Writer->WriteListEnd();
}

// ---- TCustomTreeView -----------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 121;
  FHeight = 97;
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
}

TCustomTreeView::~TCustomTreeView() {
  FSelected = nullptr;
  FTopItem = nullptr;
  // The node list is destroyed after this body, as a member. Cutting its owner here keeps it from
  // calling back into a view that is half gone.
  FItems->FOwner = nullptr;
}

void TCustomTreeView::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).SetDefault(true);
  t.Add("Images", &TCustomTreeView::Images, &TCustomTreeView::SetImages);
  t.Add("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent).SetDefault(19);
  t.Add("Items", &TCustomTreeView::Items, &TCustomTreeView::SetItems);
  t.Add("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).SetDefault(false);
  t.Add("RowSelect", &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect).SetDefault(false);
  t.Add("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).SetDefault(true);
  t.Add("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).SetDefault(true);
  t.Add("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).SetDefault(true);
  t.Add("OnChange", &TCustomTreeView::OnChange);
  t.Add("OnChanging", &TCustomTreeView::OnChanging);
  t.Add("OnCollapsed", &TCustomTreeView::OnCollapsed);
  t.Add("OnCollapsing", &TCustomTreeView::OnCollapsing);
  t.Add("OnExpanded", &TCustomTreeView::OnExpanded);
  t.Add("OnExpanding", &TCustomTreeView::OnExpanding);
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// These settings affect only how the tree is painted, so each setter repaints when the value
// really changes.
#define VW_TREE_SETTER(Name, Type)                    \
  void TCustomTreeView::Set##Name(Type Value) {       \
    if (Value == F##Name) return;                     \
    F##Name = Value;                                  \
    Invalidate();                                     \
  }
VW_TREE_SETTER(ShowButtons, bool)
VW_TREE_SETTER(ShowLines, bool)
VW_TREE_SETTER(ShowRoot, bool)
VW_TREE_SETTER(HideSelection, bool)
VW_TREE_SETTER(RowSelect, bool)
#undef VW_TREE_SETTER

void TCustomTreeView::SetIndent(int Value) {
  // A negative indent counts as 0.
  Value = std::max(Value, 0);
  if (Value == FIndent) return;
  FIndent = Value;
  Invalidate();
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Forgets an image list that is being destroyed, so that RowHeight and Paint no longer use it.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

// Painting, hit testing and scrolling all take the row height from here and so stay in step. A
// text height of 13 gives 16, and a 16 pixel image raises it to 17.
int TCustomTreeView::RowHeight() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  int h = c->TextHeight("Wg") + 3;
  if (FImages) h = std::max(h, FImages->Height() + 1);
  return h;
}

// Counts whole rows only, but at least one: a client height of 97 with rows of 16 gives 6.
int TCustomTreeView::VisibleRowCount() { return std::max(1, static_cast<int>(ClientRect().bottom) / RowHeight()); }

// Rows are counted from the first node of the tree, not from the top item. A node under a
// collapsed ancestor has no row and gives -1.
int TCustomTreeView::RowOf(TTreeNode* Node) const {
  if (!Node || !Node->IsVisible()) return -1;
  int row = 0;
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextVisible(), ++row)
    if (n == Node) return row;
  return -1;
}

int TCustomTreeView::NodeLeft(TTreeNode* Node) const {
  // Each level takes one indent, and the root level takes one too when ShowRoot is on. At an
  // indent of 19 a node of level 1 then starts at 2 + 2 * 19 = 40.
  int columns = Node->Level() + (FShowRoot ? 1 : 0);
  return 2 + columns * FIndent;
}

RECT TCustomTreeView::NodeRect(TTreeNode* Node, bool TextOnly) {
  int row = RowOf(Node);
  int top = RowOf(FTopItem ? FTopItem : FItems->GetFirstNode());
  // A node that is hidden or above the top item gives an empty rectangle. One below the bottom
  // edge still gets its place.
  if (row < 0 || top < 0 || row < top) return RECT{};
  int h = RowHeight();
  // With the top item at row 2 and a height of 16, row 5 spans 48 to 64.
  RECT r{0, (row - top) * h, ClientRect().right, (row - top + 1) * h};
  if (!TextOnly) return r;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  r.left = NodeLeft(Node) + (FImages && Node->ImageIndex() >= 0 ? FImages->Width() + 2 : 0);
  r.right = r.left + c->TextWidth(Node->Text()) + 4;
  return r;
}

// Goes down from the top item by whole rows: Y = 40 with rows of 16 is two steps. X matters only
// when negative, so a hit beside the text counts, while one below the last row gives null.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  if (X < 0 || Y < 0) return nullptr;
  int row = Y / RowHeight();
  TTreeNode* n = FTopItem ? FTopItem : FItems->GetFirstNode();
  for (; n && row > 0; --row) n = n->GetNextVisible();
  return n;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  // A node without a row cannot be on top; null is accepted and means the first node.
  if (Value == FTopItem || (Value && !Value->IsVisible())) return;
  FTopItem = Value;
  Invalidate();
}

void TCustomTreeView::ScrollIntoView(TTreeNode* Node) {
  int row = RowOf(Node);
  if (row < 0) return;
  TTreeNode* first = FItems->GetFirstNode();
  int top = FTopItem ? RowOf(FTopItem) : 0;
  // The top item itself may have no row; scrolling then counts from the first one.
  if (top < 0) top = 0;
  int rows = VisibleRowCount();
  // Scrolls no further than needed. With 6 rows and the top at 2, rows 2 to 7 show; asking for row
  // 9 moves the top to 9 - 6 + 1 = 4, so it becomes the last whole row.
  if (row < top) top = row;
  else if (row >= top + rows) top = row - rows + 1;
  TTreeNode* n = first;
  for (int i = 0; n && i < top; ++i) n = n->GetNextVisible();
  SetTopItem(n);
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value == FSelected) return;
  bool allow = true;
  // Runs before anything changes and may refuse. Value is null when the selection is being
  // cleared.
  if (OnChanging) OnChanging(this, Value, allow);
  if (!allow) return;
  FSelected = Value;
  // Opens the ancestors and scrolls, so a handler of OnChange finds the node already in place.
  if (Value) Value->MakeVisible();
  Invalidate();
  if (OnChange) OnChange(this, Value);
}

// Changes the flag for SetExpanded: the handler asked first can refuse, and the one run last sees
// the finished state. False means that nothing changed.
bool TCustomTreeView::ChangeExpanded(TTreeNode* Node, bool Value) {
  bool allow = true;
  if (Value ? static_cast<bool>(OnExpanding) : static_cast<bool>(OnCollapsing))
    (Value ? OnExpanding : OnCollapsing)(this, Node, allow);
  if (!allow) return false;
  // Set before the selection moves. SetSelected opens only the ancestors of Node, so Node itself
  // stays collapsed.
  Node->FExpanded = Value;
  if (!Value) {
    // A selection hidden by the collapse moves up to the node that folded it away.
    for (TTreeNode* n = FSelected ? FSelected->Parent() : nullptr; n; n = n->Parent())
      if (n == Node) {
        SetSelected(Node);
        break;
      }
    // Painting must not start at a node that is folded away; without a top item it starts at the
    // first node.
    if (FTopItem && !FTopItem->IsVisible()) FTopItem = nullptr;
  }
  Invalidate();
  auto& done = Value ? OnExpanded : OnCollapsed;
  if (done) done(this, Node);
  return true;
}

void TCustomTreeView::NodeDeleting(TTreeNode* Node) {
  // True when n is Node or lies anywhere below it, since the whole branch is about to be freed.
  auto within = [Node](TTreeNode* n) {
    for (; n; n = n->Parent())
      if (n == Node) return true;
    return false;
  };
  if (within(FTopItem)) FTopItem = nullptr;
  if (within(FSelected)) {
    // Cleared directly, because a node that is going away leaves OnChanging nothing to refuse.
    // OnChange still hears of it, unless the view is being destroyed.
    FSelected = nullptr;
    if (!HasState(csDestroying) && OnChange) OnChange(this, nullptr);
  }
}

void TCustomTreeView::FullExpand() {
  FItems->BeginUpdate();
  // Visits the roots; each then expands its own branch.
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
  FItems->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  FItems->BeginUpdate();
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
  FItems->EndUpdate();
}

void TCustomTreeView::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  RECT client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->Font()->Assign(Font());
  int h = RowHeight();
  bool focused = Focused();
  int y = 0;
  auto dots = [&](int x1, int y1, int x2, int y2) {
    COLORREF grey = ColorToRGB(clGray);
    // Steps by two pixels from the start point, ends included. The same helper draws flat and
    // upright lines by giving both ends the same y or x.
    for (int x = x1; x <= x2; x += 2)
      for (int yy = y1; yy <= y2; yy += 2) SetPixel(dc, x, yy, grey);
  };
  // Starts at the top item and goes on while a row begins inside the client area, so a row cut off
  // at the bottom is still painted.
  for (TTreeNode* n = FTopItem ? FTopItem : FItems->GetFirstNode(); n && y < client.bottom;
       n = n->GetNextVisible(), y += h) {
    int left = NodeLeft(n);
    int mid = y + h / 2;
    // A root has a column for lines and button only when ShowRoot is on.
    bool hasColumn = n->Parent() || FShowRoot;
    // The middle of the node's own column: with left at 40 and an indent of 19 it is 40 - 19 + 9 =
    // 30.
    int cx = left - FIndent + FIndent / 2;
    if (FShowLines && hasColumn) {
      // The node's own elbow, then the lines of the ancestors that have siblings below.
      dots(cx, mid, left - 2, mid);
      // Starts at the middle of the row for the very first root, which has nothing above it, and
      // ends there for a last sibling, which gives the corner shape.
      dots(cx, (n->GetPrevSibling() || n->Parent()) ? y : mid, cx, n->GetNextSibling() ? y + h - 1 : mid);
      int ax = cx;
      for (TTreeNode* a = n->Parent(); a && (a->Parent() || FShowRoot); a = a->Parent()) {
        ax -= FIndent;
        // An ancestor's line runs on through this row only while more of its siblings follow
        // below. An odd row top is rounded up to an even pixel, 17 to 18, to keep the dots evenly
        // spaced from row to row.
        if (a->GetNextSibling()) dots(ax, y + (y & 1), ax, y + h - 1);
      }
    }
    if (FShowButtons && hasColumn && n->HasChildren()) {
      // A box of 9 by 9 pixels centred on the line. The flat stroke is always drawn, and the
      // upright one turns minus into plus while the node is collapsed.
      RECT box{cx - 4, mid - 4, cx + 5, mid + 5};
      c->Brush()->SetColor(clWindow);
      c->FillRect(box);
      c->Brush()->SetColor(clGray);
      c->FrameRect(box);
      c->Pen()->SetColor(clWindowText);
      c->MoveTo(cx - 2, mid);
      c->LineTo(cx + 3, mid);
      if (!n->Expanded()) {
        c->MoveTo(cx, mid - 2);
        c->LineTo(cx, mid + 3);
      }
    }
    int textLeft = left;
    if (FImages && n->ImageIndex() >= 0) {
      // The selected node uses its own picture if it has one. A node with no ImageIndex draws
      // none, selected or not.
      int index = n == FSelected && n->SelectedIndex() >= 0 ? n->SelectedIndex() : n->ImageIndex();
      FImages->Draw(c, left, y + (h - FImages->Height()) / 2, index, Enabled());
      textLeft += FImages->Width() + 2;
    }
    RECT text{textLeft, y, textLeft + c->TextWidth(n->Text()) + 4, y + h};
    if (FRowSelect) text.right = client.right;
    // Without the focus the selection shows only when HideSelection is off, and then in the face
    // colour rather than the highlight.
    bool shown = n == FSelected && (focused || !FHideSelection);
    if (shown) {
      c->Brush()->SetColor(focused ? clHighlight : clBtnFace);
      c->FillRect(text);
    }
    SetBkMode(dc, TRANSPARENT);
    // Disabled wins over selected, and the highlight text colour goes only with the highlight
    // background.
    SetTextColor(dc, ColorToRGB(!Enabled() ? clGrayText : shown && focused ? clHighlightText : Font()->Color()));
    RECT inner = text;
    inner.left += 2;
    // Prefixes are turned off, so an ampersand in a node's text appears as it is.
    DrawText(dc, n->Text().c_str(), -1, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (n == FSelected && focused && !KeyboardCueHidden(this, UISF_HIDEFOCUS)) c->DrawFocusRect(text);
  }
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Happens for whichever button is pressed and even below the last row; selecting and toggling
  // are left to the left button.
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TTreeNode* n = GetNodeAt(X, Y);
  if (!n) return;
  // The button column is the indent just before the node: with left at 40 and an indent of 19, X
  // from 21 to 39 toggles a node with children.
  int left = NodeLeft(n);
  // The button column toggles; anywhere else on the row selects.
  if (FShowButtons && n->HasChildren() && (n->Parent() || FShowRoot) && X >= left - FIndent && X < left) {
    n->SetExpanded(!n->Expanded());
    return;
  }
  SetSelected(n);
}

void TCustomTreeView::DblClick() {
  TCustomControl::DblClick();
  if (FSelected && FSelected->HasChildren()) FSelected->SetExpanded(!FSelected->Expanded());
}

void TCustomTreeView::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Read after the inherited handler, which may have changed the selection.
  TTreeNode* n = FSelected;
  TTreeNode* first = FItems->GetFirstNode();
  auto last = [first] {
    TTreeNode* l = first;
    while (l && l->GetNextVisible()) l = l->GetNextVisible();
    return l;
  };
  switch (Key) {
    // On the first row the node is passed again, which SetSelected ignores. With nothing selected
    // the first node is taken.
    case VK_UP: SetSelected(n ? (n->GetPrevVisible() ? n->GetPrevVisible() : n) : first); break;
    case VK_DOWN: SetSelected(n ? (n->GetNextVisible() ? n->GetNextVisible() : n) : first); break;
    case VK_HOME: SetSelected(first); break;
    case VK_END: SetSelected(last()); break;
    case VK_PRIOR:
    case VK_NEXT: {
      TTreeNode* t = n ? n : first;
      // Moves one row less than fit, so with 6 visible rows it takes 5 steps. It stops early at
      // either end of the tree.
      for (int i = 1; t && i < VisibleRowCount(); ++i) {
        TTreeNode* step = Key == VK_NEXT ? t->GetNextVisible() : t->GetPrevVisible();
        if (!step) break;
        t = step;
      }
      SetSelected(t);
      break;
    }
    case VK_LEFT:
      // An open node with children is closed first; the next press goes to its parent.
      if (n && n->Expanded() && n->HasChildren())
        n->SetExpanded(false);
      else if (n && n->Parent())
        SetSelected(n->Parent());
      break;
    case VK_RIGHT:
      // The mirror of VK_LEFT: the first press opens the node and the next goes to its first
      // child.
      if (n && n->HasChildren()) {
        if (!n->Expanded())
          n->SetExpanded(true);
        else
          SetSelected(n->GetFirstChild());
      }
      break;
    case VK_ADD:
      if (n) n->SetExpanded(true);
      break;
    case VK_SUBTRACT:
      if (n) n->SetExpanded(false);
      break;
    case VK_MULTIPLY:
      if (n) n->Expand(true);
      break;
    default: return;
  }
  // Marks the key as handled, also when it had no effect, such as VK_LEFT on a closed root.
  Key = 0;
}

void TCustomTreeView::KeyPress(TChar& Key) {
  TCustomControl::KeyPress(Key);
  // Spaces and control characters are no search, and an empty tree has nothing to find.
  if (Key <= U' ' || !FItems->GetFirstNode()) return;
  // A typed character moves to the next shown node whose text starts with it.
  char32_t wanted = Utf8ToUpper(Key);
  TTreeNode* start = FSelected ? FSelected : FItems->GetFirstNode();
  TTreeNode* n = start;
  do {
    // Starts behind the selection and goes back to the top after the last row. Typing the same
    // letter again therefore steps through the matches, and the starting node is tried last.
    n = n->GetNextVisible() ? n->GetNextVisible() : FItems->GetFirstNode();
    Utf8Reader reader(n->Text());
    if (!n->Text().empty() && Utf8ToUpper(reader.Next()) == wanted) {
      SetSelected(n);
      break;
    }
  } while (n != start);
  // The character is used up whether or not a node matched.
  Key = 0;
}

void TCustomTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Asks for characters as well as arrows, since KeyPress searches by typed letters.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      // The colour of the selection and the focus rectangle both depend on the focus.
      Invalidate();
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: TCustomControl::WndProc(Message);
  }
}

// ---- TToolButton ---------------------------------------------------------------------------------

bool TToolButtonActionLink::IsCheckedLinked() {
  auto* a = CustomAction();
  auto* b = dynamic_cast<TToolButton*>(FClient);
  // The button follows its action only while the two agree. Once the button's state has been set
  // differently, later changes of the action leave it alone.
  return TActionLink::IsCheckedLinked() && a && b && b->Down() == a->Checked();
}

bool TToolButtonActionLink::IsImageIndexLinked() {
  auto* a = CustomAction();
  auto* b = dynamic_cast<TToolButton*>(FClient);
  return TActionLink::IsImageIndexLinked() && a && b && b->ImageIndex() == a->ImageIndex();
}

void TToolButtonActionLink::SetChecked(bool Value) {
  // The check has already shown that the client is a tool button, which makes the static cast
  // valid.
  if (IsCheckedLinked()) static_cast<TToolButton*>(FClient)->SetDown(Value);
}

void TToolButtonActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) static_cast<TToolButton*>(FClient)->SetImageIndex(Value);
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The button clicks for itself on release, only over itself and only after its own press.
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption};
  FWidth = 23;
  FHeight = 22;
}

void TToolButton::DeclareProperties(TPropTable& t) {
  t.Add("Action", &TControl::Action, &TControl::SetAction);
  t.Add("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).SetDefault(false);
  t.Add("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
  t.Add("Down", &TToolButton::Down, &TToolButton::SetDown).SetDefault(false);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).SetDefault(false);
  t.Add("Hint", &TControl::Hint, &TControl::SetHint);
  t.Add("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).SetDefault(-1);
  t.Add("Style", &TToolButton::Style, &TToolButton::SetStyle).SetDefault(tbsButton);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(true);
  t.Add("Left", &TControl::Left, &TControl::SetLeft);
  t.Add("Top", &TControl::Top, &TControl::SetTop);
  t.Add("Width", &TControl::Width, &TControl::SetWidth);
  t.Add("Height", &TControl::Height, &TControl::SetHeight);
  t.Add("OnClick", &TControl::OnClick);
}

TToolButton::~TToolButton() {
  // A bar being destroyed is no TToolBar any more and needs no telling.
  if (TToolBar* bar = ToolBar()) bar->RemoveButton(this);
}

// Worked out from the parent at each call, so there is no second pointer to keep in step. A button
// on some other parent has no bar.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetParent(TWinControl* AParent) {
  // Read before the base call, which replaces the parent. The comparisons below then keep a button
  // set to the same bar again from being removed or inserted twice.
  TToolBar* old = ToolBar();
  TGraphicControl::SetParent(AParent);
  if (old && old != ToolBar()) old->RemoveButton(this);
  if (TToolBar* bar = ToolBar(); bar && bar != old) bar->InsertButton(this);
}

int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (!bar) return -1;
  auto it = std::find(bar->FButtons.begin(), bar->FButtons.end(), this);
  return it == bar->FButtons.end() ? -1 : static_cast<int>(it - bar->FButtons.begin());
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // A separator has another width than a button, so a new style can move the whole row.
  if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  // Only going down affects the group. The others are set to up, which does not come back here, so
  // the calls end after one round.
  if (Value) UpdateGroup();
  Invalidate();
}

// A button going down lets the other downed buttons of its group go up.
void TToolButton::UpdateGroup() {
  TToolBar* bar = ToolBar();
  if (!bar || !FGrouped || FStyle != tbsCheck) return;
  int i = Index();
  auto groupMember = [](TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
  // A group is an unbroken run of grouped check buttons, searched to both sides. With check
  // buttons at 0 and 1, a separator at 2 and a check button at 3, pressing 1 releases 0 but leaves
  // 3 alone.
  for (int j = i - 1; j >= 0 && groupMember(bar->Buttons(j)); --j) bar->Buttons(j)->SetDown(false);
  for (int j = i + 1; j < bar->ButtonCount() && groupMember(bar->Buttons(j)); ++j) bar->Buttons(j)->SetDown(false);
}

void TToolButton::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
  Invalidate();
}

void TToolButton::Click() {
  if (FStyle == tbsCheck) {
    // The last downed button of a group stays down unless the group allows all up.
    if (!FDown)
      SetDown(true);
    else if (!FGrouped || FAllowAllUp)
      SetDown(false);
  }
  // The state changes before the base class runs the click, so a handler reading Down sees the new
  // value.
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // Separators and disabled buttons never enter the pressed state here.
  if (Button != mbLeft || IsSeparator() || !Enabled()) return;
  FPressed = true;
  Invalidate();
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!MouseCapture()) return;
  bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  // While the mouse is captured the button looks pressed only under the pointer, so dragging off
  // it raises it and dragging back presses it again.
  if (inside != FPressed) {
    FPressed = inside;
    Invalidate();
  }
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Remembered before FPressed is cleared. Click runs at the very end, so nothing here touches the
  // button after its handler has returned.
  bool click = Button == mbLeft && FPressed;
  FPressed = false;
  Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (click && X >= 0 && Y >= 0 && X < Width() && Y < Height()) Click();
}

void TToolButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  FHot = true;
  // The pointer changes the look of flat buttons only, so others need no repaint.
  if (ToolBar() && ToolBar()->Flat()) Invalidate();
}

void TToolButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FHot = false;
  if (ToolBar() && ToolBar()->Flat()) Invalidate();
}

void TToolButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  // The widest caption sets the size of the buttons, but only while captions show.
  if (TToolBar* bar = ToolBar(); bar && bar->ShowCaptions()) bar->ButtonsChanged();
  Invalidate();
}

std::unique_ptr<TControlActionLink> TToolButton::CreateActionLink() {
  return std::make_unique<TToolButtonActionLink>(this);
}

void TToolButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // With CheckDefaults set, the action fills in only what is still at its default: an image index
  // of -1, a button that is up. Otherwise its values replace the button's.
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || !FDown) SetDown(a->Checked());
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  RECT r = ClientRect();
  TToolBar* bar = ToolBar();
  if (FStyle == tbsDivider) {
    // A strip two pixels wide in the middle, of which the etched left edge is drawn as the
    // dividing line.
    RECT line{r.right / 2 - 1, r.top, r.right / 2 + 1, r.bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  if (FStyle == tbsSeparator) return;
  bool sunken = FPressed || FDown;
  bool flat = bar && bar->Flat();
  // A button that stays down without being pressed gets a lighter face, which tells it apart from
  // one held by the mouse.
  if (FDown && !FPressed) {
    c->Brush()->SetColor(clBtnHighlight);
    c->FillRect(r);
  }
  // A flat button has an edge only while it is sunken or enabled under the pointer; others always
  // have one.
  if (sunken)
    DrawEdge(dc, &r, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  else if (!flat || (FHot && Enabled()))
    DrawEdge(dc, &r, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  // Image and caption move by one pixel with the sunken edge.
  int shift = sunken ? 1 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  bool captions = bar && bar->ShowCaptions();
  bool list = bar && bar->List();
  c->Font()->Assign(bar ? bar->Font() : Font());
  int imageW = images && FImageIndex >= 0 ? images->Width() : 0;
  int imageH = images && FImageIndex >= 0 ? images->Height() : 0;
  RECT text = r;
  if (imageW > 0) {
    int x, y;
    // The image decides where the text area begins. In a list, with r.left at 0 and an image 16
    // wide, the image stands at 4 and the text starts at 24; otherwise the text goes below the
    // image, or the image is centred alone.
    if (captions && list) {
      x = r.left + 4;
      y = (r.bottom - imageH) / 2;
      text.left = x + imageW + 4;
    } else if (captions) {
      x = (r.right - imageW) / 2;
      y = r.top + 3;
      text.top = y + imageH + 1;
    } else {
      x = (r.right - imageW) / 2;
      y = (r.bottom - imageH) / 2;
    }
    images->Draw(c, x + shift, y + shift, FImageIndex, Enabled());
  }
  if (captions && !Caption().empty()) {
    OffsetRect(&text, shift, shift);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    UINT flags = DT_SINGLELINE | DT_VCENTER | (list ? DT_LEFT : DT_CENTER);
    if (KeyboardCueHidden(this, UISF_HIDEACCEL)) flags |= DT_HIDEPREFIX;
    DrawCaption(c, Caption(), text, flags, Enabled());
  }
}

// ---- TToolBar ------------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 150;
  FHeight = 29;
  FAlign = alTop;
  FParentColor = false;
  FColor = clBtnFace;
}

// The buttons go with the window they sit in, once this part of the bar is gone.
TToolBar::~TToolBar() = default;

void TToolBar::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).SetDefault(22);
  t.Add("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).SetDefault(23);
  t.Add("Caption", &TToolBar::Caption, &TToolBar::SetCaption);
  t.Add("Flat", &TToolBar::Flat, &TToolBar::SetFlat).SetDefault(false);
  t.Add("Images", &TToolBar::Images, &TToolBar::SetImages);
  t.Add("List", &TToolBar::List, &TToolBar::SetList).SetDefault(false);
  t.Add("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).SetDefault(false);
}

TToolButton* TToolBar::Buttons(int Index) const {
  return Index >= 0 && Index < ButtonCount() ? FButtons[static_cast<std::size_t>(Index)] : nullptr;
}

void TToolBar::InsertButton(TToolButton* Button) {
  // While a form is read the buttons arrive in their stored order; one added later goes where
  // it was placed, before the first button to its right.
  auto at = FButtons.end();
  if (!HasState(csLoading) && !HasState(csReading))
    at = std::find_if(FButtons.begin(), FButtons.end(), [Button](TToolButton* b) {
      // Reading order: rows from top to bottom, then left to right. With buttons at 0, 23, 46 and
      // 69 in one row, a new one placed at 50 goes before the one at 69.
      return b->Top() > Button->Top() || (b->Top() == Button->Top() && b->Left() > Button->Left());
    });
  FButtons.insert(at, Button);
  ButtonsChanged();
}

void TToolBar::RemoveButton(TToolButton* Button) {
  std::erase(FButtons, Button);
  ButtonsChanged();
}

// Each of these settings can change the size or look of the buttons, so the setters lay the bar
// out again and do not just repaint it.
#define VW_TOOLBAR_SETTER(Name, Type)           \
  void TToolBar::Set##Name(Type Value) {        \
    if (Value == F##Name) return;               \
    F##Name = Value;                            \
    ButtonsChanged();                           \
  }
VW_TOOLBAR_SETTER(ButtonWidth, int)
VW_TOOLBAR_SETTER(ButtonHeight, int)
VW_TOOLBAR_SETTER(ShowCaptions, bool)
VW_TOOLBAR_SETTER(Flat, bool)
VW_TOOLBAR_SETTER(List, bool)
#undef VW_TOOLBAR_SETTER

void TToolBar::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  ButtonsChanged();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Lets go of the image list as it is destroyed; the buttons draw from it through the bar.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TToolBar::ButtonsChanged() {
  // A bar being destroyed is neither laid out nor repainted.
  if (HasState(csDestroying)) return;
  Realign();
  Invalidate();
}

// Every button one size (the widest caption decides while captions show), left to right, a new
// row where the next one would not fit.
void TToolBar::AlignControls(TControl* AControl, RECT& Rect) {
  (void)AControl;
  // The set size is a minimum that captions can raise. For an image of 16, a widest text of 40 and
  // a text height of 13, a list gives 68 by 22, and captions under images give 48 by 36.
  int w = FButtonWidth, h = FButtonHeight;
  if (FShowCaptions) {
    Canvas()->Font()->Assign(Font());
    int textW = 0;
    for (TToolButton* b : FButtons)
      if (!b->IsSeparator()) textW = std::max(textW, Canvas()->TextWidth(StripHotkey(b->Caption())));
    int imageW = FImages ? FImages->Width() : 0, imageH = FImages ? FImages->Height() : 0;
    int textH = Canvas()->TextHeight("Wg");
    if (FList) {
      w = std::max(w, imageW + textW + 12);
      h = std::max(h, std::max(imageH, textH) + 6);
    } else {
      w = std::max(w, std::max(imageW, textW) + 8);
      h = std::max(h, imageH + textH + 7);
    }
  }
  int x = Rect.left, y = Rect.top;
  for (TToolButton* b : FButtons) {
    // A hidden button takes no room in the row, though its caption still counts towards the common
    // width above.
    if (!b->Visible()) continue;
    int bw = b->IsSeparator() ? SeparatorWidth : w;
    // The first button of a row stays even if it is wider than the bar, which avoids empty rows.
    // In a bar 50 wide, buttons of 23 stand at 0 and 23; a third would end at 69 and starts the
    // next row.
    if (x > Rect.left && x + bw > Rect.right) {
      x = Rect.left;
      y += h;
    }
    b->SetBounds(x, y, bw, h);
    x += bw;
  }
}

void TToolBar::Paint() {
  // Paints just the background, as erasing is turned off in WndProc; each button paints itself.
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TToolBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::WndProc(Message);
}

void TToolBar::CMDialogChar(TMessage& Message) {
  // Accelerators work only while the captions that show them are visible.
  if (FShowCaptions && Enabled() && Showing()) {
    for (TToolButton* b : FButtons) {
      if (b->IsSeparator() || !b->Visible() || !b->Enabled()) continue;
      if (IsAccel(static_cast<unsigned>(Message.WParam), b->Caption())) {
        // Clicks the button directly, so a check button also changes its state. The loop is left
        // at once, because the handler may have changed the list of buttons.
        b->Click();
        Message.Result = 1;
        return;
      }
    }
  }
  TCustomControl::CMDialogChar(Message);
}

namespace {

// Form descriptions name these classes; the reader finds them here.
const bool kComCtrlsRegistered = [] {
  // Runs during static initialization; the constant exists only to give the call a place to run.
  RegisterClassesOf<TPageControl, TTabSheet, TTreeView, TToolBar, TToolButton>();
  return true;
}();

}  // namespace
