/*
 * Computes where a group box puts its caption, frame and text, and how a group's items fill a
 * grid. The functions keep no state: callers pass in measured sizes and get rectangles, flags or
 * indexes back. CaptionPositionOf reduces an alignment to one side of the box, and the plain and
 * skinned layouts branch on that side. In the panel manner the content rectangle comes first, and
 * the text measured inside it is then placed by PanelCaptionTextRect. For items, the column count
 * gives the row count, and both feed the item bounds.
 */
#include "ui/choice/GroupBoxLayout.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/win/Keys.h"
#include "ui/foundation/geometry/Geometry.h"

// alCenterCenter belongs to no side and ends as gcpNone, which gives it an empty band in the
// skinned layout.
TcxGroupBoxCaptionPosition CaptionPositionOf(TcxCaptionAlignment Alignment) {
  switch (Alignment) {
    case alTopLeft: case alTopCenter: case alTopRight: return gcpTop;
    case alBottomLeft: case alBottomCenter: case alBottomRight: return gcpBottom;
    case alLeftTop: case alLeftCenter: case alLeftBottom: return gcpLeft;
    case alRightTop: case alRightCenter: case alRightBottom: return gcpRight;
    default: return gcpNone;
  }
}

bool IsVerticalCaption(TcxCaptionAlignment Alignment, bool PanelManner) {
  // The range test relies on the enum listing the six left and right alignments together;
  // reordering them would change which captions are turned.
  return !PanelManner && Alignment >= alLeftTop && Alignment <= alRightBottom;
}

TcxGroupBoxCaptionPosition OppositeCaptionPosition(TcxGroupBoxCaptionPosition Position) {
  switch (Position) {
    case gcpTop: return gcpBottom;
    case gcpBottom: return gcpTop;
    case gcpLeft: return gcpRight;
    case gcpRight: return gcpLeft;
    default: return gcpNone;
  }
}

bool GroupBoxAllowsShadow(TcxCaptionAlignment Alignment, bool PanelManner) {
  if (PanelManner) return true;
  const TcxGroupBoxCaptionPosition position = CaptionPositionOf(Alignment);
  return position == gcpTop || position == gcpLeft;
}

int GroupBoxCaptionSideExtent(TcxGroupBoxCaptionPosition Position, int SampleHeight) {
  // A sample height of 13 gives 13 / 2 + 1 = 7 pixels for a top caption and 6 for a left one.
  return Position == gcpTop || Position == gcpBottom ? SampleHeight / 2 + 1 : SampleHeight / 2;
}

TRect PlainGroupBoxCaptionRect(TcxCaptionAlignment Alignment, int W, int H, int S, int TW, int TH,
                               bool CaptionEmpty) {
  if (CaptionEmpty) return TRect();
  // This start value already fits alTopLeft, and its horizontal part serves alBottomLeft too.
  TRect r(8, 0, 8 + TW, TH);
  switch (Alignment) {
    case alTopCenter: case alBottomCenter: case alCenterCenter:
      r.Left = ((W - S) - TW) / 2;
      r.Right = r.Left + TW;
      break;
    case alTopRight: case alBottomRight:
      // The shadow comes off the width first: W 200, S 3 and TW 40 give Right 189 and Left 149.
      r.Right = W - S - 8;
      r.Left = r.Right - TW;
      break;
    case alLeftTop: r = TRect(0, 8, TH, 9 + TW); break;
    case alLeftCenter:
      r.Left = 0;
      r.Right = TH;
      // Turned left captions are one pixel longer than their text: H 100, S 0 and TW 40 give
      // Bottom 70 and Top 29.
      r.Bottom = (H - S) - (H - S - TW) / 2;
      r.Top = r.Bottom - TW - 1;
      break;
    case alLeftBottom:
      r.Left = 0;
      r.Right = TH;
      r.Bottom = H - S - 8;
      r.Top = r.Bottom - TW - 1;
      break;
    // Right captions touch the outer edge and leave S out, since GroupBoxAllowsShadow refuses a
    // shadow for them in the plain manner.
    case alRightTop: r = TRect(W - TH, 8, W, 8 + TW); break;
    case alRightCenter:
      r = TRect(W - TH, (H - TW) / 2, W, 0);
      r.Bottom = r.Top + TW;
      break;
    case alRightBottom: r = TRect(W - TH, H - 8 - TW, W, H - 8); break;
    default: break;
  }
  // Bottom and centred captions have only their horizontal place so far; the vertical one is set
  // here.
  if (CaptionPositionOf(Alignment) == gcpBottom) {
    r.Top = H - TH;
    r.Bottom = H;
  } else if (Alignment == alCenterCenter) {
    r.Top = ((H - S) - TH) / 2;
    r.Bottom = r.Top + TH;
  }
  return r;
}

// The result is four side widths held in a TRect, not a rectangle: margins of 4 at the top and 3
// at the bottom give a top caption a Top of 7.
TRect SkinnedCaptionBand(TcxGroupBoxCaptionPosition Position, const TRect& M) {
  switch (Position) {
    case gcpTop: return TRect(0, M.Top + M.Bottom, 0, 0);
    case gcpBottom: return TRect(0, 0, 0, M.Top + M.Bottom);
    case gcpLeft: return TRect(M.Left + M.Right, 0, 0, 0);
    case gcpRight: return TRect(0, 0, M.Left + M.Right, 0);
    default: return TRect();
  }
}

