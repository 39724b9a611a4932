/*
 * Breaks text into rows that fit a rectangle, places the rows, and draws or measures them through
 * GDI. DrawLayoutText runs the whole path: it selects font and colour, reads the metrics into
 * TcxTextLayoutParams, builds the rows, positions them, then either paints them or hands back the
 * measured rectangle. TcxTextRows carries the text and its rows between the steps, so its text has
 * to be assigned before rows are built, and rows have to be positioned before they are drawn. The
 * parameters depend on the font selected in the DC and go stale when it changes. The pattern
 * brushes are the one GDI resource kept between calls; ReleaseTextPatternBrushes frees them.
 */
#include "ui/foundation/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/system/CodePage.h"
#include "platform/system/Locale.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/text/Accelerators.h"

using namespace win;

// ---- characters ---------------------------------------------------------------------------------

bool IsNoLineStartChar(char32_t C) {
  // Keep the table in ascending order without gaps in the sorting: the binary search below misses
  // entries that are out of place.
  static constexpr char32_t kChars[] = {
      0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003E, 0x003F, 0x005D, 0x007D, 0x00A8, 0x00B0,
      0x00B7, 0x02C7, 0x02C9, 0x2013, 0x2014, 0x2015, 0x2016, 0x2018, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026,
      0x2027, 0x2032, 0x2033, 0x2103, 0x2236, 0x2574, 0x3001, 0x3002, 0x3003, 0x3005, 0x3009, 0x300B, 0x300D,
      0x300F, 0x3011, 0x3015, 0x3017, 0x301E, 0x309B, 0x309C, 0xFE30, 0xFE31, 0xFE33, 0xFE34, 0xFE36, 0xFE38,
      0xFE3A, 0xFE3C, 0xFE3E, 0xFE40, 0xFE42, 0xFE44, 0xFE4F, 0xFE50, 0xFE51, 0xFE52, 0xFE54, 0xFE55, 0xFE56,
      0xFE57, 0xFE5A, 0xFE5C, 0xFE5E, 0xFF01, 0xFF02, 0xFF05, 0xFF07, 0xFF09, 0xFF0C, 0xFF0D, 0xFF0E, 0xFF1A,
      0xFF1B, 0xFF1E, 0xFF1F, 0xFF3D, 0xFF5C, 0xFF5D, 0xFF5E, 0xFF61, 0xFF63, 0xFF64, 0xFF9E, 0xFF9F};
  if (C >= 0xFFE0 && C <= 0xFFFF) return true;
  return std::binary_search(std::begin(kChars), std::end(kChars), C);
}

namespace {

// Whether a character takes more than one byte in the ANSI code page, asked once per character.
bool IsMultiByteInAnsi(char32_t C) {
  if (C > 0xFFFF) return false;  // GBK holds none: they become a one-byte '?'
  // -1 marks a character not asked about yet; 0 and 1 are answers, so each conversion is done once
  // and then read from the table.
  static std::vector<std::int8_t> known(0x10000, -1);
  std::int8_t& k = known[C];
  if (k < 0) {
    std::string utf8;
    Utf8Append(utf8, C);
    k = platform::Utf8ToCodePage(utf8, platform::kCodePageAnsi).size() > 1 ? 1 : 0;
  }
  return k == 1;
}

}  // namespace

// The fixed ranges count on every system. Other characters above 0x7F depend on the ANSI code
// page: U+3002 takes two bytes in code page 936 and so breaks like an ideograph there, while a
// single-byte code page makes it part of a word.
bool IsIdeographChar(char32_t C) {
  if ((C >= 0x4E00 && C <= 0x9FFF) || (C >= 0x3040 && C <= 0x30FF) || (C >= 0xAC00 && C <= 0xD7A3)) return true;
  return C > 0x7F && IsMultiByteInAnsi(C);
}

namespace {

bool IsBlank(char32_t C) { return C == U' ' || C == U'\t'; }
bool IsLineBreak(char32_t C) { return C == U'\r' || C == U'\n'; }

// The system locale writes an East Asian language: characters break wherever words may.
bool FarEastLocale() {
  // The low ten bits of a language identifier are the primary language, so 0x0804 and 0x0404 both
  // give 0x04. The three values are Chinese, Japanese and Korean.
  const LANGID primary = static_cast<LANGID>(GetSystemDefaultLCID() & 0x3FF);
  return primary == 0x04 || primary == 0x11 || primary == 0x12;
}

// The logical extent of a device extent.
TSize LogicalExtent(HDC DC, int DX, int DY) {
  // Converting two points and subtracting cancels the window and viewport origins. The absolute
  // value covers mapping modes whose vertical axis points up.
  POINT p[2] = {{0, 0}, {DX, DY}};
  DPtoLP(DC, p, 2);
  return TSize(std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y));
}

// The DC's clip region, put back by Restore.
class SavedClip {
 public:
  // GetClipRgn fills a region that already exists, hence the empty one made first. It returns 1
  // when the DC has a clip region; otherwise FHad stays false and Restore selects null, which
  // removes clipping altogether.
  explicit SavedClip(HDC DC) : FDC(DC), FRegion(CreateRectRgn(0, 0, 0, 0)) {
    FHad = GetClipRgn(DC, FRegion) == 1;
  }
  // Leaving the scope frees the region but does not put the clip back: Restore has to be called
  // for that. SelectClipRgn works on a copy, so deleting the region afterwards leaves the DC's
  // clip intact.
  ~SavedClip() { DeleteObject(FRegion); }
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;
  void Restore() { SelectClipRgn(FDC, FHad ? FRegion : nullptr); }

