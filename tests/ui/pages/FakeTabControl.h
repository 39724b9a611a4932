/*
 * Lets the tab list and the layout run in tests on numbers that can be worked out by hand. A test
 * adds tabs or writes a field, and the layout then asks the control for its options and the
 * painter for widths, spacing and the tabs area. Relayout runs that calculation and afterwards
 * derives the visible selection from FTabIndex. The getters return plain fields, so writing a
 * field changes the answers at once, but the tabs follow only after a Relayout. Counters and lists
 * record what was asked of the control, such as repaints and invalidated rectangles, for a test to
 * check.
 */
#pragma once
// A tab control without a window: the tabs and the layout over a painter of fixed metrics. Every
// tab is as wide as the number its caption starts with ("50" or "50 x"), else 10 per character;
// each navigator button takes 20 pixels off the row.
#include <string>
#include <vector>

#include <memory>

#include "platform/classes/Bitmap.h"
#include "ui/foundation/core/Core.h"
#include "ui/pages/PCImageList.h"
#include "ui/pages/PCPainter.h"
#include "ui/pages/TabLayout.h"
#include "ui/pages/Tabs.h"

class TFixedPainter : public IcxTabLayoutPainter {
 public:
  int TabHeight = 20;
  int MinWidth = 10;
  TcxPCDistance Spacing;
  bool TabShapes = true;
  bool MultiSelect = false;
  bool ButtonLike = false;
  // Size of the pretend control; TFakeTabControl returns these same numbers as its own width and
  // height, also when another painter does the layout.
  int Width = 300, Height = 200;
  TcxTabPosition Position = tpTop;
  int BandGap = 0;

  int NormalTabHeight() override { return TabHeight; }
  int CalculateTabWidth(TcxTab* Tab) override {
    const String& caption = Tab->Caption();
    std::size_t digits = 0;
    while (digits < caption.size() && caption[digits] >= '0' && caption[digits] <= '9') ++digits;
    // The digits are cut off before the conversion, so "50 x" gives 50, while "Wide" has none and
    // gives 4 * 10 = 40. Digits beyond the range of int make std::stoi throw.
    return digits ? std::stoi(caption.substr(0, digits)) : 10 * static_cast<int>(caption.size());
  }
  int MinTabWidth(int) override { return MinWidth; }
  TcxPCDistance TabSpacing() override { return Spacing; }
  // Buttons shorten the area along the row, at the right for horizontal positions and at the
  // bottom for vertical ones. At 300 by 200 with two buttons a top row gets 260 by 200, and a left
  // one 300 by 160. No lower bound is applied, so a test must keep the control longer than its
  // buttons.
  void CalculateTabsAndButtonsArea(TcxPCNavigatorButtons Buttons, TcxPCTabsAreaMetrics& Metrics) override {
    int buttons = 0;
    for (TcxPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose})
      if (Buttons.Contains(b)) ++buttons;
    bool horizontal = cxPCIsHorizontalPosition(Position);
    Metrics.TabsAreaRect = horizontal ? TRect(0, 0, Width - 20 * buttons, Height) : TRect(0, 0, Width, Height - 20 * buttons);
    // The area starts at 0, so its far edge is also the row's length.
    Metrics.RowLength = horizontal ? Metrics.TabsAreaRect.Right : Metrics.TabsAreaRect.Bottom;
    Metrics.StartPoint = TPoint(0, 0);
    Metrics.EndPoint = TPoint(Metrics.TabsAreaRect.Right, Metrics.TabsAreaRect.Bottom);
    Metrics.BandGap = BandGap;
  }
  TRect TabRectAdjustment(int) override { return TRect(); }
  bool DrawsTabShapes() override { return TabShapes; }
  bool AllowsTabMultiSelect() override { return MultiSelect; }
  bool PressesTabsLikeButtons() override { return ButtonLike; }
};

// A tab control without a window. Its layout runs on the fixed painter unless a painter object is
// given; it paints into a bitmap of its size.
class TFakeTabControl : public IcxPCPainterControl {
 public:
  TFixedPainter Painter;
  // Not owned. By default it points into this same object, and TabList and TabLayout hold its
  // address too, so a control has to stay where it was created.
  IcxTabLayoutPainter* PainterInUse = &Painter;
  TBitmap Surface;
  std::unique_ptr<TcxCanvas> SurfaceCanvas;
  TFont ControlFont;
  TcxPCImageList Images;
  bool FHideTabs = false, FShowFrame = false, FOwnerDraw = false, FEnabled = true;
  int FImageBorder = 0;
  TcxTabSlants Slants;
  std::vector<TRect> Invalidated;
  // Both are declared after Painter, so it exists before they are constructed and outlives them.
  // The option and index fields below are not yet initialised while these two constructors run.
  TcxTabs TabList{this};
  TcxTabLayout TabLayout{this};