TcxSkinnedCaptionLayout SkinnedGroupBoxCaptionLayout(TcxCaptionAlignment Alignment, int W, int H, int TW, int TH,
                                                      int QqHeight, const TRect& Margins, bool NonClient,
                                                      const std::function<void(int& Value)>& MeasureCaptionHeight) {
  const TcxGroupBoxCaptionPosition position = CaptionPositionOf(Alignment);
  const TRect band = SkinnedCaptionBand(position, Margins);
  // Keeps the caption at least as deep as the "Qq" sample, even when its own text measures less.
  const int depth = std::max(TH, QqHeight);
  TcxSkinnedCaptionLayout l;
  l.BorderRect = TRect(0, 0, W, H);
  TRect& c = l.CaptionRect = l.BorderRect;
  switch (position) {
    case gcpTop:
      c.Bottom = c.Top + depth;
      // Both branches give the same total depth. With depth 15 and a band of 7, the caption runs
      // from 0 to 22 inside the client area, or from -7 to 15 when the band lies outside it.
      if (NonClient)
        c.Top -= band.Top;
      else
        c.Bottom += band.Top;
      break;
    case gcpBottom: c.Top = c.Bottom - depth - band.Bottom; break;
    case gcpLeft:
      c.Right = c.Left + depth;
      if (NonClient)
        c.Left -= band.Left;
      else
        c.Right += band.Left;
      break;
    case gcpRight: c.Left = c.Right - depth - band.Right; break;
    default: c = CenterExtentInRect(c, TW, depth); break;
  }
  // A band moved out at the top or left shortens the border by the same amount at the far end;
  // bottom and right captions are laid out alike either way.
  if (NonClient) {
    if (position == gcpTop) l.BorderRect.Bottom -= band.Top;
    if (position == gcpLeft) l.BorderRect.Right -= band.Left;
  }

  // The text rectangle is taken before MeasureCaptionHeight can change the depth, so the callback
  // moves the caption's inner edge but not the text.
  TRect& t = l.TextRect = RectWithinMargins(c, Margins);
  switch (Alignment) {
    case alTopRight: case alBottomRight: t.Left = t.Right - TW; break;
    case alTopCenter: case alBottomCenter: t.Left = (t.Left + t.Right - TW) / 2; break;
    case alLeftTop: case alRightTop: t.Bottom = t.Top + TW; break;
    case alLeftBottom: case alRightBottom: t.Top = t.Bottom - TW; break;
    case alLeftCenter: case alRightCenter:
      t.Top = (t.Top + t.Bottom - TW) / 2;
      t.Bottom = t.Top + TW;
      break;
    default: break;
  }

  const bool vertical = IsVerticalCaption(Alignment, false);
  int value = vertical ? c.Right - c.Left : c.Bottom - c.Top;
  if (MeasureCaptionHeight) MeasureCaptionHeight(value);
  // The outer edge stays fixed and the inner one moves. A centred caption ignores the measured
  // value.
  switch (position) {
    case gcpTop: c.Bottom = c.Top + value; break;
    case gcpBottom: c.Top = c.Bottom - value; break;
    case gcpLeft: c.Right = c.Left + value; break;
    case gcpRight: c.Left = c.Right - value; break;
    default: break;
  }
  return l;
}

namespace {

// These tests decide both the indents and the text alignment of the panel manner. A corner such as
// alTopLeft passes the left and the top test, while alCenterCenter passes only the two centring
// ones.
bool IndentsLeft(TcxCaptionAlignment A) {
  return A == alTopLeft || A == alBottomLeft || CaptionPositionOf(A) == gcpLeft;
}
bool IndentsRight(TcxCaptionAlignment A) {
  return A == alTopRight || A == alBottomRight || CaptionPositionOf(A) == gcpRight;
}
bool IndentsTop(TcxCaptionAlignment A) {
  return CaptionPositionOf(A) == gcpTop || A == alLeftTop || A == alRightTop;
}
bool IndentsBottom(TcxCaptionAlignment A) {
  return CaptionPositionOf(A) == gcpBottom || A == alLeftBottom || A == alRightBottom;
}
bool CentredAcross(TcxCaptionAlignment A) {
  return A == alTopCenter || A == alBottomCenter || A == alCenterCenter;
}
bool CentredUpDown(TcxCaptionAlignment A) {
  return A == alLeftCenter || A == alRightCenter || A == alCenterCenter;
}

}  // namespace

TRect PanelCaptionContentRect(TcxCaptionAlignment A, const TRect& Bounds, int Shadow, int BorderWidth,
                              int CaptionIndent) {
  // The shadow lies to the right and below only. Bounds of 200 x 100 at the origin with shadow 3,
  // border 1 and indent 2 give (3, 3, 196, 96) for alTopLeft.
  TRect r(Bounds.Left, Bounds.Top, Bounds.Right - Shadow, Bounds.Bottom - Shadow);
  r = GrowRect(r, -BorderWidth, -BorderWidth);
  if (IndentsLeft(A)) r.Left += CaptionIndent;
  if (IndentsRight(A)) r.Right -= CaptionIndent;
  if (IndentsTop(A)) r.Top += CaptionIndent;
  if (IndentsBottom(A)) r.Bottom -= CaptionIndent;
  return r;
}

