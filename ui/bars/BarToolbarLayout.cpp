// How long and thick a toolbar must be, where its items break into lines, which recently used
// items a short single-line toolbar keeps, and where each item control lies.
#include "ui/bars/BarToolbarLayout.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/geometry/Geometry.h"

namespace {

// A floating toolbar (dsNone) answers false to both tests, so code that checks for one pair of
// sides handles floating together with the other pair unless it tests dsNone as well.
bool IsLeftOrRight(TdxBarDockingStyle S) { return S == dsLeft || S == dsRight; }
bool IsTopOrBottom(TdxBarDockingStyle S) { return S == dsTop || S == dsBottom; }

// Puts the links' collapsed count back when the scope ends, also when a measurement raised,
// unless the caller keeps the count it arrived at.
class TCollapsedCountScope {
 public:
  explicit TCollapsedCountScope(TdxBarToolbarMeasure& AView) : FView(AView), FSaved(AView.CollapsedCount()) {}
  ~TCollapsedCountScope() {
    // Restoring the count only changes which links are visible. Nothing is placed again here, so a
    // caller that needs the view to match the restored count must call CalcViewInfo itself, as
    // SizeForStyle does.
    if (!FKept && FView.CollapsedCount() != FSaved) FView.SetCollapsedCount(FSaved);
  }
  TCollapsedCountScope(const TCollapsedCountScope&) = delete;
  TCollapsedCountScope& operator=(const TCollapsedCountScope&) = delete;
  int Saved() const { return FSaved; }
  void Keep() { FKept = true; }

 private:
  TdxBarToolbarMeasure& FView;
  int FSaved;
  bool FKept = false;
};

}  // namespace

// ---- minimal and full sizes ------------------------------------------------------------------------

int TdxBarToolbarMeasure::WidestCanVisible() {
  int result = 0;
  for (int i = 0; i < CanVisibleCount(); ++i) result = std::max(result, CanVisible(i).Width);
  return result;
}

int TdxBarToolbarMeasure::TallestCanVisible() {
  int result = 0;
  for (int i = 0; i < CanVisibleCount(); ++i) result = std::max(result, CanVisible(i).Height);
  return result;
}

// AStyle chooses the rule, but the mark area is added according to WindowStyle. A window docked at
// the left that is asked about dsTop therefore gets a length without M.
int TdxBarToolbarMeasure::MinLengthFor(TdxBarDockingStyle AStyle) {
  int result;
  if (IsTopOrBottom(AStyle) && !Wraps) {
    // A single line needs room for its most recently used item.
    TCollapsedCountScope scope(*this);
    SetCollapsedCount(1);
    result = VisibleCount() > 0 ? Visible(0).Width : EmptyLength;
    if (ShowsButtons) result += LM;
  } else {
    result = CanVisibleCount() > 0 ? WidestCanVisible() : (AStyle == dsNone ? 0 : EmptyLength);
    // When items can wrap or run down a column, the button area may lie on a line of its own, so
    // the length must hold the wider of the two and not their sum. In the single-line case above,
    // the buttons follow the item and their width is added.
    if (ShowsButtons) result = std::max(result, LM);
    if (AStyle == dsNone) result = std::max({result, 51, M + (ShowsCloseButton ? CloseButtonWidth : 0)});
  }
  if (IsTopOrBottom(WindowStyle)) result += M;
  return result;
}

int TdxBarToolbarMeasure::MinThicknessFor(TdxBarDockingStyle AStyle) {
  int result;
  if (IsLeftOrRight(AStyle) && !Wraps) {
    TCollapsedCountScope scope(*this);
    SetCollapsedCount(1);
    result = VisibleCount() > 0 ? Visible(0).Height : EmptyThickness;
    if (ShowsButtons) result += TM;
  } else {
    result = CanVisibleCount() > 0 ? TallestCanVisible() : EmptyThickness;
    if (ShowsButtons) result = std::max(result, TM);
  }
  if (IsLeftOrRight(WindowStyle)) result += M;
  return result;
}

