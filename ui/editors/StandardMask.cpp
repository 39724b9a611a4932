/*
 * Compiles a picture mask into one item per text position and uses those items to lay out, check
 * and read back texts. Compile resets everything, takes off a leading '!' and lets ParseItems
 * build the item list together with the literal and blank settings. The other methods walk that
 * list by index, so a displayed text and the items must stay position for position in step. A
 * value differs from a displayed text: its empty positions are spaces, and it holds literals only
 * when FSaveLiterals is set.
 */
#include "ui/editors/StandardMask.h"

#include <algorithm>

#include "ui/controls/FormatController.h"

namespace {

// The bounds passed in are ASCII, so bytes from 0x80 up fall outside whether char is signed or
// not.
bool Between(char Ch, char Low, char High) { return Ch >= Low && Ch <= High; }

}  // namespace

void TcxStandardMaskManyItem::ConvertCase(char& Ch) const {
  if (CaseConversion == cxStandardMaskUpperCase && Between(Ch, 'a', 'z')) Ch = static_cast<char>(Ch - 'a' + 'A');
  else if (CaseConversion == cxStandardMaskLowerCase && Between(Ch, 'A', 'Z')) Ch = static_cast<char>(Ch - 'A' + 'a');
}

bool TcxStandardMaskManyItem::AcceptsChar(char& Ch) const {
  const bool accepted = Accepts(Ch);
  ConvertCase(Ch);
  return accepted;
}

bool TcxStandardMaskAlphaItem::Accepts(char Ch) const { return Between(Ch, 'A', 'Z') || Between(Ch, 'a', 'z'); }

bool TcxStandardMaskAlphaNumericItem::Accepts(char Ch) const {
  return Between(Ch, 'A', 'Z') || Between(Ch, 'a', 'z') || Between(Ch, '0', '9');
}

bool TcxStandardMaskNumericItem::Accepts(char Ch) const { return Between(Ch, '0', '9'); }

bool TcxStandardMaskNumericSymbolItem::Accepts(char Ch) const { return Between(Ch, '0', '9') || Ch == '+' || Ch == '-'; }

void TcxStandardMask::Clear() {
  FMask.clear();
  FLeading = false;
  FSaveLiterals = true;
  FBlankChar = '_';
  FItems.clear();
}

void TcxStandardMask::Compile(const String& Mask) {
  // Needed before parsing: ParseItems touches FSaveLiterals and FBlankChar only when the mask has
  // a tail, so the defaults must already stand.
  Clear();
  FMask = Mask;
  String rest = Mask;
  // Only the first character has this meaning; a later '!' becomes a literal.
  if (!rest.empty() && rest[0] == '!') {
    FLeading = true;
    rest.erase(0, 1);
  }
  ParseItems(rest);
}

void TcxStandardMask::ParseItems(const String& Mask) {
  // A case switch takes no position but holds for the items after it: ">LL<>-00" gives two
  // upper-case letters, a literal '-' and two digits, five positions in all.
  uint8_t caseState = cxStandardMaskNoCaseConversion;
  auto literal = [&](char ch) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(ch)); };
  for (size_t i = 0; i < Mask.size(); ++i) {
    const char c = Mask[i];
    switch (c) {
      case 'L': case 'l':
        // The lower-case mask letter makes the position optional, as '9' does beside '0'.
        FItems.push_back(std::make_unique<TcxStandardMaskAlphaItem>(c == 'l', caseState));
        break;
      case 'A': case 'a':
        FItems.push_back(std::make_unique<TcxStandardMaskAlphaNumericItem>(c == 'a', caseState));
        break;
      case 'C': case 'c':
        FItems.push_back(std::make_unique<TcxStandardMaskASCIIItem>(c == 'c', caseState));
        break;
      case '0': case '9':
        FItems.push_back(std::make_unique<TcxStandardMaskNumericItem>(c == '9', caseState));
        break;
      case '#':
        FItems.push_back(std::make_unique<TcxStandardMaskNumericSymbolItem>(true, caseState));
        break;
      case '>': caseState = cxStandardMaskUpperCase; break;
      case '<':
        if (i + 1 < Mask.size() && Mask[i + 1] == '>') {
          caseState = cxStandardMaskNoCaseConversion;
          ++i;
        } else {
          caseState = cxStandardMaskLowerCase;
        }
        break;
      case '\\':
        // Steps over the escaped character, so "\L" is a literal L; a backslash at the very end
        // adds nothing.
        if (i + 1 < Mask.size()) literal(Mask[++i]);
        break;
      case ':': literal(LocaleFormatSettings().TimeSeparator); break;
      case '/': literal(LocaleFormatSettings().DateSeparator); break;
      case ';': {
        // In "00;0;_" three characters follow the first semicolon: the flag '0' drops literals
        // from the value and '_' becomes the blank. In "0;5" the '5' is no flag, so the semicolon
        // is a literal.
        const size_t left = Mask.size() - i - 1;
        const char x = left > 0 ? Mask[i + 1] : '\0';
        const bool flag = x == '0' || x == '1';
        if (flag && left == 3 && Mask[i + 2] == ';') {
          FSaveLiterals = x != '0';
          FBlankChar = Mask[i + 3];
          return;
        }
        if (flag && left == 1) {
          FSaveLiterals = x != '0';
          return;
        }
        literal(';');
        break;
      }
      default: literal(c); break;
    }
  }
}