 private:
  HDC FDC;
  HRGN FRegion;
  bool FHad = false;
};

// Index 0 is the normal pattern, 1 the bold one. Each is created on first use and shared by later
// drawing.
HBRUSH gPatternBrushes[2] = {nullptr, nullptr};

// A 0 bit paints in the text colour, a 1 bit in the background colour: the normal pattern is a
// checkerboard of single pixels, the bold one solid.
HBRUSH PatternBrush(bool Bold) {
  HBRUSH& brush = gPatternBrushes[Bold ? 1 : 0];
  if (!brush) {
    WORD rows[8];
    // Rows of a monochrome bitmap are padded to 16 bits, so one WORD holds a row of eight pixels.
    // Both of its bytes are equal, which makes the byte order irrelevant; alternating 0x5555 and
    // 0xAAAA shifts the dots by one pixel per row.
    for (int i = 0; i < 8; ++i) rows[i] = Bold ? 0x0000 : (i % 2 == 0 ? 0x5555 : 0xAAAA);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
    brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
  }
  return brush;
}

// Gives 0 for a length of zero or less, so callers can pass the empty head or tail of a row.
int TextWidthOf(HDC DC, const TIndexedText& Text, int From, int Length, bool ExpandTabs) {
  TSize size;
  CalcTextExtents(DC, Text, From, Length, ExpandTabs, size);
  return size.cx;
}

// The most characters from From (at most Length) whose extent fits in MaxWidth; -1 when the
// query fails.
int FittingCharacters(HDC DC, const TIndexedText& Text, int From, int Length, int MaxWidth) {
  INT fit = 0;
  // Negative room, as when the ellipsis is wider than the rectangle, is asked as zero. Callers
  // have to deal with -1 themselves, and both do so by raising it to their own minimum.
  if (!GetTextExtentExPoint(DC, Text.At(From), Length, std::max(0, MaxWidth), &fit, nullptr, nullptr)) return -1;
  return std::clamp(static_cast<int>(fit), 0, Length);
}

struct RowBreakOptions {
  bool WordBreaking;
  bool CharBreaking;
};

// The justified alignments 3 and 4 wrap at words even without the WordBreak flag, since there is
// nothing to stretch otherwise. Breaking inside a word is an addition to word wrapping, so
// CharBreak alone has no effect, and SingleLine turns both off.
RowBreakOptions BreakOptionsOf(const TcxTextLayoutParams& P) {
  const bool word = !P.SingleLine && (P.WordBreak || P.HorzAlignment == 3 || P.HorzAlignment == 4);
  return {word, word && (P.CharBreak || P.EditControl)};
}

// The end of the break unit at P: a blank alone, an ideograph (with a character that may not
// begin a row after it), or a run up to the next blank, line break or ideograph.
int NextBreakPosition(const TIndexedText& T, int P, int End) {
  const char32_t c = T[P];
  if (IsBlank(c)) return P + 1;
  if (IsIdeographChar(c)) return (P + 1 < End && IsNoLineStartChar(T[P + 1])) ? P + 2 : P + 1;
  int q = P;
  while (q < End && !IsBlank(T[q]) && !IsLineBreak(T[q]) && !IsIdeographChar(T[q])) ++q;
  return q;
}

int NextLineEnd(const TIndexedText& T, int P, int End) {
  while (P < End && !IsLineBreak(T[P])) ++P;
  return P;
}

// One CR LF or LF CR pair, or a single CR or LF, at P.
int SkipLineBreak(const TIndexedText& T, int P, int End) {
  if (P >= End || !IsLineBreak(T[P])) return P;
  const char32_t first = T[P++];
  // Only two different characters form a pair: CR LF is one break, while LF LF is two and leaves
  // an empty row between them.
  if (P < End && IsLineBreak(T[P]) && T[P] != first) ++P;
  return P;
}

// Wrapped tells a row cut for lack of width from one that ended at a line break or at the end of
// the text; blank trimming and justification depend on it.
struct BrokenRow {
  int End = 0;    // one past the row's last character
  int Next = 0;   // where the next row starts
  int Width = 0;
  bool Wrapped = false;
};