// A single column is as wide as its widest item, while the other cases lay the uncollapsed links
// end to end. A separator counts here even before the first link: with S = 6, a first link 20 wide
// that begins a group contributes 26. MeasureRun counts the same way, so a toolbar given its full
// width does not collapse for want of that separator.
int TdxBarToolbarMeasure::FullWidthFor(TdxBarDockingStyle AStyle) {
  int result = 0;
  if (IsLeftOrRight(AStyle) && !Wraps) {
    result = WidestCanVisible();
    if (ShowsButtons) result = std::max(result, LM);
  } else {
    TCollapsedCountScope scope(*this);
    SetCollapsedCount(-1);
    for (int i = 0; i < VisibleCount(); ++i) {
      const TLink link = Visible(i);
      result += (link.BeginGroup ? S : 0) + link.Width;
    }
    if (ShowsButtons) result += LM;
    if (IsTopOrBottom(WindowStyle)) result += M;
  }
  // MinLengthFor is virtual, so for a window this lower bound is the window's own answer, and the
  // full width never falls below it.
  return std::max(result, MinLengthFor(AStyle));
}

int TdxBarToolbarMeasure::FullHeightFor(TdxBarDockingStyle AStyle) {
  int result = 0;
  if (IsLeftOrRight(AStyle) || Wraps) {
    TCollapsedCountScope scope(*this);
    SetCollapsedCount(-1);
    for (int i = 0; i < VisibleCount(); ++i) {
      const TLink link = Visible(i);
      result += (link.BeginGroup ? S : 0) + link.Height;
    }
    if (ShowsButtons) result += TM;
    if (IsLeftOrRight(WindowStyle)) result += M;
  } else {
    result = TallestCanVisible();
    if (ShowsButtons) result = std::max(result, TM);
  }
  return std::max(result, MinThicknessFor(AStyle));
}

// ---- line breaking -----------------------------------------------------------------------------------

void TdxBarToolbarMeasure::WrapForWidth(bool ADocked, int ALength, TSize& ASize) {
  // The references let one walk serve both orientations: along is the direction in which items
  // follow each other, across the one in which lines stack. Both write straight into ASize, whose
  // minimal size on entry is the lower bound for the line length and for the resulting length.
  int& along = Vertical ? ASize.cy : ASize.cx;
  int& across = Vertical ? ASize.cx : ASize.cy;
  int length = std::max(ALength, along);
  if (ADocked) length -= M;
  // b: the running line, c: the longest finished line, t: the finished lines' thickness, f: the
  // running line's thickness.
  int b = 0, c = 0, t = 0, f = 0;
  // A group begun on the running line after its first link, with b and f where it began. Going
  // back to it makes it the start of a line, so the walk goes back to a group at most once and a
  // group longer than a line breaks inside itself.
  int groupStart = -1, groupB = 0, groupF = 0;
  bool groupMoves = false;
  // The running line began by a break inside a group: the next group starts a line of its own.
  bool lineBeganInsideGroup = false;
  const int count = VisibleCount();
  for (int i = 0; i < count; ++i) {
    const TLink link = Visible(i);
    const int size = Along(link);
    int g = 0;
    if (link.BeginGroup && b > 0) {
      g = S;
      // The position is not recorded again while a group is being moved, because the break that
      // follows clears it. The saved b and f exclude this link and its separator, so going back
      // restores the line exactly as it stood before the group.
      if (!groupMoves) {
        groupStart = i;
        groupB = b;
        groupF = f;
      }
    }
    // A line breaks before this link when a group is being moved here, when the link would end
    // beyond the length, or when a new group follows a line that began inside another group. The
    // second and third reasons need b > 0, so the first link never breaks and an item longer than
    // the line still gets a place.
    if (groupMoves || (b > 0 && length < b + g + size) || (g > 0 && lineBeganInsideGroup)) {
      // With length 100 and S = 6, take links of 40, 30 (begins a group) and 40. The third would
      // end at 116, so the walk returns to the second with b = 40 and breaks there. The new line
      // then holds 30 + 40 = 70, and the group stays together. When the overflowing link itself
      // begins the group, groupStart equals i and the break happens at once.
      if (!groupMoves && groupStart >= 0 && groupStart < i) {
        i = groupStart - 1;
        b = groupB;
        f = groupF;
        groupMoves = true;
        continue;
      }
      SetWrapsBefore(i, true);
      c = std::max(c, b);
      // The separator of a group that starts a line lies between the two lines, so it adds to the
      // thickness and not to the new line's length. PlaceItems advances its line offset by the
      // same sum, and the two must stay in step.
      t += g + f;
      b = size;
      f = 0;
      lineBeganInsideGroup = !link.BeginGroup;
      groupStart = -1;
      groupMoves = false;
    } else {
      SetWrapsBefore(i, false);
      b += g + size;
    }
    f = std::max(f, Across(link));
  }
  // Without visible links, the minimal thickness from entry stays.
  if (count > 0) across = t + f;
  if (ShowsButtons) {
    const int room = Vertical ? TM : LM;
    if (length >= b + room)
      b += room;
    else
      across += Vertical ? LM : TM;
  }
  c = std::max(c, b);
  // The mark area taken off a docked toolbar's length belongs to its size again.
  along = std::max(along, c + (ADocked ? M : 0));
  // This must come after the walk, since placing the items reads the line-start flags set above.
  CalcViewInfo();
}