bool TcxStandardMask::IsLiteral(int Index) const {
  return dynamic_cast<const TcxStandardMaskLiteralItem*>(Items(Index)) != nullptr;
}

void TcxStandardMask::EmptyText(String& Text) const {
  Text.clear();
  for (int i = 0; i < Count(); ++i) {
    auto* literal = dynamic_cast<const TcxStandardMaskLiteralItem*>(Items(i));
    Text += literal ? literal->Char() : FBlankChar;
  }
}

void TcxStandardMask::BlankValueText(String& Text) const {
  Text.clear();
  for (int i = 0; i < Count(); ++i) {
    auto* literal = dynamic_cast<const TcxStandardMaskLiteralItem*>(Items(i));
    if (!literal) Text += ' ';
    else if (FSaveLiterals) Text += literal->Char();
  }
}

// Each character goes to the first position from next onward that takes it, and one that no
// position takes is dropped. Mask "00-00" with text "1234" gives "12-34". With FLeading both walks
// run from the right, so "!99" with "5" gives "_5".
void TcxStandardMask::ApplyToText(String& Text, bool UseConvertedChars, bool TextHasLiterals) const {
  String result;
  EmptyText(result);
  const int count = Count();
  const int length = static_cast<int>(Text.size());
  const int step = FLeading ? -1 : 1;
  int next = FLeading ? count - 1 : 0;
  for (int k = 0; k < length; ++k) {
    if (next < 0 || next >= count) break;
    const char typed = Text[static_cast<size_t>(FLeading ? length - 1 - k : k)];
    for (int p = next; p >= 0 && p < count; p += step) {
      const bool literal = IsLiteral(p);
      if (literal && !FSaveLiterals && !TextHasLiterals) continue;
      char ch = typed;
      if (Items(p)->AcceptsChar(ch)) {
        result[static_cast<size_t>(p)] = UseConvertedChars ? ch : typed;
        next = p + step;
        break;
      }
      // A blank leaves its position empty but uses it up, which keeps the characters after it in
      // their places.
      if (!literal && (typed == FBlankChar || typed == ' ')) {
        next = p + step;
        break;
      }
    }
  }
  Text = result;
}

void TcxStandardMask::ExtractValue(String& Text) const {
  String value;
  // Text beyond the last mask position is ignored.
  const int n = std::min(static_cast<int>(Text.size()), Count());
  for (int i = 0; i < n; ++i) {
    const char ch = Text[static_cast<size_t>(i)];
    if (IsLiteral(i)) {
      if (FSaveLiterals) value += ch;
    } else {
      value += ch == FBlankChar ? ' ' : ch;
    }
  }
  Text = value;
}

bool TcxStandardMask::IsTextComplete(String& Text) const {
  if (static_cast<int>(Text.size()) != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    char& ch = Text[static_cast<size_t>(i)];
    // Kept because AcceptsChar may change the case in Text, and the blank character could itself
    // be a letter.
    const char typed = ch;
    if (Items(i)->AcceptsChar(ch)) continue;
    auto* many = dynamic_cast<const TcxStandardMaskManyItem*>(Items(i));
    if (many && many->Optional && (typed == FBlankChar || typed == ' ')) continue;
    return false;
  }
  return true;
}