  bool FMultiLine = false, FRotate = false, FRaggedRight = false, FScrollOpposite = false;
  TcxPCOptions FOptions = cxPCDefaultOptions;
  int FMaxRotatedTabWidth = 0;
  bool FLoading = false, FRequiresVisibleSelection = false;
  // FTabIndex counts all tabs, hidden ones included; the other four count visible tabs only. In
  // each, -1 means none.
  int FTabIndex = -1, FSelected = -1, FHot = -1, FPressed = -1, FFocused = -1;
  bool FMultiSelectMode = false;
  int Relayouts = 0, SilentSelections = 0;
  // Visible index and kind of change for each RepaintTab call, in call order.
  std::vector<std::pair<int, int>> Repaints;

  // Captions "w1", "w2", ... of the given widths.
  void AddTabs(std::initializer_list<int> Widths) {
    TabList.BeginUpdate();
    for (int w : Widths) TabList.Add(std::to_string(w));
    TabList.EndUpdate();
  }
  void SetPosition(TcxTabPosition Value) {
    Painter.Position = Value;
    Relayout();
  }
  void SetSize(int W, int H) {
    Painter.Width = W;
    Painter.Height = H;
    Relayout();
  }
  // Entry i belongs to visible index i, which differs from the tab index as soon as an earlier tab
  // is hidden.
  std::vector<int> Rows() {
    std::vector<int> rows;
    for (int i = 0; i < TabList.VisibleCount(); ++i) rows.push_back(TabList.VisibleTab(i)->Row());
    return rows;
  }
  std::vector<int> VisibleRows() {
    std::vector<int> rows;
    for (int i = 0; i < TabList.VisibleCount(); ++i) rows.push_back(TabList.VisibleTab(i)->VisibleRow());
    return rows;
  }
  std::vector<int> Widths() {
    std::vector<int> widths;
    for (int i = 0; i < TabList.VisibleCount(); ++i) widths.push_back(TabList.VisibleTab(i)->NormalWidth());
    return widths;
  }
  // Turns FTabIndex into a visible index. Only the position stored by Find is used, and it is held
  // to the last visible tab: with three visible tabs a position of 3 becomes 2. With no visible
  // tab the result is -1.
  void DeriveSelected() {
    if (FTabIndex == -1) {
      FSelected = -1;
      return;
    }
    TcxVisibleTabList* visible = TabList.VisibleTabs();
    int position;
    visible->Find(FTabIndex, position);
    FSelected = visible->Count() == 0 ? -1 : std::min(position, visible->Count() - 1);
  }