// ---- sizes for a wanted width or height --------------------------------------------------------------

void TdxBarToolbarMeasure::ShowUncollapsedOnce() {
  // The view is calculated while all links are uncollapsed, and only then does the scope put the
  // old count back. The calculated view therefore still belongs to the uncollapsed state when this
  // returns.
  TCollapsedCountScope scope(*this);
  SetCollapsedCount(-1);
  CalcViewInfo();
}

TdxBarToolbarMeasure::TMeasured TdxBarToolbarMeasure::MeasureRun(bool AVertical, int ALength) {
  TMeasured result;
  const int count = VisibleCount();
  for (int i = 0; i < count; ++i) {
    const TLink link = Visible(i);
    const int size = AVertical ? link.Height : link.Width;
    const int g = link.BeginGroup ? S : 0;
    // The link that does not fit is left out of Along and Across, so the result describes just the
    // links that were taken.
    if (i > 0 && result.Along + g + size > ALength) {
      result.Overflowed = true;
      break;
    }
    result.Along += g + size;
    result.Across = std::max(result.Across, AVertical ? link.Width : link.Height);
  }
  return result;
}

// Counts are tried upwards from one, and the run is measured anew each time because a different
// count can show different links. With ALength 100 and three links of 40, the runs are 40, 80 and
// then an overflow, so the count ends at 2 and the result is 80. If no count overflows, collapsing
// is switched off with -1.
TdxBarToolbarMeasure::TMeasured TdxBarToolbarMeasure::CollapseInto(bool AVertical, int ALength) {
  TMeasured kept;
  const int count = CanVisibleCount();
  for (int shown = 1; shown <= count; ++shown) {
    SetCollapsedCount(shown);
    const TMeasured measured = MeasureRun(AVertical, ALength);
    // The first link always fits, so a step back keeps at least one.
    if (measured.Overflowed) {
      SetCollapsedCount(shown - 1);
      return kept;
    }
    kept = measured;
  }
  SetCollapsedCount(-1);
  return kept;
}

// Sizes one line and, as a side effect, leaves the collapsed count it arrived at, so a caller that
// only wants the size has to restore the count. The scope puts the old count back only when a
// measurement raises before Keep.
TSize TdxBarToolbarMeasure::SingleLineSize(TdxBarDockingStyle AStyle, bool AVertical, int AWanted) {
  TSize size{MinLengthFor(AStyle), MinThicknessFor(AStyle)};
  int& along = AVertical ? size.cy : size.cx;
  int& across = AVertical ? size.cx : size.cy;
  const int room = AVertical ? TM : LM;
  int length = std::max(AWanted, along) - (ShowsButtons ? room : 0);
  TCollapsedCountScope scope(*this);
  SetCollapsedCount(-1);
  if (CanVisibleCount() == 0) {
    scope.Keep();
    return size;
  }
  // The links get what remains after the buttons and the mark area. For a wanted width of 200 with
  // LM = 20 and M = 10 they may use 170. If they take 150 and the minimum is smaller, the result
  // is 150 + 10 + 20 = 180, not the 200 asked for.
  length -= M;
  const TMeasured measured = Collapses ? CollapseInto(AVertical, length) : MeasureRun(AVertical, length);
  scope.Keep();
  along = std::max(along, measured.Along + M);
  across = measured.Across;
  if (ShowsButtons) {
    along += room;
    across = std::max(across, AVertical ? LM : TM);
  }
  return size;
}