// Takes break units greedily while they fit. With 10-pixel characters and a MaxWidth of 50, "ab
// cdef" accepts "ab" (20) and the blank (30); "cdef" would reach 70, so the row ends at offset 3
// with width 30. The blank is still part of the row, and BuildTextRows decides what becomes of it.
BrokenRow BreakTextRow(HDC DC, const TIndexedText& T, int P, int End, int MaxWidth, const TcxTextLayoutParams& Params,
                       bool EllipsisRow) {
  const RowBreakOptions options = BreakOptionsOf(Params);
  const int rowStart = P;
  int accepted = 0;
  BrokenRow row;
  while (P < End) {
    int q = (options.WordBreaking && !Params.MeasureOnly) ? NextBreakPosition(T, P, End) : NextLineEnd(T, P, End);
    // The row is measured from its start. Advances add up exactly (the drawing layer neither
    // kerns nor shapes), so only tab stops, which depend on where the row begins, need the whole
    // row measured again; a long row stays linear.
    const int width = Params.ExpandTabs ? TextWidthOf(DC, T, rowStart, q - rowStart, true)
                                        : accepted + TextWidthOf(DC, T, P, q - P, false);
    if (options.WordBreaking && width > MaxWidth && q > P) {
      row.Wrapped = true;
      // A row that will end in an ellipsis does not push the overflowing unit to the next row. It
      // takes the unit in, whole or in part, so the dots come as far right as possible instead of
      // after the last full word.
      if (P > rowStart && !EllipsisRow) {
        row.End = row.Next = P;
        row.Width = accepted;
      } else if (options.CharBreaking) {
        int fit = FittingCharacters(DC, T, P, q - P, MaxWidth - accepted);
        // At least one character is taken even if none fits or the query failed with -1. Without
        // this the next row would start where this one did and BuildTextRows would not get any
        // further.
        fit = std::max(1, fit);
        row.End = row.Next = P + fit;
        row.Width = TextWidthOf(DC, T, rowStart, row.End - rowStart, Params.ExpandTabs);
      } else {
        // The segment stays whole and overflows; under an ellipsis the line break after it goes
        // with it.
        row.End = row.Next = q;
        row.Width = width;
        if (Params.EndEllipsis && q < End && IsLineBreak(T[q])) {
          row.Next = SkipLineBreak(T, q, End);
          row.Wrapped = false;
        }
      }
      return row;
    }
    // End stays before the break and Next goes past it: for "ab", CR, LF, "cd" they are 2 and 4.
    if (q < End && IsLineBreak(T[q])) {
      row.End = q;
      row.Next = SkipLineBreak(T, q, End);
      row.Width = width;
      return row;
    }
    P = q;
    accepted = width;
  }
  row.End = row.Next = End;
  row.Width = accepted;
  return row;
}

// RunningHeight already includes the row in question. With rows of 10 in a height of 25, plain
// text ends with the third row (30 > 25), which is partly visible; edit-control rules end it with
// the second, because 20 + 10 would pass 25.
bool IsLastTextRow(const TcxTextLayoutParams& P, const TRect& R, int RowCount, int RunningHeight, int MaxRows) {
  if (P.SingleLine) return true;
  if (P.VertAlignment == 0 && !P.MeasureOnly && !P.CountRows) {
    // With edit-control rules and clipping a partly visible row is never produced.
    if (P.EditControl && !P.NoClip) return RunningHeight + P.RowHeight > HeightOfRect(R);
    return RunningHeight > HeightOfRect(R);
  }
  // Centred and bottom-aligned text needs its full row count before it can be placed, and
  // measuring has no height to stop at, so here just MaxRows sets the limit.
  return MaxRows > 0 && RowCount == MaxRows;
}

// What the system's own character set is when a font says DEFAULT_CHARSET.
BYTE EffectiveCharset(BYTE Charset) {
  if (Charset != DEFAULT_CHARSET) return Charset;
  switch (GetACP()) {
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    default: return ANSI_CHARSET;
  }
}

// These character sets measure a highlight from the row's right end; for text read from left to
// right that gives the same pixels.
bool TextRendersRightToLeft(BYTE Charset, const TIndexedText& T, int From) {
  const BYTE charset = EffectiveCharset(Charset);
  if (charset != 134 && charset != 136 && charset != 178) return false;
  return From < T.Length() && T[From] > 0x7F && IsMultiByteInAnsi(T[From]);
}

void DrawRowText(HDC DC, const TcxTextLayoutParams& Params, const TIndexedText& T, const TcxTextRowInfo& Row,
                 int Length) {
  if (Length <= 0) return;
  // The last argument makes tab stops count from the row's left edge, as they do when the row is
  // measured; otherwise the drawn width would differ from Row.Width.
  if (Params.ExpandTabs)
    TabbedTextOut(DC, Row.Left, Row.Top, T.At(Row.TextOffset), std::min(Length, 4096), 0, nullptr, Row.Left);
  else
    TextOut(DC, Row.Left, Row.Top, T.At(Row.TextOffset), Length);
}

void DrawEllipsis(HDC DC, const TcxTextLayoutParams& Params, const TRect& R, const TRect& RowBox, int CutWidth) {
  const int x = R.Left + CutWidth;
  // Dots that would start at or beyond the right edge are dropped. Those that start inside but do
  // not fit are clipped to the row box, unless clipping is off.
  if (x >= R.Right) return;
  const bool fits = x + Params.EllipsisWidth <= R.Right;
  RECT box = RowBox;
  ExtTextOut(DC, x, RowBox.Top, (Params.NoClip || fits) ? 0 : ETO_CLIPPED, &box, "...", 3, nullptr);
}

}  // namespace

// ---- parameters -------------------------------------------------------------------------------------