  IcxTabLayoutPainter* LayoutPainter() override { return PainterInUse; }
  TcxTabs* Tabs() override { return &TabList; }
  TcxTabLayout* Layout() override { return &TabLayout; }
  bool MultiLine() override { return FMultiLine; }
  bool Rotate() override { return FRotate; }
  bool RaggedRight() override { return FRaggedRight; }
  bool ScrollOpposite() override { return FScrollOpposite; }
  TcxTabPosition TabPosition() override { return Painter.Position; }
  TcxPCOptions Options() override { return FOptions; }
  int MaxRotatedTabWidth() override { return FMaxRotatedTabWidth; }
  bool ControlEnabled() override { return FEnabled; }
  bool IsLoading() override { return FLoading; }
  bool IsDestroying() override { return false; }
  bool RequiresVisibleSelection() override { return FRequiresVisibleSelection; }
  int TabIndex() override { return FTabIndex; }
  void SetTabIndex(int Value) override {
    // An index out of range is ignored without an error and without a layout; -1 is accepted and
    // clears the selection.
    if (Value < -1 || Value >= TabList.Count()) return;
    if (Value != -1 && FRequiresVisibleSelection && !TabList.Tab(Value)->Visible()) Value = -1;
    FTabIndex = Value;
    // Must come before Relayout, because the layout reads FSelected while it calculates and would
    // otherwise see the previous selection.
    DeriveSelected();
    Relayout();
  }
  // Stores and counts only. FSelected and the layout stay as they are until the next Relayout.
  void SetTabIndexWithoutEvents(int Value) override {
    FTabIndex = Value;
    ++SilentSelections;
  }
  int SelectedTabVisibleIndex() override { return FSelected; }
  int HotTabVisibleIndex() override { return FHot; }
  int PressedTabVisibleIndex() override { return FPressed; }
  int FocusedTabVisibleIndex() override { return FFocused; }
  void ClearFocusedTab() override { FFocused = -1; }
  bool MultiSelectMode() override { return FMultiSelectMode; }
  void SetMultiSelectMode(bool Value) override { FMultiSelectMode = Value; }
  // Visible indices at or past N are dropped: with N = 3, index 3 becomes -1 and 2 stays.
  // FTabIndex is instead pulled back to the last tab, which gives -1 for an empty list.
  void ResetIndicesForLayout(int N) override {
    for (int* index : {&FHot, &FSelected, &FPressed})
      if (*index >= N) *index = -1;
    if (FTabIndex >= TabList.Count()) FTabIndex = TabList.Count() - 1;
  }
  void NavigatorButtonsChanged(TcxPCNavigatorButtons, TcxPCNavigatorButtons) override {}
  void Relayout() override {
    ++Relayouts;
    int remembered = FSelected;
    // After tabs were removed or hidden the old index may lie past the end, so the layout is shown
    // no selection rather than a tab that does not exist.
    if (FSelected >= TabList.VisibleCount()) FSelected = -1;
    TabLayout.Calculate();
    FSelected = remembered;
    // Has the last word on FSelected, since tabs may have been hidden or shown since it was last
    // derived.
    DeriveSelected();
  }
  void RepaintTab(int TabVisibleIndex, TcxPCTabPropertyChanged Kind) override {
    Repaints.emplace_back(TabVisibleIndex, static_cast<int>(Kind));
  }
  // Separate from the tab width rule: "50 x" measures 4 * 7 = 28 although its tab is 50 wide.
  int MeasureTabCaptionWidth(TcxTab* Tab) override { return 7 * static_cast<int>(Tab->Caption().size()); }

  // ---- what painters read ----
  TcxCanvas* Canvas() override {
    // The surface is made on the first call and keeps the size it had then. Set the size before
    // anything measures or paints, as a later SetSize does not resize the bitmap.
    if (!SurfaceCanvas) {
      Surface.SetSize(Painter.Width, Painter.Height);
      // White gives untouched pixels a known colour that tests can compare with.
      Surface.Canvas()->Brush()->SetColor(clWhite);
      Surface.Canvas()->FillRect(TRect(0, 0, Painter.Width, Painter.Height));
      SurfaceCanvas = std::make_unique<TcxCanvas>(Surface.Canvas());
    }
    return SurfaceCanvas.get();
  }
  int Width() override { return Painter.Width; }
  int Height() override { return Painter.Height; }
  TFont* Font() override { return &ControlFont; }
  TColor Color() override { return clBtnFace; }
  bool HideTabs() override { return FHideTabs; }
  int ImageBorder() override { return FImageBorder; }
  TcxPCNavigatorPosition NavigatorPosition() override { return npRightTop; }
  bool ShowFrame() override { return FShowFrame; }
  int TabHeightProperty() override { return 0; }
  int TabWidthProperty() override { return 0; }
  TcxTabSlants* TabSlants() override { return &Slants; }
  bool OwnerDraw() override { return FOwnerDraw; }
  TcxPCNavigatorButtonState NavigatorButtonState(TcxPCNavigatorButton) override { return nbsNormal; }
  TControl* DisplayedPage() override { return nullptr; }
  TControl* TabPage(int) override { return nullptr; }
  void PrepareTabFont(TcxTab*, TcxCanvas* ACanvas) override { ACanvas->AssignFont(&ControlFont); }
  int TabImageIndex(int TabIndex) override {
    int index = TabList.Tab(TabIndex)->ImageIndex();
    // An index past the end of the image list counts as no image: with one image, index 1 gives
    // -1.
    return Images.Count() > index ? index : -1;
  }
  TcxPCImageList* TabImages() override { return &Images; }
  bool HasDrawTabHandler() override { return false; }
  bool FireDrawTab(TcxTab*) override { return true; }
  void TabPainted(TcxCanvas*, TcxTab*, const TcxPCTabImageAndTextData&) override {}
  void InvalidateControlRect(const TRect& R, bool) override { Invalidated.push_back(R); }
};

// The text of the library error the call raises, or "(no error)".
template <class F>
std::string ErrorOf(F&& f) {
  // Only the library's own error becomes text; another exception passes through to the caller.
  try {
    f();
  } catch (const EdxException& e) {
    return e.what();
  }
  return "(no error)";
}