TSize TdxBarToolbarMeasure::CalcSizeForWidth(TdxBarDockingStyle AStyle, int AWidth) {
  ShowUncollapsedOnce();
  // This tests the window's own style, not AStyle, and CalcSizeForHeight makes the same test. That
  // keeps the two from calling each other endlessly: for a wrapping column this one asks
  // CalcSizeForHeight, which then wraps directly, and for a wrapping row the roles are swapped.
  if (Wraps && IsLeftOrRight(WindowStyle)) {
    // A column toolbar gives up height until it is as wide as asked or can give up no more.
    TSize size = CalcSizeForHeight(AStyle, FullHeightFor(AStyle));
    // The height returned is that of the longest line really used, so asking for one less forces a
    // different breaking instead of trying each pixel of slack. Once the minimal height is
    // reached, the same height comes back and the loop ends, even if the wanted width was not
    // attained.
    while (size.cx < AWidth) {
      const TSize next = CalcSizeForHeight(AStyle, size.cy - 1);
      const bool stuck = next.cy == size.cy;
      size = next;
      if (stuck) break;
    }
    return size;
  }
  if (Wraps) {
    TSize size{MinLengthFor(AStyle), MinThicknessFor(AStyle)};
    WrapForWidth(AStyle != dsNone, AWidth, size);
    return size;
  }
  // A single column does not collapse to suit a width: its width is the minimal length whatever
  // was asked, and its height is the full one.
  if (IsLeftOrRight(AStyle)) return {MinLengthFor(AStyle), FullHeightFor(AStyle)};
  return SingleLineSize(AStyle, false, AWidth);
}

TSize TdxBarToolbarMeasure::CalcSizeForHeight(TdxBarDockingStyle AStyle, int AHeight) {
  if (CollapsedCount() != -1) ShowUncollapsedOnce();
  if (Wraps && IsLeftOrRight(WindowStyle)) {
    TSize size{MinLengthFor(AStyle), MinThicknessFor(AStyle)};
    WrapForWidth(AStyle != dsNone, AHeight, size);
    return size;
  }
  if (Wraps) {
    // A row toolbar gives up width until it is as tall as asked or can give up no more.
    TSize size = CalcSizeForWidth(AStyle, FullWidthFor(AStyle));
    while (size.cy < AHeight) {
      const TSize next = CalcSizeForWidth(AStyle, size.cx - 1);
      const bool stuck = next.cx == size.cx;
      size = next;
      if (stuck) break;
    }
    return size;
  }
  if (!IsLeftOrRight(AStyle)) return {FullWidthFor(AStyle), MinThicknessFor(AStyle)};
  return SingleLineSize(AStyle, true, AHeight);
}

// Measures the client area for the style and adds the frame. A whole-row toolbar takes the dock
// site's full extent along the row however little its items need: with a site 800 wide and a frame
// of 6, the items are measured for 794 and the window is 800 wide.
TSize TdxBarToolbarMeasure::SizeForStyle(TdxBarDockingStyle AStyle) {
  if (SizesAsFloating) AStyle = dsNone;
  TCollapsedCountScope scope(*this);
  const TSize frame = Borders[static_cast<int>(AStyle)];
  // Without a dock site DockClientSize is zero, so a whole-row toolbar is then measured by its
  // full size like any other.
  const bool wholeRow = WholeRow && HasDockSite;
  TSize result;
  if (AStyle == dsNone) {
    const TSize size = CalcSizeForWidth(dsNone, FloatClientWidth);
    result = {size.cx + frame.cx, size.cy + frame.cy};
  } else if (IsLeftOrRight(AStyle)) {
    const int wanted = wholeRow ? DockClientSize.cy - frame.cy : FullHeightFor(AStyle);
    const TSize size = CalcSizeForHeight(AStyle, wanted);
    result = {size.cx + frame.cx, wholeRow ? DockClientSize.cy : size.cy + frame.cy};
  } else {
    const int wanted = wholeRow ? DockClientSize.cx - frame.cx : FullWidthFor(AStyle);
    const TSize size = CalcSizeForWidth(AStyle, wanted);
    result = {wholeRow ? DockClientSize.cx : size.cx + frame.cx, size.cy + frame.cy};
  }
  // The count is restored here rather than left to the scope, because CalcViewInfo has to run
  // after the old count is back. The scope then finds nothing to do and matters only when a
  // measurement raises.
  if (CollapsedCount() != scope.Saved()) {
    SetCollapsedCount(scope.Saved());
    CalcViewInfo();
  }
  return result;
}

// ---- item placement ----------------------------------------------------------------------------------