void FillTextParams(HDC DC, TcxTextLayoutFlags Flags, TcxTextLayoutParams& Params, double LineSpacing) {
  // The font has to be selected into the DC before this call. If the metrics query fails, the
  // fields it would fill keep their defaults.
  Params = TcxTextLayoutParams();
  TEXTMETRIC tm;
  if (GetTextMetrics(DC, &tm)) {
    Params.TextHeight = tm.tmHeight;
    Params.Bold = tm.tmWeight >= FW_BOLD;
    // Going through unsigned char keeps a break character of 0x80 or above from being
    // sign-extended into a different UTF-16 unit.
    Params.BreakChar = static_cast<char16_t>(static_cast<unsigned char>(tm.tmBreakChar));
    Params.MaxCharWidth = tm.tmMaxCharWidth;
    Params.CharSet = tm.tmCharSet;
    if (Flags & tlfExternalLeading) Params.ExternalLeading = tm.tmExternalLeading;
  }
  // Alignment values as the row code uses them: 0 left, 1 centre, 2 right, 3 justifies wrapped
  // rows, 4 justifies every row. Vertically 0 is top, 1 centre, 2 bottom and 3 spreads the rows
  // over the height.
  Params.HorzAlignment = static_cast<std::uint8_t>(Flags & tlfHorzMask);
  Params.VertAlignment = static_cast<std::uint8_t>((Flags & tlfVertMask) >> 4);
  Params.WordBreak = Flags & tlfWordBreak;
  Params.SingleLine = Flags & tlfSingleLine;
  Params.ExpandTabs = Flags & tlfExpandTabs;
  Params.EndEllipsis = Flags & tlfEndEllipsis;
  Params.ExternalLeadingUsed = Flags & tlfExternalLeading;
  Params.EditControl = Flags & tlfEditControl;
  Params.SkipSpacesAfterWrap = Flags & tlfSkipSpacesAfterWrap;
  Params.NoClip = Flags & tlfNoClip;
  Params.AutoIndents = Flags & tlfAutoIndents;
  Params.PatternText = Flags & tlfPatternText;
  Params.KeepLeft = Flags & tlfKeepLeft;
  Params.KeepTop = Flags & tlfKeepTop;
  Params.CharBreak = (Flags & tlfCharBreak) || FarEastLocale();
  Params.CountRows = Flags & tlfCountRows;
  Params.MeasureOnly = Flags & tlfMeasureOnly;
  Params.HidePrefix = Flags & tlfHidePrefix;
  // Indents are multiplied by this, so it is held at 1 or more even where a device pixel is
  // smaller than one logical unit and would round to 0.
  Params.OnePixel = std::max(1, LogicalExtent(DC, 1, 1).cx);
  // In the default rounding mode halves go to the even number: a text height of 13 at spacing 1.5
  // gives 19.5 and so 20, a height of 15 gives 22.5 and so 22.
  Params.RowHeight =
      static_cast<int>(std::nearbyint((Params.TextHeight + Params.ExternalLeading) * LineSpacing));
  // The flag merely permits pattern text. It stays on if the font is lower than six device pixels
  // at the current mapping; larger text is drawn normally.
  if (Params.PatternText) Params.PatternText = Params.TextHeight < LogicalExtent(DC, 0, 6).cy;
  if (Params.EndEllipsis) {
    SIZE dots{};
    GetTextExtentPoint32(DC, "...", 3, &dots);
    Params.EllipsisWidth = dots.cx;
  }
}

void FillCanvasTextParams(TCanvas* Canvas, TcxTextLayoutFlags Flags, TcxTextLayoutParams& Params,
                          double LineSpacing) {
  FillTextParams(Canvas->Handle(), Flags, Params, LineSpacing);
}

// ---- rows -------------------------------------------------------------------------------------------

void ResetTextRows(TcxTextRows& Rows) {
  // Rows.Text is left alone on purpose: BuildTextRows resets the rows first and then reads the
  // text from the same object.
  Rows.Count = 0;
  Rows.Rows.clear();
  Rows.Rows.shrink_to_fit();
}

