// The EDIT class, single- and multi-line. Text is held as code points so that every position the
// messages speak of is a character index; line breaks are CR LF and count two characters.
#include <algorithm>
#include <climits>
#include <cstring>
#include <cwctype>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/Clipboard.h"
#include "platform/win/ControlsInternal.h"
#include "platform/win/Focus.h"
#include "platform/win/Ime.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kMaxLimit = 0x7FFFFFFE;
// The width of the text before every so many characters is kept, so that a position far into a
// long text is measured from the nearest mark before it.
constexpr int kMarkStep = 256;
// Widths past this many pixels are held there, as the drawing layer holds its coordinates.
constexpr long long kWidthLimit = 1LL << 29;
constexpr int kUnmeasured = INT_MIN;

struct Line {
  int start = 0;  // character index
  int length = 0; // characters shown, without the break
  int brk = 0;    // characters of the break that ends it: 2 for CR LF, 1 for a lone LF, 0 for a wrap or the end
  int width = 0;  // pixels of the characters shown
};

struct Edit {
  HWND hwnd = nullptr;
  std::u32string text;
  int anchor = 0;
  int caret = 0;
  HFONT font = nullptr;
  HDC measure = nullptr;
  int lineHeight = 13;
  int leftMargin = 1;
  int rightMargin = 1;
  RECT fmt;
  bool fmtSet = false;
  int xOffset = 0;
  int firstLine = 0;
  char32_t password = U'*';
  int limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool tracking = false;
  // One level of undo, which undoes itself; typing runs into one step.
  std::u32string undoText;
  int undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  bool typing = false;
  std::vector<Line> lines;
  int maxLineWidth = 0;
  // Each character's advance in the edit's font, measured once: a text's width is the sum of its
  // characters' advances. And the width of the text before every kMarkStep-th character, kept up
  // to the first change since it was summed. Both are caches that measuring fills.
  mutable std::vector<int> lowAdvances;  // code points below 256; kUnmeasured until measured
  mutable std::unordered_map<char32_t, int> advances;
  mutable std::vector<long long> marks;
  // What the input method composes: shown at the caret in place of the selection, underlined, the
  // text after it moved aside, until it is committed (as typed characters) or cancelled. Never
  // part of the text.
  std::u32string composition;
  int compositionCaret = 0;  // characters of it before the input method's caret
  // The input context taken from a box that hides or refuses what is typed, given back when it no
  // longer does.
  HIMC inputContext = nullptr;

  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
  bool Password() const { return !Multi() && (Style() & ES_PASSWORD) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  bool Wrap() const {
    DWORD s = Style();
    return (s & ES_MULTILINE) && !(s & ES_AUTOHSCROLL) && !(s & WS_HSCROLL);
  }
  int SelMin() const { return std::min(anchor, caret); }
  int SelMax() const { return std::max(anchor, caret); }
  int Length() const { return static_cast<int>(text.size()); }
};

Edit* EditOf(HWND hwnd) { return ControlState<Edit>(hwnd); }

std::u32string Shown(const Edit& e, int start, int count) {
  if (e.Password()) return std::u32string(static_cast<std::size_t>(count), e.password);
  return e.text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

int RunWidth(const Edit& e, const std::u32string& run) {
  if (run.empty()) return 0;
  std::string utf8 = CodePointsToUtf8(run);
  SIZE size{0, 0};
  GetTextExtentPoint32(e.measure, utf8.c_str(), static_cast<int>(utf8.size()), &size);
  return size.cx;
}

int Advance(const Edit& e, char32_t c) {
  if (c < 256) {
    if (e.lowAdvances.empty()) e.lowAdvances.assign(256, kUnmeasured);
    int& a = e.lowAdvances[c];
    if (a == kUnmeasured) a = RunWidth(e, std::u32string(1, c));
    return a;
  }
  auto [it, fresh] = e.advances.try_emplace(c, 0);
  if (fresh) it->second = RunWidth(e, std::u32string(1, c));
  return it->second;
}

// The width of the characters shown before `index`. A long text is summed from the nearest mark,
// so that a position at the end of a megabyte costs what one near its start does.
long long Before(const Edit& e, int index) {
  if (e.Password()) return static_cast<long long>(index) * Advance(e, e.password);
  const std::u32string& t = e.text;
  std::vector<long long>& marks = e.marks;
  if (marks.empty()) marks.push_back(0);
  const std::size_t mark = static_cast<std::size_t>(index / kMarkStep);
  while (marks.size() <= mark) {
    std::size_t from = (marks.size() - 1) * kMarkStep;
    long long w = marks.back();
    for (std::size_t j = from; j < from + kMarkStep; ++j) w += Advance(e, t[j]);
    marks.push_back(w);
  }
  long long w = marks[mark];
  for (std::size_t j = mark * kMarkStep; j < static_cast<std::size_t>(index); ++j) w += Advance(e, t[j]);
  return w;
}

int ClampWidth(long long w) { return static_cast<int>(std::clamp(w, -kWidthLimit, kWidthLimit)); }

// The width of `count` characters shown from `start`.
int Width(const Edit& e, int start, int count) {
  if (count <= 0) return 0;
  if (count <= kMarkStep && !e.Password()) {
    long long w = 0;
    for (int j = start; j < start + count; ++j) w += Advance(e, e.text[static_cast<std::size_t>(j)]);
    return ClampWidth(w);
  }
  return ClampWidth(Before(e, start + count) - Before(e, start));
}

// After a change of the text from `index` on, the marks past it no longer hold.
void TextChangedFrom(Edit& e, int index) {
  e.marks.resize(std::min(e.marks.size(), static_cast<std::size_t>(std::max(0, index) / kMarkStep + 1)));
}

// Widths along one line of the layout: At(col) is the width of its first `col` characters. A short
// line is measured once whole; a long one from the text's marks, as far as it is asked.
class Ruler {
 public:
  Ruler(const Edit& e, int start, int length) : e_(e), start_(start) {
    if (length <= 4 * kMarkStep || e.Password()) {
      sums_.resize(static_cast<std::size_t>(length) + 1);
      long long w = 0;
      const bool password = e.Password();
      const int each = password ? Advance(e, e.password) : 0;
      for (int k = 0; k < length; ++k) {
        w += password ? each : Advance(e, e.text[static_cast<std::size_t>(start + k)]);
        sums_[static_cast<std::size_t>(k) + 1] = w;
      }
    } else {
      base_ = Before(e, start);
    }
  }
  long long At(int col) const {
    return sums_.empty() ? Before(e_, start_ + col) - base_ : sums_[static_cast<std::size_t>(col)];
  }
  // The most characters from the line's start that end at or before `x`, up to `length`.
  int EndingBy(long long x, int length) const {
    int lo = 0, hi = length;
    while (lo < hi) {
      int mid = lo + (hi - lo + 1) / 2;
      if (At(mid) <= x) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }
  // The fewest characters from the line's start that reach `x`, at least `from`, up to `length`.
  int Reaching(long long x, int from, int length) const {
    int lo = from, hi = length;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (At(mid) >= x) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  }

 private:
  const Edit& e_;
  int start_;
  long long base_ = 0;
  std::vector<long long> sums_;
};

// The bytes of a text in UTF-8, as CodePointsToUtf8 writes it, without writing it.
std::size_t Utf8Length(const std::u32string& text) {
  std::size_t n = 0;
  for (char32_t c : text) n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : c < 0x110000 ? 4 : 0;
  return n;
}

// The text into a caller's buffer in UTF-8, cut to it and never inside a character, as CopyTextOut
// cuts: written where it goes, so that a text of megabytes is not built whole only to be copied.
LRESULT CopyTextOut(const std::u32string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<unsigned char*>(buffer);
  if (!out || size == 0) return 0;
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  std::size_t n = 0;
  for (char32_t c : text) {
    if (c >= 0x110000) continue;
    const std::size_t bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (n + bytes > room) break;
    unsigned char* at = out + n;
    if (bytes == 1) {
      at[0] = static_cast<unsigned char>(c);
    } else {
      for (std::size_t k = bytes - 1; k > 0; --k, c >>= 6) at[k] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      at[0] = static_cast<unsigned char>((bytes == 2 ? 0xC0 : bytes == 3 ? 0xE0 : 0xF0) | c);
    }
    n += bytes;
  }
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

void ForgetMeasures(Edit& e) {
  e.lowAdvances.clear();
  e.advances.clear();
  e.marks.clear();
}

void ClientRect(const Edit& e, RECT& r) { GetClientRect(e.hwnd, &r); }

void ResetFormatRect(Edit& e) {
  if (e.fmtSet) return;
  RECT c;
  ClientRect(e, c);
  e.fmt = {c.left + e.leftMargin, c.top, c.right - e.rightMargin, c.bottom};
  if (e.fmt.right < e.fmt.left) e.fmt.right = e.fmt.left;
  if (e.Multi()) {
    // Whole lines only, as the classic control does.
    int h = e.fmt.bottom - e.fmt.top;
    if (h >= e.lineHeight) e.fmt.bottom = e.fmt.top + h / e.lineHeight * e.lineHeight;
  }
}

// Lays out whole paragraphs from `i`, a paragraph's first character, appending their lines to
// `out`, and goes on while the next paragraph starts at or before `until`. Returns where the next
// paragraph starts, or the text's length when the text ended.
std::size_t LayoutParagraphs(const Edit& e, std::size_t i, std::size_t until, std::vector<Line>& out) {
  const std::u32string& t = e.text;
  int width = e.fmt.right - e.fmt.left;
  bool wrap = e.Wrap();
  while (true) {
    // One paragraph up to the next hard break.
    std::size_t end = i;
    while (end < t.size() && !(t[end] == U'\r' && end + 1 < t.size() && t[end + 1] == U'\n') && t[end] != U'\n') ++end;
    int brk = 0;
    if (end < t.size()) brk = t[end] == U'\r' ? 2 : 1;
    if (wrap && end > i && width > 0) {
      // Each line is measured as far as it reaches: run[k] is the width of its characters up to
      // and with the k-th.
      std::vector<int> run;
      auto measureTo = [&](std::size_t from, std::size_t to) {
        long long w = run.empty() ? 0 : run.back();
        for (std::size_t k = from + run.size(); k < to; ++k) run.push_back(ClampWidth(w += Advance(e, t[k])));
      };
      std::size_t from = i;
      while (from < end) {
        run.clear();
        std::size_t fit = from;
        while (fit < end) {
          measureTo(from, fit + 1);
          if (run.back() > width) break;
          ++fit;
        }
        if (fit >= end) {
          out.push_back({static_cast<int>(from), static_cast<int>(end - from), brk, run.back()});
          from = end;
          break;
        }
        if (fit == from) fit = from + 1;  // a character wider than the line still takes a line
        // Break after the last space that fits; spaces at the break stay on the line.
        std::size_t cut = fit;
        while (cut > from && t[cut - 1] != U' ' && t[cut - 1] != U'\t') --cut;
        if (cut == from) cut = fit;
        while (cut < end && t[cut] == U' ') ++cut;
        measureTo(from, cut);
        out.push_back({static_cast<int>(from), static_cast<int>(cut - from), 0, run[cut - from - 1]});
        from = cut;
      }
      out.back().brk = brk;
    } else {
      const int start = static_cast<int>(i), length = static_cast<int>(end - i);
      out.push_back({start, length, brk, Width(e, start, length)});
    }
    if (brk == 0) return t.size();
    i = end + static_cast<std::size_t>(brk);
    if (i > until) return i;
  }
}

void MeasureWidest(Edit& e) {
  e.maxLineWidth = 0;
  for (const Line& ln : e.lines) e.maxLineWidth = std::max(e.maxLineWidth, ln.width);
}

void Layout(Edit& e) {
  e.lines.clear();
  if (!e.Multi()) {
    e.lines.push_back({0, e.Length(), 0, Width(e, 0, e.Length())});
  } else {
    LayoutParagraphs(e, 0, e.text.size(), e.lines);
  }
  MeasureWidest(e);
}

int LineOf(const Edit& e, int index) {
  // The line holding a character; an index at a wrap belongs to the next line. Lines are in text
  // order, so the first line ending after the index is found by halving.
  int n = static_cast<int>(e.lines.size());
  auto after = std::partition_point(e.lines.begin(), e.lines.end() - 1,
                                    [index](const Line& ln) { return index >= ln.start + ln.length + ln.brk; });
  int l = static_cast<int>(after - e.lines.begin());
  const Line& ln = e.lines[static_cast<std::size_t>(l)];
  if (ln.brk == 0 && index == ln.start + ln.length && l + 1 < n) return l + 1;
  return l;
}

// Lays out again after `removed` characters at `from` were replaced by `inserted` ones: only the
// paragraphs the change touches are measured, the lines after them move along. A log that grows
// by a line at a time costs the same at its ten-thousandth line as at its first.
void Relayout(Edit& e, int from, int removed, int inserted) {
  if (!e.Multi() || e.lines.empty()) {
    Layout(e);
    return;
  }
  const int delta = inserted - removed;
  // The paragraph the change starts in, from its first line.
  std::size_t first = static_cast<std::size_t>(LineOf(e, from));
  if (first > 0 && e.lines[first].start > from) --first;
  while (first > 0 && e.lines[first - 1].brk == 0) --first;
  std::vector<Line> fresh;
  std::size_t next = LayoutParagraphs(e, static_cast<std::size_t>(e.lines[first].start),
                                      static_cast<std::size_t>(from + inserted), fresh);
  // The old lines from the paragraph where the fresh ones stopped keep their layout.
  std::size_t kept = e.lines.size();
  if (next < e.text.size() || (next == e.text.size() && !fresh.empty() && fresh.back().brk != 0)) {
    const int oldStart = static_cast<int>(next) - delta;
    kept = first;
    while (kept < e.lines.size() && e.lines[kept].start < oldStart) ++kept;
  }
  for (std::size_t k = kept; k < e.lines.size(); ++k) e.lines[k].start += delta;
  int widestGone = 0, widestNew = 0;
  for (std::size_t k = first; k < kept; ++k) widestGone = std::max(widestGone, e.lines[k].width);
  for (const Line& ln : fresh) widestNew = std::max(widestNew, ln.width);
  e.lines.erase(e.lines.begin() + static_cast<std::ptrdiff_t>(first), e.lines.begin() + static_cast<std::ptrdiff_t>(kept));
  e.lines.insert(e.lines.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
  // Only a change that took the widest line away, and put back none as wide, needs every line
  // looked at again.
  if (widestGone < e.maxLineWidth || widestNew >= widestGone)
    e.maxLineWidth = std::max(e.maxLineWidth, widestNew);
  else
    MeasureWidest(e);
}

int VisibleLines(const Edit& e) { return std::max(1, (e.fmt.bottom - e.fmt.top) / std::max(1, e.lineHeight)); }

// The x where a line's text begins, alignment applied, before horizontal scrolling.
int LineOriginX(const Edit& e, const Line& ln) {
  DWORD align = e.Style() & (ES_CENTER | ES_RIGHT);
  int width = e.fmt.right - e.fmt.left;
  if (align == ES_LEFT) return e.fmt.left;
  int w = Width(e, ln.start, ln.length);
  if (w >= width) return e.fmt.left;
  return align == ES_RIGHT ? e.fmt.right - w : e.fmt.left + (width - w) / 2;
}

POINT PosOf(const Edit& e, int index) {
  index = std::clamp(index, 0, e.Length());
  int l = LineOf(e, index);
  const Line& ln = e.lines[static_cast<std::size_t>(l)];
  int col = std::min(index - ln.start, ln.length);
  int x = LineOriginX(e, ln) - e.xOffset;
  if (col > 0) x += Width(e, ln.start, col);
  return {x, e.fmt.top + (l - e.firstLine) * e.lineHeight};
}

int CharFromPos(const Edit& e, POINT p, int* lineOut = nullptr) {
  int l = e.firstLine + (p.y - e.fmt.top) / std::max(1, e.lineHeight);
  if (p.y < e.fmt.top) l = e.firstLine - 1 - (e.fmt.top - p.y - 1) / std::max(1, e.lineHeight);
  l = std::clamp(l, 0, static_cast<int>(e.lines.size()) - 1);
  if (lineOut) *lineOut = l;
  const Line& ln = e.lines[static_cast<std::size_t>(l)];
  int x = p.x - (LineOriginX(e, ln) - e.xOffset);
  // The first character whose middle lies right of x; none, the line's end.
  const Ruler ruler(e, ln.start, ln.length);
  int col = 0;
  for (int hi = ln.length; col < hi;) {
    int mid = col + (hi - col) / 2;
    if (x < (ruler.At(mid) + ruler.At(mid + 1)) / 2) hi = mid;
    else col = mid + 1;
  }
  // A wrapped line's last position is the next line's first; stay before it.
  if (col == ln.length && ln.brk == 0 && l + 1 < static_cast<int>(e.lines.size()) && col > 0) {
    if (e.text[static_cast<std::size_t>(ln.start + col - 1)] == U' ') --col;
  }
  return ln.start + col;
}

void UpdateScrollBars(Edit& e) {
  DWORD s = e.Style();
  if (!e.Multi()) return;
  if (s & WS_VSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = static_cast<int>(e.lines.size()) - 1;
    si.nPage = static_cast<UINT>(VisibleLines(e));
    si.nPos = e.firstLine;
    SetScrollInfo(e.hwnd, SB_VERT, &si, TRUE);
  }
  if (s & WS_HSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(e.maxLineWidth, 1) - 1;
    si.nPage = static_cast<UINT>(std::max(1L, static_cast<long>(e.fmt.right - e.fmt.left)));
    si.nPos = e.xOffset;
    SetScrollInfo(e.hwnd, SB_HORZ, &si, TRUE);
  }
}

bool Composing(const Edit& e) { return !e.composition.empty(); }

int CompositionWidth(const Edit& e, int count) {
  long long w = 0;
  for (int k = 0; k < count; ++k) w += Advance(e, e.composition[static_cast<std::size_t>(k)]);
  return ClampWidth(w);
}

// Where typing goes: a composition stands at the start of the selection it is to replace.
int CaretIndex(const Edit& e) { return Composing(e) ? e.SelMin() : e.caret; }

// Where the caret shows: within a composition, at the input method's caret in it.
POINT CaretPoint(const Edit& e) {
  POINT p = PosOf(e, CaretIndex(e));
  if (!Composing(e)) return p;
  p.x += CompositionWidth(e, e.compositionCaret);
  return p;
}

void PlaceCaret(Edit& e) {
  if (!e.focused) return;
  POINT p = CaretPoint(e);
  SetCaretPos(p.x, p.y);
}

void Redraw(Edit& e) { InvalidateRect(e.hwnd, nullptr, FALSE); }

// Scrolls so that the caret can be seen; `notify` sends EN_HSCROLL/EN_VSCROLL for user actions.
void ScrollToCaret(Edit& e, bool notify) {
  POINT p = CaretPoint(e);
  int width = e.fmt.right - e.fmt.left;
  int oldX = e.xOffset, oldLine = e.firstLine;
  bool hscroll = e.Multi() ? !e.Wrap() : true;
  if (hscroll && width > 0) {
    int quarter = std::max(width / 4, 1);
    if (p.x < e.fmt.left) e.xOffset = std::max(0, e.xOffset - (e.fmt.left - p.x) - quarter);
    else if (p.x >= e.fmt.right) e.xOffset += p.x - e.fmt.right + quarter;
    // Never leave empty space on the right when the text could fill it.
    int total = e.Multi() ? e.maxLineWidth : Width(e, 0, e.Length());
    int maxOffset = std::max(0, total - width + 1);
    if (e.xOffset > maxOffset) e.xOffset = std::max(0, std::min(e.xOffset, std::max(maxOffset, p.x + e.xOffset - e.fmt.left - width + 1)));
  }
  if (e.Multi()) {
    int l = LineOf(e, CaretIndex(e));
    int vis = VisibleLines(e);
    if (l < e.firstLine) e.firstLine = l;
    else if (l >= e.firstLine + vis) e.firstLine = l - vis + 1;
  }
  if (e.xOffset != oldX || e.firstLine != oldLine) {
    Redraw(e);
    UpdateScrollBars(e);
    if (notify && e.xOffset != oldX) NotifyParent(e.hwnd, EN_HSCROLL);
    if (notify && e.firstLine != oldLine) NotifyParent(e.hwnd, EN_VSCROLL);
  }
}

void SetSelection(Edit& e, int anchor, int caret, bool scroll) {
  anchor = std::clamp(anchor, 0, e.Length());
  caret = std::clamp(caret, 0, e.Length());
  // Never split a CR LF pair.
  auto fix = [&](int i) {
    if (i > 0 && i < e.Length() && e.text[static_cast<std::size_t>(i - 1)] == U'\r' && e.text[static_cast<std::size_t>(i)] == U'\n') return i - 1;
    return i;
  };
  anchor = fix(anchor);
  caret = fix(caret);
  if (anchor != e.anchor || caret != e.caret) {
    e.anchor = anchor;
    e.caret = caret;
    Redraw(e);
  }
  if (scroll) ScrollToCaret(e, true);
  PlaceCaret(e);
}

// After a change of the text; `laidOut` when the caller has laid the lines out already.
void Changed(Edit& e, bool notify, bool laidOut = false) {
  if (!laidOut) Layout(e);
  int maxFirst = std::max(0, static_cast<int>(e.lines.size()) - VisibleLines(e));
  if (e.firstLine > maxFirst) e.firstLine = maxFirst;
  if (notify) NotifyParent(e.hwnd, EN_UPDATE);
  Redraw(e);
  UpdateScrollBars(e);
  if (notify && IsWindow(e.hwnd)) NotifyParent(e.hwnd, EN_CHANGE);
}

// `textGoes` when the text is replaced whole next: it moves to the undo step instead of a copy.
void TakeUndo(Edit& e, bool textGoes = false) {
  if (textGoes) e.undoText = std::move(e.text);
  else e.undoText = e.text;
  e.undoAnchor = e.anchor;
  e.undoCaret = e.caret;
  e.canUndo = true;
}

std::u32string Filter(const Edit& e, std::u32string s) {
  DWORD st = e.Style();
  if (!e.Multi()) {
    // A single line keeps only the first line of what is pasted in.
    std::size_t cut = s.find_first_of(U"\r\n");
    if (cut != std::u32string::npos) s.erase(cut);
  } else {
    // Lone LFs (and lone CRs) become CR LF so that every break looks the same. The text grows in
    // place, filled from its end, and only where it holds lone ones: a paste of megabytes is not
    // built again character by character.
    auto lone = [&s](std::size_t i, char32_t after, bool last) {
      return (s[i] == U'\n' && (i == 0 || s[i - 1] != U'\r')) || (s[i] == U'\r' && (last || after != U'\n'));
    };
    const std::size_t n = s.size();
    std::size_t extra = 0;
    for (std::size_t i = 0; i < n; ++i) extra += lone(i, i + 1 < n ? s[i + 1] : 0, i + 1 >= n);
    if (extra > 0) {
      s.resize(n + extra);
      // Every place written lies past the character read, which is still the original; the one
      // after it may be written over already, so it is carried along.
      std::size_t w = n + extra;
      char32_t after = 0;
      for (std::size_t i = n; i-- > 0;) {
        const char32_t c = s[i];
        const bool pair = lone(i, after, i + 1 >= n);
        after = c;
        if (pair) {
          s[--w] = U'\n';
          s[--w] = U'\r';
        } else {
          s[--w] = c;
        }
      }
    }
  }
  if (st & (ES_UPPERCASE | ES_LOWERCASE)) {
    for (char32_t& c : s) {
      if (st & ES_UPPERCASE) c = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
      else c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    }
  }
  return s;
}

// Replaces the selection; false (with EN_MAXTEXT) when the limit leaves no room at all.
bool Replace(Edit& e, std::u32string s, bool undoable, bool typed) {
  s = Filter(e, std::move(s));
  int from = e.SelMin(), to = e.SelMax();
  long long room = static_cast<long long>(e.limit) - (e.Length() - (to - from));
  bool cut = false;
  if (static_cast<long long>(s.size()) > room) {
    s.resize(static_cast<std::size_t>(std::max(0LL, room)));
    // Never keep half of a CR LF.
    if (!s.empty() && s.back() == U'\r') s.pop_back();
    cut = true;
  }
  if (cut && s.empty() && from == to) {
    NotifyParent(e.hwnd, EN_MAXTEXT);
    return false;
  }
  const int inserted = static_cast<int>(s.size());
  // A change of the whole text (a paste into an empty edit or over all of it) moves the texts
  // rather than copying them: a paste of megabytes is not copied once more than it must.
  const bool whole = from == 0 && to == e.Length();
  if (undoable) {
    if (!typed || !e.typing) TakeUndo(e, whole);
    e.typing = typed;
  } else {
    e.canUndo = false;
    e.typing = false;
  }
  if (whole) e.text = std::move(s);
  else e.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), s);
  TextChangedFrom(e, from);
  e.anchor = e.caret = from + inserted;
  e.modified = true;
  Relayout(e, from, to - from, inserted);
  Changed(e, true, true);
  if (!IsWindow(e.hwnd)) return true;
  ScrollToCaret(e, true);
  PlaceCaret(e);
  if (cut) NotifyParent(e.hwnd, EN_MAXTEXT);
  return true;
}

void Undo(Edit& e) {
  if (!e.canUndo) return;
  std::u32string t = e.text;
  int a = e.anchor, c = e.caret;
  e.text.swap(e.undoText);
  TextChangedFrom(e, 0);
  e.anchor = std::clamp(e.undoAnchor, 0, e.Length());
  e.caret = std::clamp(e.undoCaret, 0, e.Length());
  // The platform's undo selects what it put back; keeping the old selection is just as good for callers.
  e.undoText = std::move(t);
  e.undoAnchor = a;
  e.undoCaret = c;
  e.typing = false;
  e.modified = true;
  Changed(e, true);
  if (!IsWindow(e.hwnd)) return;
  ScrollToCaret(e, true);
  PlaceCaret(e);
}

bool IsWordChar(char32_t c) { return !(c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'); }

int WordLeft(const Edit& e, int i) {
  if (e.Password()) return 0;
  while (i > 0 && !IsWordChar(e.text[static_cast<std::size_t>(i - 1)])) --i;
  while (i > 0 && IsWordChar(e.text[static_cast<std::size_t>(i - 1)])) --i;
  return i;
}

int WordRight(const Edit& e, int i) {
  int n = e.Length();
  if (e.Password()) return n;
  while (i < n && IsWordChar(e.text[static_cast<std::size_t>(i)])) ++i;
  while (i < n && (e.text[static_cast<std::size_t>(i)] == U' ' || e.text[static_cast<std::size_t>(i)] == U'\t')) ++i;
  return i;
}

void SelectWordAt(Edit& e, int i) {
  int n = e.Length();
  if (e.Password()) {
    SetSelection(e, 0, n, true);
    return;
  }
  int a = i, b = i;
  if (i < n && IsWordChar(e.text[static_cast<std::size_t>(i)])) {
    while (a > 0 && IsWordChar(e.text[static_cast<std::size_t>(a - 1)])) --a;
    while (b < n && IsWordChar(e.text[static_cast<std::size_t>(b)])) ++b;
    while (b < n && e.text[static_cast<std::size_t>(b)] == U' ') ++b;
  } else {
    while (b < n && e.text[static_cast<std::size_t>(b)] == U' ') ++b;
    while (a > 0 && e.text[static_cast<std::size_t>(a - 1)] == U' ') --a;
  }
  SetSelection(e, a, b, true);
}

std::string SelectedUtf8(const Edit& e) {
  return CodePointsToUtf8(e.text.substr(static_cast<std::size_t>(e.SelMin()), static_cast<std::size_t>(e.SelMax() - e.SelMin())));
}

void Copy(Edit& e) {
  // A password never leaves the control.
  if (e.Password() || e.SelMin() == e.SelMax()) return;
  SetClipboardTextUtf8(e.hwnd, SelectedUtf8(e));
}

void Paste(Edit& e) {
  if (e.ReadOnly()) return;
  std::string t;
  if (!GetClipboardTextUtf8(e.hwnd, t)) return;
  std::u32string s = Utf8ToCodePoints(t);
  if (e.Style() & ES_NUMBER) {
    for (char32_t c : s)
      if (c < U'0' || c > U'9') {
        MessageBeep(0);
        return;
      }
  }
  Replace(e, std::move(s), true, false);
}

void Clear(Edit& e) {
  if (e.ReadOnly() || e.SelMin() == e.SelMax()) return;
  Replace(e, U"", true, false);
}

void MoveCaret(Edit& e, int to, bool extend) {
  e.typing = false;
  SetSelection(e, extend ? e.anchor : to, to, true);
}

int LineHome(const Edit& e, int index) { return e.lines[static_cast<std::size_t>(LineOf(e, index))].start; }
int LineEnd(const Edit& e, int index) {
  const Line& ln = e.lines[static_cast<std::size_t>(LineOf(e, index))];
  return ln.start + ln.length;
}

int VerticalMove(const Edit& e, int lines) {
  POINT p = PosOf(e, e.caret);
  int l = std::clamp(LineOf(e, e.caret) + lines, 0, static_cast<int>(e.lines.size()) - 1);
  p.y = e.fmt.top + (l - e.firstLine) * e.lineHeight;
  int i = CharFromPos(e, p);
  const Line& ln = e.lines[static_cast<std::size_t>(l)];
  return std::min(i, ln.start + ln.length);
}

void KeyDown(Edit& e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    case VK_LEFT:
      if (!shift && e.anchor != e.caret && !ctrl) MoveCaret(e, e.SelMin(), false);
      else MoveCaret(e, ctrl ? WordLeft(e, e.caret) : e.caret > 1 && e.text[static_cast<std::size_t>(e.caret - 1)] == U'\n' && e.text[static_cast<std::size_t>(e.caret - 2)] == U'\r' ? e.caret - 2 : e.caret - 1, shift);
      break;
    case VK_RIGHT:
      if (!shift && e.anchor != e.caret && !ctrl) MoveCaret(e, e.SelMax(), false);
      else MoveCaret(e, ctrl ? WordRight(e, e.caret) : e.caret + 1 < e.Length() && e.text[static_cast<std::size_t>(e.caret)] == U'\r' && e.text[static_cast<std::size_t>(e.caret + 1)] == U'\n' ? e.caret + 2 : e.caret + 1, shift);
      break;
    case VK_HOME: MoveCaret(e, ctrl || !e.Multi() ? 0 : LineHome(e, e.caret), shift); break;
    case VK_END: MoveCaret(e, ctrl || !e.Multi() ? e.Length() : LineEnd(e, e.caret), shift); break;
    case VK_UP:
      if (e.Multi()) MoveCaret(e, VerticalMove(e, -1), shift);
      else MoveCaret(e, e.caret - 1, shift);
      break;
    case VK_DOWN:
      if (e.Multi()) MoveCaret(e, VerticalMove(e, 1), shift);
      else MoveCaret(e, e.caret + 1, shift);
      break;
    case VK_PRIOR:
      if (e.Multi()) MoveCaret(e, VerticalMove(e, -VisibleLines(e)), shift);
      break;
    case VK_NEXT:
      if (e.Multi()) MoveCaret(e, VerticalMove(e, VisibleLines(e)), shift);
      break;
    case VK_DELETE:
      if (e.ReadOnly()) break;
      if (shift) {
        SendMessage(e.hwnd, WM_CUT, 0, 0);
      } else if (e.anchor != e.caret) {
        SendMessage(e.hwnd, WM_CLEAR, 0, 0);
      } else if (e.caret < e.Length()) {
        int n = e.text[static_cast<std::size_t>(e.caret)] == U'\r' && e.caret + 1 < e.Length() ? 2 : 1;
        e.anchor = e.caret + n;
        Replace(e, U"", true, false);
      }
      break;
    case VK_INSERT:
      if (ctrl) SendMessage(e.hwnd, WM_COPY, 0, 0);
      else if (shift) SendMessage(e.hwnd, WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

void Char(Edit& e, char32_t c) {
  DWORD st = e.Style();
  switch (c) {
    case 0x03: SendMessage(e.hwnd, WM_COPY, 0, 0); return;
    case 0x16: SendMessage(e.hwnd, WM_PASTE, 0, 0); return;
    case 0x18: SendMessage(e.hwnd, WM_CUT, 0, 0); return;
    case 0x1A: SendMessage(e.hwnd, WM_UNDO, 0, 0); return;
    case 0x01: SetSelection(e, 0, e.Length(), false); return;
    default: break;
  }
  if (e.ReadOnly()) {
    if (c >= 0x20 || c == U'\b' || c == U'\r') MessageBeep(0);
    return;
  }
  if (c == U'\b') {
    if (e.anchor == e.caret) {
      if (e.caret == 0) return;
      int n = e.caret > 1 && e.text[static_cast<std::size_t>(e.caret - 1)] == U'\n' && e.text[static_cast<std::size_t>(e.caret - 2)] == U'\r' ? 2 : 1;
      e.anchor = e.caret - n;
    }
    Replace(e, U"", true, true);
    return;
  }
  if (c == U'\r' || c == U'\n') {
    if (!e.Multi()) {
      MessageBeep(0);
      return;
    }
    Replace(e, U"\r\n", true, true);
    return;
  }
  if (c == U'\t') {
    if (e.Multi()) Replace(e, U"\t", true, true);
    return;
  }
  if (c < 0x20 || c == 0x7F) return;
  if ((st & ES_NUMBER) && (c < U'0' || c > U'9')) {
    MessageBeep(0);
    return;
  }
  Replace(e, std::u32string(1, c), true, true);
}

void Paint(Edit& e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(e.hwnd, &ps);
  RECT client;
  ClientRect(e, client);
  bool enabled = IsWindowEnabled(e.hwnd) != FALSE;
  bool staticLook = !enabled || e.ReadOnly();
  HGDIOBJ oldFont = SelectObject(dc, e.font ? e.font : DefaultGuiFont());
  HBRUSH bg = ControlColor(e.hwnd, dc, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  if (!IsWindow(e.hwnd)) return;
  FillRect(dc, &client, bg);
  COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  COLORREF back = GetBkColor(dc);
  // A composition stands for the selection, which is not shown meanwhile.
  bool showSel = (e.focused || (e.Style() & ES_NOHIDESEL)) && !Composing(e);
  int selA = showSel ? e.SelMin() : 0, selB = showSel ? e.SelMax() : 0;
  SaveDC(dc);
  RECT clip = e.fmt;
  if (!e.Multi()) clip.bottom = std::max(clip.bottom, clip.top + e.lineHeight);
  IntersectClipRect(dc, std::max(clip.left, client.left), std::max(clip.top, client.top), std::min(clip.right, client.right),
                    std::min(clip.bottom, client.bottom));
  // Only the characters that show are drawn, with some beyond each side for glyphs whose ink
  // reaches past their advance: a line of megabytes costs what the part of it in view does.
  TEXTMETRICA tm{};
  GetTextMetrics(e.measure, &tm);
  const long long reach = 2LL * std::max<long long>(tm.tmMaxCharWidth, e.lineHeight);
  const long long shownLeft = std::max(clip.left, client.left) - reach, shownRight = std::min(clip.right, client.right) + reach;
  int vis = VisibleLines(e) + 1;
  const int composedLine = Composing(e) ? LineOf(e, CaretIndex(e)) : -1;
  // The lines of the selection after its first go with the commit: the rest of its last line
  // follows the composition, and the lines below it move up.
  const int tailLine = Composing(e) ? LineOf(e, e.SelMax()) : -1;
  for (int row = e.firstLine; row < e.firstLine + vis; ++row) {
    const int l = composedLine >= 0 && row > composedLine ? row + tailLine - composedLine : row;
    if (l >= static_cast<int>(e.lines.size())) break;
    const Line& ln = e.lines[static_cast<std::size_t>(l)];
    int y = e.fmt.top + (row - e.firstLine) * e.lineHeight;
    long long x = LineOriginX(e, ln) - e.xOffset;
    const Ruler ruler(e, ln.start, ln.length);
    const int first = ruler.EndingBy(shownLeft - x, ln.length);
    const int last = ruler.Reaching(shownRight - x, first, ln.length);
    auto xAt = [&](int col) { return ClampWidth(x + ruler.At(col)); };
    int a = std::clamp(selA - ln.start, first, last), b = std::clamp(selB - ln.start, first, last);
    // Characters of line `on`, whose start stands at `origin`.
    auto drawOn = [&](const Line& on, const Ruler& r, long long origin, int from, int to, bool selected) {
      if (to <= from) return;
      std::string utf8 = CodePointsToUtf8(Shown(e, on.start + from, to - from));
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
      SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
      SetBkMode(dc, selected ? OPAQUE : TRANSPARENT);
      RECT rc{ClampWidth(origin + r.At(from)), y, ClampWidth(origin + r.At(to)), y + e.lineHeight};
      ExtTextOut(dc, rc.left, y, selected ? ETO_OPAQUE : 0, &rc, utf8.c_str(), static_cast<UINT>(utf8.size()), nullptr);
    };
    auto draw = [&](int from, int to, bool selected) { drawOn(ln, ruler, x, from, to, selected); };
    if (l == composedLine) {
      // The line as it will read once the composition is committed over the selection: the
      // characters before it, the composition underlined, the rest moved aside.
      const int at = CaretIndex(e) - ln.start;
      const Line& tail = e.lines[static_cast<std::size_t>(tailLine)];
      std::optional<Ruler> ownTailRuler;
      if (tailLine != l) ownTailRuler.emplace(e, tail.start, tail.length);
      const Ruler& tailRuler = ownTailRuler ? *ownTailRuler : ruler;
      const int resume = std::min(e.SelMax() - tail.start, tail.length);
      const int width = CompositionWidth(e, static_cast<int>(e.composition.size()));
      draw(first, std::min(at, last), false);
      const std::string utf8 = CodePointsToUtf8(e.composition);
      SetTextColor(dc, text);
      SetBkMode(dc, TRANSPARENT);
      ExtTextOut(dc, xAt(at), y, 0, nullptr, utf8.c_str(), static_cast<UINT>(utf8.size()), nullptr);
      const RECT underline{xAt(at), y + e.lineHeight - 1, ClampWidth(xAt(at) + width), y + e.lineHeight};
      HBRUSH ink = CreateSolidBrush(text);
      FillRect(dc, &underline, ink);
      DeleteObject(ink);
      // The tail's own start, moved so that the character it resumes at follows the composition.
      const long long tailX = x + ruler.At(at) + width - tailRuler.At(resume);
      const int from = std::max(resume, tailRuler.EndingBy(shownLeft - tailX, tail.length));
      drawOn(tail, tailRuler, tailX, from, tailRuler.Reaching(shownRight - tailX, from, tail.length), false);
      continue;
    }
    draw(first, a, false);
    draw(a, b, true);
    draw(b, last, false);
    // A selected line break shows as a little selected space.
    if (selB > ln.start + ln.length && selA <= ln.start + ln.length && ln.brk > 0 && e.Multi()) {
      RECT r{xAt(ln.length), y, xAt(ln.length) + std::max(2, e.lineHeight / 4), y + e.lineHeight};
      HBRUSH hb = GetSysColorBrush(COLOR_HIGHLIGHT);
      FillRect(dc, &r, hb);
    }
  }
  RestoreDC(dc, -1);
  SelectObject(dc, oldFont);
  EndPaint(e.hwnd, &ps);
}

void ApplyFont(Edit& e, HFONT font) {
  e.font = font;
  SelectObject(e.measure, font ? font : DefaultGuiFont());
  ForgetMeasures(e);
  TEXTMETRICA tm{};
  GetTextMetrics(e.measure, &tm);
  e.lineHeight = std::max(1, static_cast<int>(tm.tmHeight));
}

void FocusIn(Edit& e) {
  e.focused = true;
  CreateCaret(e.hwnd, nullptr, 1, e.lineHeight);
  // The input method's candidates keep off the caret's line; a box of one line keeps them off the
  // whole box, its border too (one that frames the edit may widen that).
  if (!e.Multi()) KeepCandidatesOff(e.hwnd, e.hwnd);
  PlaceCaret(e);
  ShowCaret(e.hwnd);
  Redraw(e);
  NotifyParent(e.hwnd, EN_SETFOCUS);
}

void FocusOut(Edit& e) {
  e.focused = false;
  e.typing = false;
  e.composition.clear();
  DestroyCaret();
  Redraw(e);
  NotifyParent(e.hwnd, EN_KILLFOCUS);
}

void ShowComposition(Edit& e, std::u32string composition, int caret) {
  caret = std::clamp(caret, 0, static_cast<int>(composition.size()));
  if (composition == e.composition && caret == e.compositionCaret) return;
  e.composition = std::move(composition);
  e.compositionCaret = caret;
  Redraw(e);
  ScrollToCaret(e, false);
  PlaceCaret(e);
}

// A box that hides what is typed, or takes no typing, has no input method: its composition and
// the candidates beside the box would show the letters, and Enter would go to it.
void FollowInputStyle(Edit& e) {
  const bool none = e.Password() || e.ReadOnly();
  if (none && !e.inputContext)
    e.inputContext = ImmAssociateContext(e.hwnd, nullptr);
  else if (!none && e.inputContext)
    ImmAssociateContext(e.hwnd, std::exchange(e.inputContext, nullptr));
}

// The input method's text as it stands now, shown at the caret. A box that takes no typing, or
// hides what is typed, shows none.
void Compose(Edit& e) {
  HIMC context = ImmGetContext(e.hwnd);
  if (!context || !e.focused || e.ReadOnly() || e.Password()) return;
  std::string utf8(static_cast<std::size_t>(std::max<LONG>(0, ImmGetCompositionString(context, GCS_COMPSTR, nullptr, 0))), '\0');
  const LONG got = ImmGetCompositionString(context, GCS_COMPSTR, utf8.data(), static_cast<DWORD>(utf8.size()));
  utf8.resize(static_cast<std::size_t>(std::max<LONG>(0, got)));
  const LONG caret = ImmGetCompositionString(context, GCS_CURSORPOS, nullptr, 0);
  ImmReleaseContext(e.hwnd, context);
  ShowComposition(e, Utf8ToCodePoints(utf8), static_cast<int>(caret));
}

void MouseTrack(Edit& e, POINT p, bool start, bool shift) {
  int i = CharFromPos(e, p);
  if (start) {
    SetSelection(e, shift ? e.anchor : i, i, true);
  } else {
    SetSelection(e, e.anchor, i, true);
  }
}

LRESULT LineIndex(const Edit& e, WPARAM line) {
  int l = static_cast<int>(static_cast<INT_PTR>(line));
  if (l == -1) l = LineOf(e, e.caret);
  if (l < 0 || l >= static_cast<int>(e.lines.size())) return -1;
  return e.lines[static_cast<std::size_t>(l)].start;
}

void ScrollLines(Edit& e, int lines, int chars, bool notify) {
  int oldLine = e.firstLine, oldX = e.xOffset;
  if (e.Multi()) {
    int maxFirst = std::max(0, static_cast<int>(e.lines.size()) - 1);
    e.firstLine = std::clamp(e.firstLine + lines, 0, maxFirst);
  }
  if (chars != 0 && !e.Wrap()) {
    TEXTMETRICA tm{};
    GetTextMetrics(e.measure, &tm);
    int step = std::max(1, static_cast<int>(tm.tmAveCharWidth));
    e.xOffset = std::max(0, e.xOffset + chars * step);
  }
  if (oldLine != e.firstLine || oldX != e.xOffset) {
    Redraw(e);
    UpdateScrollBars(e);
    PlaceCaret(e);
    if (notify && oldLine != e.firstLine) NotifyParent(e.hwnd, EN_VSCROLL);
    if (notify && oldX != e.xOffset) NotifyParent(e.hwnd, EN_HSCROLL);
  }
}

LRESULT ScrollCode(Edit& e, WORD code, int thumb, bool vertical) {
  if (vertical) {
    int vis = VisibleLines(e);
    int before = e.firstLine;
    switch (code) {
      case SB_LINEUP: ScrollLines(e, -1, 0, true); break;
      case SB_LINEDOWN: ScrollLines(e, 1, 0, true); break;
      case SB_PAGEUP: ScrollLines(e, -vis, 0, true); break;
      case SB_PAGEDOWN: ScrollLines(e, vis, 0, true); break;
      case SB_TOP: ScrollLines(e, -e.firstLine, 0, true); break;
      case SB_BOTTOM: ScrollLines(e, static_cast<int>(e.lines.size()), 0, true); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: ScrollLines(e, thumb - e.firstLine, 0, true); break;
      default: break;
    }
    return MAKELRESULT(static_cast<WORD>(e.firstLine - before), TRUE);
  }
  int width = std::max(1L, static_cast<long>(e.fmt.right - e.fmt.left));
  int old = e.xOffset;
  switch (code) {
    case SB_LINELEFT: e.xOffset = std::max(0, e.xOffset - 8); break;
    case SB_LINERIGHT: e.xOffset += 8; break;
    case SB_PAGELEFT: e.xOffset = std::max(0, e.xOffset - width); break;
    case SB_PAGERIGHT: e.xOffset += width; break;
    case SB_LEFT: e.xOffset = 0; break;
    case SB_RIGHT: e.xOffset = std::max(0, e.maxLineWidth - width); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: e.xOffset = std::max(0, thumb); break;
    default: break;
  }
  e.xOffset = std::min(e.xOffset, std::max(0, e.maxLineWidth - width + 1));
  if (old != e.xOffset) {
    Redraw(e);
    UpdateScrollBars(e);
    PlaceCaret(e);
    NotifyParent(e.hwnd, EN_HSCROLL);
  }
  return 0;
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = EditOf(hwnd);
  if (!e && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto state = std::make_unique<Edit>();
      state->hwnd = hwnd;
      state->measure = CreateCompatibleDC(nullptr);
      e = AttachState(hwnd, std::move(state));
      ApplyFont(*e, nullptr);
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
      // Multi-line edits take no password style; a single line never wraps.
      if (style & ES_MULTILINE) style &= ~ES_PASSWORD;
      else style |= ES_AUTOHSCROLL;
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (cs && cs->lpszName) e->text = Filter(*e, Utf8ToCodePoints(cs->lpszName));
      TextChangedFrom(*e, 0);
      // The text lives here only: the window's own caption copy would keep a password in memory
      // where code reading captions could find it.
      return DefWindowProc(hwnd, msg, wParam, 0) ? TRUE : FALSE;
    }
    case WM_CREATE:
      FollowInputStyle(*e);
      ResetFormatRect(*e);
      Layout(*e);
      UpdateScrollBars(*e);
      return 0;
    case WM_NCDESTROY: {
      if (e->focused) DestroyCaret();
      DeleteDC(e->measure);
      DetachState<Edit>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      e->text = Filter(*e, Utf8ToCodePoints(t ? t : ""));
      TextChangedFrom(*e, 0);
      // Text set from code may exceed the typing limit; only typing is held to it.
      e->anchor = e->caret = 0;
      e->xOffset = 0;
      e->firstLine = 0;
      e->canUndo = false;
      e->typing = false;
      e->modified = false;
      Changed(*e, false);
      NotifyParent(hwnd, EN_UPDATE);
      if (!IsWindow(hwnd)) return TRUE;
      NotifyParent(hwnd, EN_CHANGE);
      if ((e = EditOf(hwnd))) PlaceCaret(*e);
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyTextOut(e->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
      // In bytes, so that a buffer of this size plus one takes the whole text.
      return static_cast<LRESULT>(Utf8Length(e->text));
    case WM_SETFONT:
      ApplyFont(*e, reinterpret_cast<HFONT>(wParam));
      ResetFormatRect(*e);
      Layout(*e);
      UpdateScrollBars(*e);
      if (e->focused) {
        CreateCaret(hwnd, nullptr, 1, e->lineHeight);
        PlaceCaret(*e);
        ShowCaret(hwnd);
      }
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) Redraw(*e);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e->font);
    case WM_SIZE:
      ResetFormatRect(*e);
      Layout(*e);
      UpdateScrollBars(*e);
      ScrollToCaret(*e, false);
      PlaceCaret(*e);
      Redraw(*e);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(*e);
      return 0;
    case WM_ENABLE:
      Redraw(*e);
      return 0;
    case WM_SETFOCUS:
      FocusIn(*e);
      return 0;
    case WM_KILLFOCUS:
      FocusOut(*e);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      // The edit shows the composition itself, as it comes.
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_COMPSTR) Compose(*e);
      return 0;
    case WM_IME_ENDCOMPOSITION:
      ShowComposition(*e, {}, 0);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (e->Multi()) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      KeyDown(*e, wParam);
      return 0;
    case WM_CHAR:
      Char(*e, static_cast<char32_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!(e = EditOf(hwnd))) return 0;
      e->typing = false;
      MouseTrack(*e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, true, (wParam & MK_SHIFT) != 0);
      e->tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // The press before it took the focus. A double-click handler may since have shown another
      // window, which keeps the focus, as it does on Windows.
      if (!(e = EditOf(hwnd))) return 0;
      SelectWordAt(*e, CharFromPos(*e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      return 0;
    case WM_MOUSEMOVE:
      if (e->tracking && (wParam & MK_LBUTTON)) MouseTrack(*e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, false, false);
      return 0;
    case WM_LBUTTONUP:
      if (e->tracking) {
        e->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e->tracking = false;
      return 0;
    case WM_MOUSEWHEEL:
      if (e->Multi()) {
        ScrollLines(*e, WheelScrollLines(wParam, VisibleLines(*e)), 0, true);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
      {
        // From its own bars the thumb's position is read in full; a scroll bar control of the
        // owner's passes it in the high word, as owners that draw their own bars do.
        int thumb = HIWORD(wParam);
        if (!lParam) {
          SCROLLINFO si;
          si.fMask = SIF_TRACKPOS;
          if (GetScrollInfo(hwnd, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &si)) thumb = si.nTrackPos;
        }
        return ScrollCode(*e, LOWORD(wParam), thumb, msg == WM_VSCROLL);
      }
    case WM_CUT:
      if (e->Password() || e->ReadOnly()) return 0;
      Copy(*e);
      Clear(*e);
      return 0;
    case WM_COPY:
      Copy(*e);
      return 0;
    case WM_PASTE:
      Paste(*e);
      return 0;
    case WM_CLEAR:
      Clear(*e);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!e->canUndo) return FALSE;
      Undo(*e);
      return TRUE;
    case EM_CANUNDO:
      return e->canUndo;
    case EM_EMPTYUNDOBUFFER:
      e->canUndo = false;
      e->typing = false;
      return 0;
    case EM_GETSEL: {
      int a = e->SelMin(), b = e->SelMax();
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      return MAKELRESULT(static_cast<WORD>(std::min(a, 0xFFFF)), static_cast<WORD>(std::min(b, 0xFFFF)));
    }
    case EM_SETSEL: {
      int a = static_cast<int>(static_cast<INT_PTR>(wParam)), b = static_cast<int>(lParam);
      e->typing = false;
      if (a == -1) {
        SetSelection(*e, e->caret, e->caret, false);
        return 0;
      }
      if (b < 0) b = e->Length();
      if (a < 0) a = e->Length();
      SetSelection(*e, a, b, !e->Multi());
      return 0;
    }
    case EM_REPLACESEL: {
      const char* t = reinterpret_cast<const char*>(lParam);
      Replace(*e, Utf8ToCodePoints(t ? t : ""), wParam != 0, false);
      return 0;
    }
    case EM_GETMODIFY:
      return e->modified;
    case EM_SETMODIFY:
      e->modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT:
      e->limit = wParam == 0 ? kMaxLimit : static_cast<int>(std::min<WPARAM>(wParam, kMaxLimit));
      return 0;
    case EM_GETLIMITTEXT:
      return e->limit;
    case EM_SETPASSWORDCHAR: {
      if (e->Multi()) return 0;
      DWORD style = e->Style();
      if (wParam) {
        e->password = static_cast<char32_t>(wParam);
        style |= ES_PASSWORD;
      } else {
        style &= ~ES_PASSWORD;
      }
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      FollowInputStyle(*e);
      Layout(*e);
      Redraw(*e);
      PlaceCaret(*e);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return e->Password() ? static_cast<LRESULT>(e->password) : 0;
    case EM_SETREADONLY: {
      DWORD style = e->Style();
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      FollowInputStyle(*e);
      Redraw(*e);
      return TRUE;
    }
    case EM_SETMARGINS: {
      TEXTMETRICA tm{};
      GetTextMetrics(e->measure, &tm);
      int fontMargin = std::max(1, static_cast<int>(tm.tmAveCharWidth) / 2);
      int left = LOWORD(static_cast<DWORD_PTR>(lParam)), right = HIWORD(static_cast<DWORD_PTR>(lParam));
      if (wParam == EC_USEFONTINFO) {
        e->leftMargin = e->rightMargin = fontMargin;
      } else {
        if (wParam & EC_LEFTMARGIN) e->leftMargin = left == 0xFFFF ? fontMargin : left;
        if (wParam & EC_RIGHTMARGIN) e->rightMargin = right == 0xFFFF ? fontMargin : right;
      }
      ResetFormatRect(*e);
      Layout(*e);
      Redraw(*e);
      PlaceCaret(*e);
      return 0;
    }
    case EM_GETMARGINS:
      return MAKELRESULT(static_cast<WORD>(e->leftMargin), static_cast<WORD>(e->rightMargin));
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = e->fmt;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (!lParam) {
        e->fmtSet = false;
        ResetFormatRect(*e);
      } else {
        e->fmt = *reinterpret_cast<const RECT*>(lParam);
        e->fmtSet = true;
      }
      Layout(*e);
      UpdateScrollBars(*e);
      if (msg == EM_SETRECT) Redraw(*e);
      PlaceCaret(*e);
      return 0;
    case EM_POSFROMCHAR: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i > e->Length()) return -1;
      POINT p = PosOf(*e, i);
      return MAKELRESULT(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
    }
    case EM_CHARFROMPOS: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int line = 0;
      int i = CharFromPos(*e, p, &line);
      return MAKELRESULT(static_cast<WORD>(std::min(i, 0xFFFF)), static_cast<WORD>(e->Multi() ? std::min(line, 0xFFFF) : 0));
    }
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(e->lines.size());
    case EM_LINEINDEX:
      return LineIndex(*e, wParam);
    case EM_LINEFROMCHAR: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0) i = e->SelMin();
      return LineOf(*e, std::min(i, e->Length()));
    }
    case EM_LINELENGTH: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0) {
        // The characters of the selection's lines that are not selected.
        int l1 = LineOf(*e, e->SelMin()), l2 = LineOf(*e, e->SelMax());
        const Line& a = e->lines[static_cast<std::size_t>(l1)];
        const Line& b = e->lines[static_cast<std::size_t>(l2)];
        return (e->SelMin() - a.start) + std::max(0, b.start + b.length - e->SelMax());
      }
      if (i > e->Length()) return 0;
      return e->lines[static_cast<std::size_t>(LineOf(*e, i))].length;
    }
    case EM_GETLINE: {
      int l = static_cast<int>(wParam);
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || l < 0 || l >= static_cast<int>(e->lines.size())) return 0;
      WORD size;
      std::memcpy(&size, buf, sizeof size);
      const Line& ln = e->lines[static_cast<std::size_t>(l)];
      std::string utf8 = CodePointsToUtf8(e->text.substr(static_cast<std::size_t>(ln.start), static_cast<std::size_t>(ln.length)));
      // The buffer's first word gives its size in bytes; no terminator is written, and no
      // character is cut in two.
      std::size_t n = std::min<std::size_t>(utf8.size(), size);
      while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
      std::memcpy(buf, utf8.data(), n);
      return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      if (e->Multi()) return e->firstLine;
      return CharFromPos(*e, {e->fmt.left, e->fmt.top});
    case EM_LINESCROLL:
      if (!e->Multi()) return FALSE;
      ScrollLines(*e, static_cast<int>(lParam), static_cast<int>(static_cast<INT_PTR>(wParam)), false);
      return TRUE;
    case EM_SCROLL:
      if (!e->Multi()) return FALSE;
      return ScrollCode(*e, static_cast<WORD>(wParam), 0, true);
    case EM_SCROLLCARET:
      ScrollToCaret(*e, false);
      PlaceCaret(*e);
      return TRUE;
    case EM_SETTABSTOPS:
      return TRUE;
    case WM_STYLECHANGED:
      Layout(*e);
      Redraw(*e);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::wm