void TdxBarToolbarMeasure::PlaceItems() {
  const int count = VisibleCount();
  const int clientAlong = Vertical ? ClientSize.cy : ClientSize.cx;
  const int clientAcross = Vertical ? ClientSize.cx : ClientSize.cy;
  // A single line reserves the button area from the start, while a wrapping toolbar takes it into
  // account only where an aligned item would run into it.
  int length = clientAlong - (WindowStyle != dsNone ? M : 0);
  if (!Wraps && ShowsButtons) length -= Vertical ? TM : LM;

  // Along: where an item starts and how long it is; across: its thickness and its line's offset.
  struct TSpot {
    int Start = 0, Length = 0, Across = 0, LineOffset = 0;
  };
  std::vector<TSpot> spots(static_cast<std::size_t>(count));
  auto place = [&](int AIndex, int AAcrossStart, int ALineThickness) {
    const TSpot& s = spots[static_cast<std::size_t>(AIndex)];
    const TRect r = Vertical ? TRect{AAcrossStart, s.Start, AAcrossStart + s.Across, s.Start + s.Length}
                             : TRect{s.Start, AAcrossStart, s.Start + s.Length, AAcrossStart + s.Across};
    Place(AIndex, r, ALineThickness);
  };
  // A finished line of a wrapping toolbar: its items centred across it. Lines of a vertical
  // toolbar stack leftwards from the right edge.
  auto finishLine = [&](int AFrom, int ATo, int AThickness) {
    for (int k = AFrom; k <= ATo; ++k) {
      const TSpot& s = spots[static_cast<std::size_t>(k)];
      // An item 16 thick in a line of 22 sits 3 in from the line's edge. On a vertical toolbar 100
      // wide, the first such line gives a left edge of 100 - 0 - 22 + 3 = 81.
      const int inLine = (AThickness - s.Across) / 2;
      place(k, Vertical ? ClientSize.cx - s.LineOffset - AThickness + inLine : s.LineOffset + inLine, AThickness);
    }
  };

  // The flags live on with the item controls, so those of an earlier placement are cleared before
  // new line ends are marked.
  for (int i = 0; i < count; ++i) SetEndsLine(i, false);
  int p = 0, o = 0, line = Wraps ? 0 : clientAcross, lineStart = 0, last = -1;
  for (int i = 0; i < count; ++i) {
    const TLink link = Visible(i);
    const int a = Along(link), t = Across(link);
    int g = link.BeginGroup && p > 0 ? S : 0;
    // The first item of a line is normally placed even if it is too long. Only a single-line
    // toolbar with TestsFirstItemOverflow may reject it, and then no link is placed at all.
    const bool tested = p > 0 || (!Wraps && TestsFirstItemOverflow);
    // A flagged link breaks only when it is not already first on its line, so a line never ends up
    // empty. The length is tested as well, so items still wrap if the client area is shorter than
    // the one the flags were computed for.
    if ((tested && length < p + g + a) || (Wraps && i > lineStart && WrapsBefore(i))) {
      if (!Wraps) break;
      SetEndsLine(i - 1, true);
      finishLine(lineStart, i - 1, line);
      o += line + g;
      p = 0;
      g = 0;
      line = 0;
      lineStart = i;
    }
    TSpot& s = spots[static_cast<std::size_t>(i)];
    s = {p + g, a, t, o};
    bool ended = false;
    if (link.Align != iaLeft) {
      if (Wraps && ShowsButtons) {
        const int room = Vertical ? TM : LM;
        if (s.Start + a + room <= length) length -= room;
      }
      // An item too long for the rest of the line stays where it is rather than cover the ones before.
      switch (link.Align) {
        // With length 200, a start of 60 and an item of 40, centring in the remaining space starts
        // it at 110 and right alignment at 160. A client-aligned item stays at 60 and grows to
        // 140, but never below its MinWidth.
        case iaCenter: s.Start += std::max(0, (length - s.Start - a) / 2); break;
        case iaRight: s.Start = std::max(s.Start, length - a); break;
        case iaClient: s.Length = std::max(length - s.Start, link.MinWidth); break;
        default: break;
      }
      // An aligned item uses up its line. A following link of positive length then overflows,
      // which moves it to the next line on a wrapping toolbar and leaves it out on a single-line
      // one.
      p = length;
      ended = true;
      if (i + 1 < count) MarkShortened();
    }
    // A single line can be placed at once because it is centred in the client area. For a wrapping
    // toolbar the line's thickness is known only when the line is complete, so the spots wait for
    // finishLine.
    if (!Wraps) place(i, (clientAcross - t) / 2, line);
    if (!ended) p += g + a;
    line = std::max(line, t);
    last = i;
  }
  if (last >= 0) {
    SetEndsLine(last, true);
    if (Wraps) finishLine(lineStart, last, line);
  }
  // Links left out get an empty rectangle, so none keeps its place from an earlier layout.
  for (int i = last + 1; i < count; ++i) Place(i, {}, 0);
}