// Rows.Text must be set beforehand. The result says whether everything fitted: false means text is
// left over, or that a single line is too wide, and DrawLayoutText then forces an ellipsis. Empty
// text gives true with no rows, and measuring or counting gives true in any case.
bool BuildTextRows(HDC DC, const TRect& R, const TcxTextLayoutParams& Params, TcxTextRows& Rows, int& RowCount,
                   int MaxRows) {
  ResetTextRows(Rows);
  RowCount = 0;
  const TIndexedText& text = Rows.Text;
  const int end = text.Length();
  if (end == 0) return true;
  if (Params.MeasureOnly && Params.SingleLine) {
    TSize size;
    CalcTextExtents(DC, text, 0, end, Params.ExpandTabs, size);
    Rows.Rows.push_back({end, size.cx, size.cy, 0, 0, 0, 0});
    Rows.Count = RowCount = 1;
    return true;
  }
  const int maxWidth = WidthOfRect(R);
  const bool ellipsisPossible = Params.EndEllipsis && !Params.NoClip && !Params.MeasureOnly && !Params.CountRows &&
                                Params.HorzAlignment < 3;
  int p = 0, runningHeight = 0;
  while (p < end) {
    ++RowCount;
    runningHeight += Params.RowHeight;
    // Whether this is the last row has to be known before it is broken, because an ellipsis row is
    // broken by different rules.
    const bool last = IsLastTextRow(Params, R, RowCount, runningHeight, MaxRows);
    const BrokenRow broken = BreakTextRow(DC, text, p, end, maxWidth, Params, last && ellipsisPossible);
    TcxTextRowInfo row;
    row.TextOffset = p;
    row.Length = broken.End - p;
    row.Width = broken.Width;
    row.Height = Params.TextHeight;
    int next = broken.Next;
    if (broken.Wrapped) {
      // The blank at the break goes by alignment.
      const int horz = Params.HorzAlignment;
      // Centred and right-aligned rows lose one blank at the break, which would otherwise shift
      // the visible text by part or all of a blank's width.
      if ((horz == 1 || horz == 2) && row.Length > 0 && IsBlank(text[p + row.Length - 1])) {
        --row.Length;
        row.Width = TextWidthOf(DC, text, p, row.Length, Params.ExpandTabs);
      }
      // The break can also fall before a blank: with room for five characters, "abcde fg" breaks
      // at offset 5 and the next row would begin with the blank. One blank is skipped there, or
      // the whole run with SkipSpacesAfterWrap; right alignment without that flag keeps it.
      if (Params.SkipSpacesAfterWrap) {
        while (next < end && IsBlank(text[next])) ++next;
      } else if (horz != 2 && next < end && IsBlank(text[next])) {
        ++next;
      }
    }
    // Blanks at the end of a justified row are removed before the rest are counted, so the slack
    // is shared among blanks between words and the last word reaches the right edge.
    if (Params.HorzAlignment == 4 || (Params.HorzAlignment == 3 && broken.Wrapped)) {
      const int length = row.Length;
      while (row.Length > 0 && IsBlank(text[p + row.Length - 1])) --row.Length;
      for (int i = 0; i < row.Length; ++i) row.SpaceCount += IsBlank(text[p + i]);
      if (row.Length != length) row.Width = TextWidthOf(DC, text, p, row.Length, Params.ExpandTabs);
    }
    Rows.Rows.push_back(row);
    Rows.Count = RowCount;
    p = next;
    // Stopping here with p short of the end is what makes the final comparison report text left
    // over.
    if (last || (MaxRows > 0 && RowCount >= MaxRows)) break;
  }
  if (Params.MeasureOnly || Params.CountRows) return true;
  // The first row exists at this point, since non-empty text passes through the loop at least
  // once.
  if (Params.SingleLine) return Rows.Rows[0].Width <= maxWidth;
  return p >= end;
}

bool BuildDCTextRows(HDC DC, const String& Text, const TRect& R, const TcxTextLayoutParams& Params,
                     TcxTextRows& Rows, int& RowCount, int MaxRows) {
  Rows.Text.Assign(Text);
  return BuildTextRows(DC, R, Params, Rows, RowCount, MaxRows);
}

bool BuildCanvasTextRows(TCanvas* Canvas, const String& Text, const TRect& R, const TcxTextLayoutParams& Params,
                         TcxTextRows& Rows, int& RowCount, int MaxRows) {
  return BuildDCTextRows(Canvas->Handle(), Text, R, Params, Rows, RowCount, MaxRows);
}

// Fills in Left and Top of each row. Params is changed when rows are spread vertically: RowHeight
// becomes the distance between rows, and later drawing and height calculations must use that same
// Params.
void PositionTextRows(HDC, const TRect& R, TcxTextLayoutParams& Params, TcxTextRows& Rows, int RowCount) {
  RowCount = std::min(RowCount, static_cast<int>(Rows.Rows.size()));
  int spare = 0;
  if (Params.VertAlignment == 3 && RowCount > 1) {
    // The last row needs just its text height, so the rest is divided among the gaps. Height 102,
    // text height 16 and four rows give 86 / 3 = 28 with 2 spare; the first two gaps get a pixel
    // more, the tops are 0, 29, 58 and 86, and the last row ends at 102.
    const int gap = HeightOfRect(R) - Params.TextHeight;
    if (Params.TextHeight < static_cast<double>(gap) / (RowCount - 1)) {
      Params.RowHeight = gap / (RowCount - 1);
      spare = gap % (RowCount - 1);
    }
  }
  int top;
  switch (Params.VertAlignment) {
    case 1: top = R.Top + (HeightOfRect(R) - RowCount * Params.RowHeight) / 2; break;
    // Adding the external leading back lets the last row's leading fall below the rectangle, so
    // that at normal spacing the text itself rests on the bottom edge.
    case 2: top = R.Bottom - RowCount * Params.RowHeight + Params.ExternalLeading; break;
    default: top = R.Top;
  }
  // Text taller than the rectangle would start above it when centred or bottom-aligned: four rows
  // of 10 in a height of 30 give a top of -5. KeepTop moves that to the upper edge, and KeepLeft
  // does the same for rows that are too wide.
  if (Params.KeepTop) top = std::max(top, R.Top);
  for (int i = 0; i < RowCount; ++i) {
    TcxTextRowInfo& row = Rows.Rows[static_cast<std::size_t>(i)];
    switch (Params.HorzAlignment) {
      case 1: row.Left = R.Left + (WidthOfRect(R) - row.Width) / 2; break;
      case 2: row.Left = R.Right - row.Width; break;
      default: row.Left = R.Left;
    }
    if (Params.KeepLeft) row.Left = std::max(row.Left, R.Left);
    row.Top = top;
    top += Params.RowHeight;
    if (spare > 0) {
      ++top;
      --spare;
    }
  }
}