// Left and top need no flag, as DT_LEFT and DT_TOP are zero. DrawText honours DT_VCENTER and
// DT_BOTTOM only with DT_SINGLELINE, so a wrapped caption gets its vertical place from
// PanelCaptionTextRect.
unsigned PanelCaptionTextFlags(TcxCaptionAlignment A, bool WordWrap) {
  unsigned flags = 0;
  if (CentredAcross(A)) flags |= win::DT_CENTER;
  if (IndentsRight(A)) flags |= win::DT_RIGHT;
  if (CentredUpDown(A)) flags |= win::DT_VCENTER;
  if (IndentsBottom(A)) flags |= win::DT_BOTTOM;
  flags |= WordWrap ? win::DT_WORDBREAK : win::DT_SINGLELINE;
  return flags;
}

TRect PanelCaptionTextRect(TcxCaptionAlignment A, const TRect& Content, const TRect& Measured) {
  const int width = Measured.Right - Measured.Left, height = Measured.Bottom - Measured.Top;
  TRect t = MakeBoundsRect(Content.Left, Content.Top, width, height);
  // The shifts subtract the text's own left and top edge as well: centred panel captions sit that
  // much left of and above the middle.
  if (CentredAcross(A))
    t = ShiftRect(t, (Content.Right - Content.Left - width - t.Left) / 2, 0, true);
  else if (IndentsRight(A))
    t = PlaceRectLeftAt(t, Content.Right - width, width);
  // Settled apart from the horizontal place, so alRightCenter is both flush right and centred up
  // and down.
  if (CentredUpDown(A))
    t = ShiftRect(t, 0, (Content.Bottom - Content.Top - height - t.Top) / 2, true);
  else if (IndentsBottom(A))
    t = PlaceRectTopAt(t, Content.Bottom - height, height);
  return t;
}

int BalancedColumnCount(int Columns, int ItemCount) {
  const int c = std::min(std::max(Columns, 1), ItemCount);
  if (c <= 0) return 0;
  // Rounds up, then derives the columns again from the rows: 5 items in 4 columns need 2 rows, and
  // (5 + 1) / 2 leaves 3 columns.
  const int rows = (ItemCount + c - 1) / c;
  return (ItemCount + rows - 1) / rows;
}

int UnbalancedColumnCount(int Columns, int ItemCount) {
  const int c = std::min(Columns, ItemCount);
  return c <= 0 ? 1 : c;
}

int ItemRowCount(int ItemCount, int ColumnCount) {
  // Zero columns give zero rows, which ButtonGroupArrowTarget rejects before it divides.
  return ColumnCount <= 0 ? 0 : (ItemCount + ColumnCount - 1) / ColumnCount;
}

TRect ButtonGroupItemBounds(int Index, const TRect& B, const TRect& E, int Columns, int Rows, int ContentAdjust,
                            int FirstColumnInset, int ColumnSpacing) {
  // Columns and Rows must be above zero, as both are divisors. A width of 200 with extents of 10
  // on each side, spacing 4, no adjustment and 3 columns gives (200 - 20 - 8) / 3 = 57.
  const int cw = (B.Right - B.Left - E.Left - E.Right + ContentAdjust - (Columns - 1) * ColumnSpacing) / Columns;
  const int hv = B.Bottom - B.Top - E.Top - E.Bottom;
  const int rh = hv / Rows;
  // Half of the height that does not divide evenly goes above the first row: 80 pixels in 3 rows
  // leave 2, so the grid starts 1 pixel lower.
  const int top0 = B.Top + E.Top + (hv % Rows) / 2;
  const int column = Index / Rows, row = Index % Rows;
  const int left = B.Left + E.Left + (cw + ColumnSpacing) * column + FirstColumnInset;
  const int top = row * rh + top0;
  return TRect(left, top, left + cw, top + rh);
}

int ButtonGroupArrowTarget(int Index, unsigned Key, int ItemCount, int Rows) {
  if (Rows <= 0 || Index < 0 || Index >= ItemCount) return -1;
  const int column = Index / Rows, row = Index % Rows;
  // The last column may be short: with 5 items in 2 rows it holds one, so Down from item 4 answers
  // -1.
  const int inColumn = std::min(Rows, ItemCount - column * Rows);
  switch (Key) {
    case win::VK_LEFT: return column > 0 ? Index - Rows : -1;
    case win::VK_UP: return row > 0 ? Index - 1 : -1;
    // Right needs an item in the same row of the next column: of 5 items in 2 rows, item 2 leads
    // to 4 but item 3 to none.
    case win::VK_RIGHT: return Index + Rows < ItemCount ? Index + Rows : -1;
    case win::VK_DOWN: return row < inColumn - 1 ? Index + 1 : -1;
    default: return -1;
  }
}