// ---- the toolbar window's view ---------------------------------------------------------------------

namespace {

// The sizes item controls measured during one size rule of a window, searches included: nothing
// an item shows changes meanwhile, and the search of a column toolbar would otherwise measure every
// control again for each height it tries. A control is measured anew when its alignment on the
// bar changes with the links shown.
struct TMeasureCache {
  struct TSizes {
    TdxBarItemAlign Align;
    int Width, Height, MinWidth;
  };
  const TdxBarControl* Window;
  std::map<const TdxBarItemControl*, TSizes> Sizes;
};
TMeasureCache* ActiveCache = nullptr;

// Keeps a cache for the window while the outermost rule runs.
class TMeasureCacheScope {
 public:
  explicit TMeasureCacheScope(const TdxBarControl* AWindow) {
    // Rules call each other through the window, which opens a scope at every step. Only the
    // outermost one installs its cache and removes it, so the inner calls share the sizes already
    // measured.
    if (ActiveCache) return;
    FCache.Window = AWindow;
    ActiveCache = &FCache;
    FOwns = true;
  }
  ~TMeasureCacheScope() {
    if (FOwns) ActiveCache = nullptr;
  }
  TMeasureCacheScope(const TMeasureCacheScope&) = delete;
  TMeasureCacheScope& operator=(const TMeasureCacheScope&) = delete;

 private:
  TMeasureCache FCache;
  bool FOwns = false;
};

// The window's links and item controls as the rules see them; item controls missing while the
// window has a handle are made on the way.
class TWindowMeasure final : public TdxBarToolbarMeasure {
 public:
  explicit TWindowMeasure(TdxBarControl* AWindow) : FWindow(AWindow), FLinks(AWindow->ItemLinks()) {
    TdxBar* bar = AWindow->ShownBar();
    TdxBarManager* manager = AWindow->BarManager();
    WindowStyle = AWindow->DockingStyle();
    Vertical = AWindow->IsVertical();
    Wraps = AWindow->WrapsItems();
    S = AWindow->SeparatorSize();
    M = AWindow->MarkAreaSize();
    ShowsButtons = AWindow->ShowsMDIOrCloseButtons();
    LM = AWindow->MDIAreaWidth();
    TM = AWindow->MDIAreaHeight();
    ShowsCloseButton = AWindow->ShowsCloseButton();
    // Without a painter the empty sizes, the close button width and the frames stay zero.
    if (TdxBarPainter* painter = AWindow->BarPainter()) {
      CloseButtonWidth = painter->CloseButtonSize().cx;
      const int glyph = manager ? manager->ImageOptions()->GlyphSize() : 16;
      EmptyLength = painter->PaddedButtonWidth(glyph);
      EmptyThickness = painter->PaddedButtonHeight(glyph);
      const bool grip = bar && bar->ShowsSizeGrip();
      // The loop relies on the docking styles being consecutive from dsNone to dsBottom and
      // fitting the five entries of Borders, which SizeForStyle indexes by style.
      for (int style = dsNone; style <= dsBottom; ++style) {
        TRect insets{};
        painter->CalcBarNonClient(AWindow, style, insets, grip);
        Borders[style] = {insets.Left + insets.Right, insets.Top + insets.Bottom};
      }
    }
    Collapses = FLinks && FLinks->RecentUseAllowed() && !(manager && manager->IsDesigning());
    SizesAsFloating = (AWindow->BehaviourFlags() & dxBarBehaviourPlainHitTest) != 0;
    if (bar) {
      FloatClientWidth = bar->FloatClientWidth();
      WholeRow = bar->WholeRow();
    }
    TdxDockControl* site = AWindow->DockControl();
    if (!site && bar) site = bar->RealDockControl();
    if (site && site->HandleAllocated()) {
      HasDockSite = true;
      DockClientSize = {site->ClientWidth(), site->ClientHeight()};
    }
    ClientSize = {AWindow->ClientWidth(), AWindow->ClientHeight()};
    TestsFirstItemOverflow = AWindow->TestsFirstItemOverflow();
  }