TRect ApplyTextIndents(const TRect& R, const TcxTextLayoutParams& Params, int LeftIndent, int RightIndent) {
  TRect r = R;
  if (Params.AutoIndents) r = GrowRect(r, -2 * Params.OnePixel, -2 * Params.OnePixel);
  r.Left += LeftIndent * Params.OnePixel;
  r.Right -= RightIndent * Params.OnePixel;
  return r;
}

// Exact inverse of ApplyTextIndents; change the two together, or a measured rectangle will no
// longer hold its text when used for drawing.
TRect RemoveTextIndents(const TRect& R, const TcxTextLayoutParams& Params, int LeftIndent, int RightIndent) {
  TRect r = R;
  r.Left -= LeftIndent * Params.OnePixel;
  r.Right += RightIndent * Params.OnePixel;
  if (Params.AutoIndents) r = GrowRect(r, 2 * Params.OnePixel, 2 * Params.OnePixel);
  return r;
}

int MeasureWidestTextRow(const TcxTextRows& Rows, int Count) {
  int widest = 0;
  const int n = std::min(Count, static_cast<int>(Rows.Rows.size()));
  for (int i = 0; i < n; ++i) widest = std::max(widest, Rows.Rows[static_cast<std::size_t>(i)].Width);
  return widest;
}

void CalcTextExtents(HDC DC, const TIndexedText& Text, int From, int Length, bool ExpandTabs, TSize& Size) {
  Size = TSize();
  // Empty text has no width but still reports the line height of the current font.
  if (Length <= 0) {
    SIZE empty{};
    GetTextExtentPoint32(DC, "", 0, &empty);
    Size.cy = empty.cy;
    return;
  }
  const char* text = Text.At(From);
  if (!ExpandTabs) {
    SIZE s{};
    if (GetTextExtentPoint32(DC, text, Length, &s)) Size = s;
    return;
  }
  auto drawTextWidth = [&](int Count) {
    RECT rc{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing, and DT_NOPREFIX makes an ampersand count as an
    // ordinary character.
    const int height = DrawText(DC, text, Count, &rc, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
    return TSize(rc.right - rc.left, height);
  };
  if (Length <= 4095) {
    const DWORD extent = GetTabbedTextExtent(DC, text, Length, 0, nullptr);
    Size = TSize(LOWORD(extent), HIWORD(extent));
    SIZE w{};
    // The width of "W" serves as a cheap estimate of whether 16 bits could overflow. A true width
    // of 70000 comes back as 4464; DrawText's 70000 / 65536 gives 1, and adding 65536 restores
    // 70000.
    GetTextExtentPoint32(DC, "W", 1, &w);
    // The tabbed extent is 16 bits wide: what it lost is taken from DrawText's measure.
    if (static_cast<long long>(Length) * w.cx > 65535) Size.cx += (drawTextWidth(Length).cx / 65536) * 65536;
    return;
  }
  Size = drawTextWidth(Length);
  if (Size.cx == 0 && Length >= 4097) Size = drawTextWidth(4096);
}

// ---- drawing ----------------------------------------------------------------------------------------

void DrawTextRowsHighlighted(HDC DC, const TRect& R, const TcxTextLayoutParams& Params, TcxTextRows& Rows,
                             int RowCount, int HighlightStart, int HighlightLength, TColor HighlightBkColour,
                             TColor HighlightTextColour, bool ForceEllipsis) {
  // Expects rows already placed by PositionTextRows. Clip, background mode and text colour are put
  // back before returning.
  const TIndexedText& text = Rows.Text;
  RowCount = std::min(RowCount, static_cast<int>(Rows.Rows.size()));
  const int oldBkMode = SetBkMode(DC, TRANSPARENT);
  // Highlights take their rectangles out of the clip; the caller gets its clip back.
  SavedClip callerClip(DC);
  HBRUSH highlightBrush = nullptr;
  if (HighlightLength >= 1 && HighlightBkColour != clNone && HighlightBkColour != clDefault)
    highlightBrush = CreateSolidBrush(ColorToRGB(HighlightBkColour));
  const bool highlightText = HighlightTextColour != clNone && HighlightTextColour != clDefault;

  for (int i = 0; i < RowCount; ++i) {
    const TcxTextRowInfo& row = Rows.Rows[static_cast<std::size_t>(i)];
    const bool lastRow = i == RowCount - 1;
    const TRect rowBox(R.Left, row.Top, R.Right, row.Top + Params.RowHeight);
    // An empty last row can still have text cut off below it, in which case the dots stand alone
    // at the left edge.
    if (row.Length == 0) {
      if (lastRow && ForceEllipsis && Params.EndEllipsis) DrawEllipsis(DC, Params, R, rowBox, 0);
      continue;
    }
    RECT box = rowBox;
    if (!RectVisible(DC, &box)) continue;

    if (Params.PatternText) {
      // Too small to read: a half-tone (or, bold, a solid bar) of the text colour over the text.
      TRect area(std::max(row.Left, R.Left), row.Top + 1, std::min(row.Left + row.Width, R.Right),
                 row.Top + Params.RowHeight - 1);
      if (area.Bottom <= area.Top) area.Bottom = area.Top + 1;
      // The brush's 1 bits take the background colour, so the window colour is set for the fill
      // and then put back.
      const COLORREF oldBk = SetBkColor(DC, ColorToRGB(clWindow));
      RECT rc = area;
      FillRect(DC, &rc, PatternBrush(Params.Bold));
      SetBkColor(DC, oldBk);
      continue;
    }

    // Dots are due when rows were left out or when the last row itself is too wide. Such a row is
    // not justified, since its text is about to be shortened.
    const bool ellipsis = Params.EndEllipsis && lastRow && (ForceEllipsis || row.Width > WidthOfRect(R));
    const bool justify = !ellipsis && Params.HorzAlignment >= 3 && row.SpaceCount > 0 && row.Width < WidthOfRect(R);
    // The stretch is DC state that GDI applies to text measuring as well as drawing, so the
    // highlight edges computed below follow the widened blanks. It has to be cleared after the row
    // or it would distort the following ones.
    if (justify) SetTextJustification(DC, WidthOfRect(R) - row.Width, row.SpaceCount);
    const bool clipRow =
        !Params.NoClip && (row.Width > WidthOfRect(R) || row.Top < R.Top || row.Top + Params.RowHeight > R.Bottom);
    SavedClip rowClip(DC);
    if (clipRow) {
      TRect clip;
      IntersectRects(clip, rowBox, R);
      IntersectClipRect(DC, clip.Left, clip.Top, clip.Right, clip.Bottom);
    }
    int length = row.Length, cutWidth = row.Width;
    if (ellipsis) {
      // With a rectangle of 80, dots of 12 and 10-pixel characters, 68 is left for text: six
      // characters are kept, cutWidth is 60 and the dots run from 60 to 72.
      int fit = FittingCharacters(DC, text, row.TextOffset, row.Length, WidthOfRect(R) - Params.EllipsisWidth);
      fit = std::max(fit, 0);
      // Left-aligned text keeps its first character even where there is no room for it beside the
      // dots.
      if (Params.HorzAlignment == 0) fit = std::max(fit, 1);
      length = fit;
      cutWidth = TextWidthOf(DC, text, row.TextOffset, length, Params.ExpandTabs);
    }
    bool ellipsisDue = ellipsis;

    // The highlight is cut to this row, in text offsets. For a row at 10 with 8 characters and a
    // highlight of 10 from 14, it covers 14 to 18, which makes a = 4 and b = 8; both are then
    // limited to the characters left before an ellipsis.
    const int hlFrom = std::max(HighlightStart, row.TextOffset);
    const int hlTo = std::min(HighlightStart + HighlightLength, row.TextOffset + row.Length);
    if (HighlightLength >= 1 && hlFrom < hlTo) {
      const int a = std::min(hlFrom - row.TextOffset, length), b = std::min(hlTo - row.TextOffset, length);
      int x1, x2;
      if (TextRendersRightToLeft(Params.CharSet, text, row.TextOffset)) {
        const int right = row.Left + TextWidthOf(DC, text, row.TextOffset, length, Params.ExpandTabs);
        x1 = right - TextWidthOf(DC, text, row.TextOffset + a, length - a, Params.ExpandTabs);
        x2 = right - TextWidthOf(DC, text, row.TextOffset + b, length - b, Params.ExpandTabs);
      } else {
        x1 = row.Left + TextWidthOf(DC, text, row.TextOffset, a, Params.ExpandTabs);
        x2 = row.Left + TextWidthOf(DC, text, row.TextOffset, b, Params.ExpandTabs);
      }
      const TRect highlight(x1, row.Top, x2, row.Top + Params.RowHeight);
      {
        SavedClip beforeHighlight(DC);
        // The whole row is drawn twice, first clipped to the highlight and later with the
        // highlight excluded. A glyph crossing the edge thus changes colour exactly there, and no
        // character moves as it would if the row were drawn in pieces.
        IntersectClipRect(DC, highlight.Left, highlight.Top, highlight.Right, highlight.Bottom);
        if (highlightBrush) {
          RECT rc = highlight;
          FillRect(DC, &rc, highlightBrush);
        }
        const COLORREF oldText = highlightText ? SetTextColor(DC, ColorToRGB(HighlightTextColour)) : 0;
        DrawRowText(DC, Params, text, row, length);
        // The earlier clip must come back before the exclusion: excluding the highlight from a
        // clip that is just the highlight would leave nothing to draw in.
        beforeHighlight.Restore();
        ExcludeClipRect(DC, highlight.Left, highlight.Top, highlight.Right, highlight.Bottom);
        // A highlight reaching the row's end includes the dots, so they are drawn while its text
        // colour is still selected, and ellipsisDue keeps them from being drawn again.
        if (ellipsisDue && hlTo >= row.TextOffset + row.Length) {
          DrawEllipsis(DC, Params, R, rowBox, cutWidth);
          ellipsisDue = false;
        }
        if (highlightText) SetTextColor(DC, oldText);
      }
    }
    DrawRowText(DC, Params, text, row, length);
    if (ellipsisDue) DrawEllipsis(DC, Params, R, rowBox, cutWidth);
    if (justify) SetTextJustification(DC, 0, 0);
    if (clipRow) rowClip.Restore();
  }
  // Undoes the highlight exclusions of rows that had no clip of their own to restore.
  callerClip.Restore();
  if (highlightBrush) DeleteObject(highlightBrush);
  SetBkMode(DC, oldBkMode);
}

namespace {

bool CanLayoutText(const TRect& R, const TcxTextLayoutParams& Params) {
  // Measuring works out the height itself, so an input rectangle without height is accepted as
  // long as it has width.
  if (Params.MeasureOnly) return WidthOfRect(R) > 0;
  return WidthOfRect(R) >= 1 && HeightOfRect(R) >= 1;
}

// Puts the DC's font and text colour back on every way out.
class DCTextState {
 public:
  // Has to be constructed before a font is selected, as it records whatever the DC holds at that
  // moment.
  explicit DCTextState(HDC DC)
      : FDC(DC), FFont(GetCurrentObject(DC, OBJ_FONT)), FTextColour(GetTextColor(DC)) {}
  ~DCTextState() {
    SelectObject(FDC, FFont);
    SetTextColor(FDC, FTextColour);
  }
  DCTextState(const DCTextState&) = delete;
  DCTextState& operator=(const DCTextState&) = delete;

 private:
  HDC FDC;
  HGDIOBJ FFont;
  COLORREF FTextColour;
};

}  // namespace

// Returns 0 for empty text or no room, the row count with CountRows, and otherwise the distance
// from the top of the indented rectangle to the bottom of the last row. R is changed when
// measuring only, and then receives the measured rectangle with the indents added back.
int DrawLayoutText(HDC DC, const String& Text, TRect& R, TcxTextLayoutFlags Flags, int HighlightStart,
                   int HighlightLength, TFont* Font, TColor HighlightBkColour, TColor HighlightTextColour, int MaxRows,
                   int LeftIndent, int RightIndent, TColor TextColour, double LineSpacing) {
  if (Text.empty()) return 0;
  DCTextState restore(DC);
  if (Font) {
    SelectObject(DC, Font->Handle());
    SetTextColor(DC, ColorToRGB(Font->Color()));
  }
  // An explicit colour comes after the font's and so overrides it.
  if (TextColour != clDefault) SetTextColor(DC, ColorToRGB(TextColour));

  TcxTextLayoutParams params;
  FillTextParams(DC, Flags, params, LineSpacing);
  TRect textRect = ApplyTextIndents(R, params, LeftIndent, RightIndent);
  if (!CanLayoutText(textRect, params)) return 0;

  TcxTextRows rows;
  if (params.HidePrefix) {
    String stripped;
    // Highlight offsets refer to the text after stripping, because rows and the range checks below
    // work on the stripped copy.
    StripAccelerators(Text, false, stripped);
    if (stripped.empty()) return 0;
    rows.Text.Assign(stripped);
  } else {
    rows.Text.Assign(Text);
  }
  int rowCount = 0;
  const bool forceEllipsis = !BuildTextRows(DC, textRect, params, rows, rowCount, MaxRows);
  if (params.MeasureOnly) {
    if (MaxRows > 0 && MaxRows < rowCount) rowCount = MaxRows;
    // The rectangle shrinks to the widest row, and multi-line text is then broken again at that
    // width, so the row count used below comes from the second pass.
    textRect.Right = textRect.Left + MeasureWidestTextRow(rows, rowCount);
    if (!params.SingleLine) {
      BuildTextRows(DC, textRect, params, rows, rowCount, MaxRows);
      if (MaxRows > 0 && MaxRows < rowCount) rowCount = MaxRows;
    }
    PositionTextRows(DC, textRect, params, rows, rowCount);
    if (rowCount > 0) textRect.Bottom = TextRowAt(rows, rowCount - 1).Top + params.RowHeight;
    R = RemoveTextIndents(textRect, params, LeftIndent, RightIndent);
  } else {
    PositionTextRows(DC, textRect, params, rows, rowCount);
    const int length = rows.Text.Length();
    // A start outside the text switches the highlight off; a length running past the end is cut to
    // it.
    if (HighlightStart < 0 || HighlightStart >= length) HighlightLength = 0;
    if (HighlightLength > length - HighlightStart) HighlightLength = length - HighlightStart;
    DrawTextRowsHighlighted(DC, textRect, params, rows, rowCount, HighlightStart, HighlightLength, HighlightBkColour,
                            HighlightTextColour, forceEllipsis);
  }
  // Space above the text counts too: two rows of 20 centred in a height of 100 start at 30 and
  // give 70, not 40.
  const int height = rowCount > 0 ? TextRowAt(rows, rowCount - 1).Top + params.RowHeight - textRect.Top : 0;
  if (params.CountRows) return rowCount;
  return height != 0 ? height : rowCount;
}

int DrawLayoutTextAnsi(TCanvas* Canvas, const String& Text, TRect& R, TcxTextLayoutFlags Flags, TFont* Font,
                       int MaxRows, int LeftIndent, int RightIndent, TColor TextColour, double LineSpacing) {
  // Texts are held as UTF-8 whatever the font's character set: there is nothing to convert.
  return DrawLayoutText(Canvas->Handle(), Text, R, Flags, 0, 0, Font, clDefault, clDefault, MaxRows, LeftIndent,
                        RightIndent, TextColour, LineSpacing);
}

void ReleaseTextPatternBrushes() {
  for (HBRUSH& brush : gPatternBrushes) {
    if (brush) DeleteObject(brush);
    // Clearing the entry lets PatternBrush create a new brush if text is drawn again after the
    // release.
    brush = nullptr;
  }
}