  int CanVisibleCount() override { return FLinks ? FLinks->CanVisibleCount() : 0; }
  // FLinks is used without a test here and in the other indexed calls. This relies on the counts
  // being 0 without links, so callers must keep their indexes below the count.
  TLink CanVisible(int AIndex) override { return Measure(FLinks->CanVisibleLinks(AIndex)); }
  int VisibleCount() override { return FLinks ? FLinks->VisibleCount() : 0; }
  TLink Visible(int AIndex) override { return Measure(FLinks->VisibleLinks(AIndex)); }
  int CollapsedCount() override { return FLinks ? FLinks->CollapsedCount() : -1; }
  void SetCollapsedCount(int ACount) override {
    if (FLinks) FLinks->SetCollapsedCount(ACount);
  }
  // Line starts are stored on the item controls and not in this view, which lives for a single
  // rule. That is how the flags set by one view's WrapForWidth reach the PlaceItems of another.
  bool WrapsBefore(int AIndex) override {
    TdxBarItemControl* control = FLinks->VisibleLinks(AIndex)->Control();
    return control && control->WrapsBefore();
  }
  void SetWrapsBefore(int AIndex, bool Value) override {
    if (TdxBarItemControl* control = FLinks->VisibleLinks(AIndex)->Control()) control->SetWrapsBefore(Value);
  }
  void Place(int AIndex, const TRect& R, int ALineThickness) override {
    TdxBarItemLink* link = FLinks->VisibleLinks(AIndex);
    link->SetLineThickness(ALineThickness);
    link->SetItemRect(R);
  }
  void SetEndsLine(int AIndex, bool Value) override {
    if (TdxBarItemControl* control = FLinks->VisibleLinks(AIndex)->Control()) control->SetEndsLine(Value);
  }
  void MarkShortened() override { FWindow->SetShortened(true); }
  void CalcViewInfo() override { FWindow->CalcViewInfo(); }

  // These overrides send the rules back to the window, so its answers are used wherever one rule
  // asks another.
  int MinLengthFor(TdxBarDockingStyle AStyle) override { return FWindow->MinLengthFor(AStyle); }
  int MinThicknessFor(TdxBarDockingStyle AStyle) override { return FWindow->MinThicknessFor(AStyle); }
  TSize CalcSizeForWidth(TdxBarDockingStyle AStyle, int AWidth) override {
    return FWindow->CalcSizeForWidth(AStyle, AWidth);
  }
  TSize CalcSizeForHeight(TdxBarDockingStyle AStyle, int AHeight) override {
    return FWindow->CalcSizeForHeight(AStyle, AHeight);
  }

 private:
  TLink Measure(TdxBarItemLink* ALink) {
    TdxBarItemControl* control = ALink->Control();
    if (!control && FWindow->HandleAllocated()) {
      ALink->CreateControl();
      control = ALink->Control();
    }
    // A link without a control measures as an empty, left-aligned one that begins no group, so it
    // takes no room in a line.
    if (!control) return {};
    TLink result;
    result.BeginGroup = ALink->BeginGroup();
    result.Align = control->EffectiveAlign();
    // If another window is measured while a cache is active, its controls are measured directly
    // and not stored.
    TMeasureCache* cache = ActiveCache && ActiveCache->Window == FWindow ? ActiveCache : nullptr;
    if (cache) {
      auto known = cache->Sizes.find(control);
      if (known != cache->Sizes.end() && known->second.Align == result.Align) {
        result.Width = known->second.Width;
        result.Height = known->second.Height;
        result.MinWidth = known->second.MinWidth;
        return result;
      }
    }
    result.Width = control->ComputeWidth();
    result.Height = control->ComputeHeight();
    result.MinWidth = control->MinWidth();
    if (cache) cache->Sizes[control] = {result.Align, result.Width, result.Height, result.MinWidth};
    return result;
  }

  TdxBarControl* FWindow;
  TdxBarItemLinks* FLinks;
};

}  // namespace

// The window's rules are the arithmetic's; a fresh view for each, as the links may have changed.
int TdxBarControl::MinLengthFor(TdxBarDockingStyle AStyle) {
  TMeasureCacheScope cache(this);
  TWindowMeasure view(this);
  // The qualified name bypasses virtual dispatch and is essential: a plain call would reach the
  // override in TWindowMeasure, which calls this method again without end. The three methods below
  // do the same, while the rules that are not virtual can be called directly.
  return view.TdxBarToolbarMeasure::MinLengthFor(AStyle);
}

int TdxBarControl::MinThicknessFor(TdxBarDockingStyle AStyle) {
  TMeasureCacheScope cache(this);
  TWindowMeasure view(this);
  return view.TdxBarToolbarMeasure::MinThicknessFor(AStyle);
}

TSize TdxBarControl::CalcSizeForWidth(TdxBarDockingStyle AStyle, int AWidth) {
  TMeasureCacheScope cache(this);
  TWindowMeasure view(this);
  return view.TdxBarToolbarMeasure::CalcSizeForWidth(AStyle, AWidth);
}

TSize TdxBarControl::CalcSizeForHeight(TdxBarDockingStyle AStyle, int AHeight) {
  TMeasureCacheScope cache(this);
  TWindowMeasure view(this);
  return view.TdxBarToolbarMeasure::CalcSizeForHeight(AStyle, AHeight);
}

int TdxBarControl::FullWidthFor(TdxBarDockingStyle AStyle) {
  TMeasureCacheScope cache(this);
  return TWindowMeasure(this).FullWidthFor(AStyle);
}

int TdxBarControl::FullHeightFor(TdxBarDockingStyle AStyle) {
  TMeasureCacheScope cache(this);
  return TWindowMeasure(this).FullHeightFor(AStyle);
}

void TdxBarControl::WrapForWidth(bool ADocked, int ALength, TSize& ASize) {
  TMeasureCacheScope cache(this);
  TWindowMeasure(this).WrapForWidth(ADocked, ALength, ASize);
}

TSize TdxBarControl::SizeForStyle(TdxBarDockingStyle AStyle) {
  TMeasureCacheScope cache(this);
  return TWindowMeasure(this).SizeForStyle(AStyle);
}

void TdxBarControl::CalcHorizontalItemRects() { TWindowMeasure(this).PlaceItems(); }

int TdxBarControl::MDIAreaWidth() const {
  // Three MDI buttons stand side by side on a horizontal toolbar and one above the other on a
  // vertical one, where MDIAreaHeight grows instead. With buttons 18 wide the area is 3 * 18 + 2 =
  // 56 horizontally and 18 vertically; without the MDI buttons it has the size of one button.
  return !IsVertical() && ShowsMDIButtons() ? 3 * MDIButtonCX() + 2 : MDIButtonCX();
}

int TdxBarControl::MDIAreaHeight() const {
  return IsVertical() && ShowsMDIButtons() ? 3 * MDIButtonCY() + 2 : MDIButtonCY();
}

// When the inherited search finds nothing, a point in the free space of a line is still matched to
// that line. AVertical and AOnSeparator keep whatever the inherited call left in them.
bool TdxBarControl::DropPositionAt(const TPoint& P, TdxBarItemLink*& ALink, bool& AVertical, bool& ABefore,
                                   bool& AOnSeparator) const {
  if (TCustomdxBarControl::DropPositionAt(P, ALink, AVertical, ABefore, AOnSeparator)) return true;
  auto* self = const_cast<TdxBarControl*>(this);
  if (!FItemLinks || !RectContainsPoint(TRect(self->ClientRect()), P)) return false;
  const bool vertical = IsVertical();
  TdxBarItemLink* rowStart = nullptr;
  for (int i = 0; i < FItemLinks->VisibleCount(); ++i) {
    TdxBarItemLink* link = FItemLinks->VisibleLinks(i);
    if (!rowStart) rowStart = link;
    TdxBarItemControl* control = link->Control();
    // A line is recognised by the item that ends it, so this depends on the flags PlaceItems set.
    // Only that item's rectangle decides whether the point is level with the line.
    if (!control || !control->EndsLine()) continue;
    const TRect r = ItemInnerRect(control);
    if (vertical ? P.X >= r.Left && P.X < r.Right : P.Y >= r.Top && P.Y < r.Bottom) {
      ABefore = vertical ? P.Y < r.Top : P.X < r.Left;
      const TdxBarItemAlign align = control->EffectiveAlign();
      // A point ahead of the last item normally means the front of the line, hence its first link.
      // If the last item is centred or right-aligned, the gap lies directly before it, so the drop
      // goes in front of that item.
      ALink = ABefore && align != iaCenter && align != iaRight ? rowStart : link;
      return true;
    }
    rowStart = nullptr;
  }
  return false;
}
