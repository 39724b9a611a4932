/*
 * Compiles a mask text into an automaton and steps that automaton through typed characters.
 * Compile runs the phases in order: LexExpression turns the text into FLexems, ParseExpression
 * builds a tree from them by recursive descent, and the automaton takes over the tree. Mistakes
 * are collected in FErrors and raised together at the end of a phase, so the next phase starts
 * from input without recorded errors. Accept, Back and the other matching methods need a
 * successful Compile first. FGroups holds plain pointers into the tree, which is why replaced
 * items are kept in FRetired and not freed while parsing.
 */
#include "ui/editors/RegExpr.h"

#include <iterator>

#include "ui/controls/CustomEdit.h"
#include "ui/controls/FormatController.h"

namespace {

// {n,m} bounds above this are refused: masks describe short texts.
constexpr int kMaxCount = 1000;
// States that {n,m} and references may copy in all (far beyond any edit mask: completion and
// stepping cost up to the square of the automaton's size), and groups that may nest: every walk
// over the parse tree recurses once per nesting level.
constexpr int64_t kMaxCopiedStates = 4000;
constexpr int kMaxNesting = 1000;

using namespace cxLibraryStrings;

// The message's text as the program has it now: a replaced text takes effect.
String Msg(const TResStringRec& Message) { return cxGetResourceString(Message); }

// Replaces the first "%s" alone; a message without one comes back unchanged.
String Fmt(const TResStringRec& Pattern, const String& Arg) {
  String text = Msg(Pattern);
  const auto at = text.find("%s");
  if (at != String::npos) text.replace(at, 2, Arg);
  return text;
}

// A quote alone would vanish between the message's own quotes.
String CharText(char Ch) { return Ch == '\'' ? String(" ' ") : String(1, Ch); }

bool IsDigit(char Ch) { return Ch >= '0' && Ch <= '9'; }

// Gives -1 for a character that is no hex digit; LexEscape tests for the negative value.
int HexValue(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  return -1;
}

// The kind matters as much as the character: a quoted or escaped '(' is a lkSymbol and opens no
// group.
bool IsSpecial(const TcxLexem& L, char Ch) { return L.Kind == lkSpecial && L.Text.size() == 1 && L.Text[0] == Ch; }

// Wraps a character item in a state and the state in a leaf of the parse tree; ownership moves
// along with it.
std::unique_ptr<TcxRegExprParserItem> SimpleItem(std::unique_ptr<TcxRegExprItem> Item) {
  return std::make_unique<TcxRegExprParserSimpleItem>(std::make_unique<TcxRegExprSimpleState>(std::move(Item)));
}

// The character class of a lexem that stands for one; null for the others.
std::unique_ptr<TcxRegExprItem> ClassItem(const TcxLexem& L) {
  switch (L.Kind) {
    case lkAnyChar: return std::make_unique<TcxRegExprAll>();
    case lkIdLetter: return std::make_unique<TcxRegExprIdLetter>(false);
    case lkNotIdLetter: return std::make_unique<TcxRegExprIdLetter>(true);
    case lkDigit: return std::make_unique<TcxRegExprDigit>(false);
    case lkNotDigit: return std::make_unique<TcxRegExprDigit>(true);
    case lkSpace: return std::make_unique<TcxRegExprSpace>(false);
    case lkNotSpace: return std::make_unique<TcxRegExprSpace>(true);
    case lkDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
    case lkTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
    default: return nullptr;
  }
}

// Digits of an integer lexem; false when the value is beyond what a bound may be.
bool ToCount(const String& Digits, int& Value) {
  int64_t v = 0;
  for (char c : Digits) {
    v = v * 10 + (c - '0');
    // Tested after each digit, so the value cannot overflow however long the number is: 1001 grows
    // through 1, 10 and 100 and is refused at its last digit. Value is left untouched on refusal.
    if (v > kMaxCount) return false;
  }
  Value = static_cast<int>(v);
  return true;
}

}  // namespace

// A line number of 0 marks an error about the mask as a whole and shows the bare text; a position
// of 0 leaves out the character part alone.
String TcxRegExprError::DisplayText() const {
  if (LineNo <= 0) return Text;
  String prefix = Msg(scxRegExprLine) + std::to_string(LineNo);
  if (CharPos > 0) prefix += String(", ") + Msg(scxRegExprChar) + std::to_string(CharPos);
  return prefix + ": " + Text;
}

TcxRegExpr::TcxRegExpr() : FErrors(std::make_shared<TcxRegExprErrors>()) {}

TcxRegExpr::~TcxRegExpr() = default;

// The automaton is null until Compile succeeds, so the matching methods pass through here before
// they use it.
void TcxRegExpr::CheckCompiled() const {
  if (!FCompiled) throw EcxEditError(Msg(scxRegExprNotCompiled));
}

// Records the error and returns, so one compile can report several mistakes; Compile raises them
// later.
void TcxRegExpr::AddError(int LineNo, const String& Text, int CharPos) {
  FErrors->Append(std::make_unique<TcxRegExprError>(LineNo, Text, CharPos));
}

void TcxRegExpr::RaiseErrors() { throw EcxRegExprError(FErrors); }

void TcxRegExpr::DiscardCompiled() {
  FSource.clear();
  FSourceStream.reset();
  // A fresh list: an exception raised by the last compile may still hold the old one.
  FErrors = std::make_shared<TcxRegExprErrors>();
  FLexems.Clear();
  // Cleared before the automaton and the retired items, which own the groups these pointers name.
  FGroups.clear();
  FAutomat.reset();
  FRetired.clear();
  FIndex = 0;
  FLexemIndex = 0;
  FLineNo = 1;
  FCharPos = 0;
  FParseDepth = 0;
  FExpandedStates = 0;
  FAborted = false;
  FCompiled = false;
}

void TcxRegExpr::Compile(std::istream* Source) {
  // Read before discarding: the source may be this engine's own stream.
  String text;
  if (Source) {
    // A stream left in a failed state by earlier reading would refuse to seek.
    Source->clear();
    Source->seekg(0);
    text.assign(std::istreambuf_iterator<char>(*Source), std::istreambuf_iterator<char>());
  }
  DiscardCompiled();
  if (!Source) {
    AddError(0, Msg(scxRegExprNotAssignedSourceStream), 0);
    RaiseErrors();
  }
  // Has to follow the discard, which empties FSource.
  FSource = std::move(text);
  // Stays true for an empty text, since the loop then has nothing to look at.
  bool blank = true;
  for (char c : FSource) blank = blank && IsBlankChar(c);
  if (blank) {
    AddError(0, Msg(scxRegExprEmptySourceStream), 0);
    RaiseErrors();
  }

  LexExpression();
  if (FErrors->Count() > 0) RaiseErrors();

  auto tree = ParseExpression();
  if (FErrors->Count() > 0) {
    // Some parser errors leave an incomplete tree, so it is dropped whole, and the group pointers
    // into it go too.
    tree.reset();
    FGroups.clear();
    FRetired.clear();
    RaiseErrors();
  }
  // FRetired stays filled until the next discard, because FGroups may still point at items in it.
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(tree), this);
  FSourceStream = std::make_unique<std::istringstream>(FSource);
  FCompiled = true;
  // With completion on, fixed characters at the start of the mask are inserted before anything is
  // typed.
  if (FAutoComplete) FAutomat->InsertFixedCharsForward();
}

// Ch is passed on by reference, so the caller sees a change that Step makes to it. Completion is
// skipped in a final state because the text may end there: after the 'a' of 'a(-b)?' no hyphen is
// forced on the user.
bool TcxRegExpr::Accept(char& Ch) {
  CheckCompiled();
  if (!FAutomat->Step(Ch, FCaseInsensitive)) return false;
  if (FAutoComplete && !FAutomat->AtFinal()) FAutomat->InsertFixedCharsForward();
  return true;
}

// Fixed characters at the end go first, so that the step back removes one the user typed and not
// one that completion would put straight back.
bool TcxRegExpr::Back() {
  CheckCompiled();
  if (FAutoComplete) FAutomat->RemoveFixedCharsBackward();
  return FAutomat->Back();
}

bool TcxRegExpr::AtFinal() {
  CheckCompiled();
  return FAutomat->AtFinal();
}

bool TcxRegExpr::AtStart() {
  CheckCompiled();
  return FAutomat->AtStart();
}

void TcxRegExpr::Restart() {
  CheckCompiled();
  FAutomat->Restart();
}

// Steps on from the automaton's present state, so call Restart first to test a text from its
// beginning. Refused characters are dropped and the rest go on being tried. Accepted is cleared
// before Text is read, so the two must be different strings.
void TcxRegExpr::FilterText(const String& Text, String& Accepted) {
  CheckCompiled();
  Accepted.clear();
  for (char ch : Text) {
    // Step may change its argument; the copy keeps the character as Text has it.
    char c = ch;
    if (FAutomat->Step(c, FCaseInsensitive)) Accepted += ch;
  }
}

String TcxRegExpr::DebugText() {
  CheckCompiled();
  return FAutomat->DebugText();
}

// Switching completion off leaves characters already inserted where they are. Before a compile
// just the flag is kept, and Compile looks at it.
void TcxRegExpr::SetAutoComplete(bool Value, bool CompleteNow) {
  FAutoComplete = Value;
  if (Value && CompleteNow && FCompiled) FAutomat->InsertFixedCharsForward();
}

void TcxRegExpr::DoFixedCharAdded(char Ch) {
  if (OnFixedCharAdded) OnFixedCharAdded(Ch);
}

void TcxRegExpr::DoFixedCharRemoved() {
  if (OnFixedCharRemoved) OnFixedCharRemoved();
}

// Lexer ------------------------------------------------------------------------------------------

bool TcxRegExpr::ReadChar(char& Ch) {
  if (FIndex >= FSource.size()) return false;
  Ch = FSource[FIndex++];
  if (Ch == '\r') ++FLineNo;
  if (Ch == '\n') FCharPos = 0;
  else ++FCharPos;
  return true;
}

// Offset 0 is the character that ReadChar would deliver next; neither FIndex nor the counters
// move.
bool TcxRegExpr::PeekChar(char& Ch, int Offset) const {
  const size_t at = FIndex + static_cast<size_t>(Offset);
  if (at >= FSource.size()) return false;
  Ch = FSource[at];
  return true;
}

void TcxRegExpr::AddLexem(TcxLexemKind Kind, const String& Text, int LineNo, int CharPos) {
  FLexems.Add(TcxLexem{CharPos, Kind, LineNo, Text});
}

// Blanks separate nothing and are skipped unless quoted. Brackets and braces have lexers of their
// own, which run on to the closing sign, so the depth counts just the parentheses that group.
void TcxRegExpr::LexExpression() {
  int depth = 0;
  char c = 0;
  while (ReadChar(c)) {
    if (IsBlankChar(c)) continue;
    // Taken before the special lexers run, since they move both counters on.
    const int line = FLineNo, col = FCharPos;
    switch (c) {
      case '\'': LexQuotedText(); break;
      case '(': AddLexem(lkSpecial, "(", line, col); ++depth; break;
      case ')': AddLexem(lkSpecial, ")", line, col); --depth; break;
      case '*': case '+': case '?': case '|': AddLexem(lkSpecial, String(1, c), line, col); break;
      case '.': AddLexem(lkAnyChar, ".", line, col); break;
      case '/': AddLexem(lkDateSeparator, "/", line, col); break;
      case ':': AddLexem(lkTimeSeparator, ":", line, col); break;
      case '[': AddLexem(lkSpecial, "[", line, col); LexEnumeration(); break;
      case '{': AddLexem(lkSpecial, "{", line, col); LexParameterQuantifier(); break;
      case '\\': LexEscape(line, col); break;
      // Outside brackets and braces the signs '-', ',', '^', ']' and '}' arrive here and are plain
      // characters.
      default: AddLexem(lkSymbol, String(1, c), line, col); break;
    }
  }
  // The totals alone are compared: 'a)(b' ends at depth 0 and passes, and the parser then refuses
  // the ')' at top level.
  if (depth > 0) AddError(0, Fmt(scxRegExprMissing, ")"), 0);
  if (depth < 0) AddError(0, Fmt(scxRegExprUnnecessary, ")"), 0);
}

// Starts after the opening quote. Characters become symbols one by one, blanks included, and a
// doubled quote stands for a single one: 'it''s' gives the four symbols i, t, quote and s. An
// empty pair gives no lexem.
void TcxRegExpr::LexQuotedText() {
  char c = 0;
  for (;;) {
    if (!ReadChar(c)) {
      AddError(FLineNo, Fmt(scxRegExprMissing, CharText('\'')), FCharPos + 1);
      return;
    }
    const int line = FLineNo, col = FCharPos;
    if (c == '\'') {
      char next = 0;
      if (!PeekChar(next, 0) || next != '\'') return;
      ReadChar(next);
    }
    AddLexem(lkSymbol, String(1, c), line, col);
  }
}

// The lexem takes the position of the backslash, while errors point at the character that caused
// them.
void TcxRegExpr::LexEscape(int LineNo, int CharPos) {
  char c = 0;
  if (!ReadChar(c)) return;
  auto symbol = [&](char ch) { AddLexem(lkSymbol, String(1, ch), LineNo, CharPos); };
  // A reference is one digit long: '\12' is reference 1 followed by the symbol '2'.
  if (c >= '1' && c <= '9') {
    AddLexem(lkReference, String(1, c), LineNo, CharPos);
    return;
  }
  if (IsBlankChar(c)) {
    AddError(FLineNo, Msg(scxRegExprIncorrectSpace), FCharPos);
    return;
  }
  switch (c) {
    case 'd': AddLexem(lkDigit, "d", LineNo, CharPos); return;
    case 'D': AddLexem(lkNotDigit, "D", LineNo, CharPos); return;
    case 'w': AddLexem(lkIdLetter, "w", LineNo, CharPos); return;
    case 'W': AddLexem(lkNotIdLetter, "W", LineNo, CharPos); return;
    case 's': AddLexem(lkSpace, "s", LineNo, CharPos); return;
    case 'S': AddLexem(lkNotSpace, "S", LineNo, CharPos); return;
    case 't': symbol('\t'); return;
    case 'n': symbol('\n'); return;
    case 'r': symbol('\r'); return;
    case 'f': symbol('\f'); return;
    case 'a': symbol('\a'); return;
    case 'e': symbol('\x1b'); return;
    // Read from the locale settings now, so a compiled mask keeps this separator until it is
    // compiled again.
    case 'p': symbol(LocaleFormatSettings().DecimalSeparator); return;
    case 'x': {
      int value = 0;
      // Exactly two digits are needed: '\x41' gives 4 * 16 + 1 = 65, the letter A.
      for (int i = 0; i < 2; ++i) {
        char h = 0;
        if (!ReadChar(h)) {
          AddError(FLineNo, Msg(scxRegExprHexNumberExpected0), FCharPos + 1);
          return;
        }
        const int digit = HexValue(h);
        if (digit < 0) {
          AddError(FLineNo, Fmt(scxRegExprHexNumberExpected, CharText(h)), FCharPos);
          return;
        }
        value = value * 16 + digit;
      }
      symbol(static_cast<char>(value));
      return;
    }
    // Other characters stand for themselves, which is how '\(' or '\*' becomes literal.
    default: symbol(c); return;
  }
}

// The opening bracket is already in the list. A '^' negates in first place alone, and a '-' in
// first place is literal; leading blanks do not count as a place.
void TcxRegExpr::LexEnumeration() {
  bool first = true;
  char c = 0;
  for (;;) {
    if (!ReadChar(c)) {
      AddError(FLineNo, Fmt(scxRegExprMissing, "]"), FCharPos + 1);
      return;
    }
    if (IsBlankChar(c)) continue;
    const int line = FLineNo, col = FCharPos;
    const bool wasFirst = first;
    first = false;
    switch (c) {
      case '\'': LexQuotedText(); continue;
      case '/': AddLexem(lkDateSeparator, "/", line, col); continue;
      case ':': AddLexem(lkTimeSeparator, ":", line, col); continue;
      case '\\': LexEscape(line, col); continue;
      case ']': AddLexem(lkSpecial, "]", line, col); return;
      default: break;
    }
    if (wasFirst && c == '^') {
      AddLexem(lkSpecial, "^", line, col);
    } else if (!wasFirst && c == '-') {
      // A hyphen right before the closing bracket is literal; elsewhere it makes a range.
      char next = 0;
      int offset = 0;
      while (PeekChar(next, offset) && IsBlankChar(next)) ++offset;
      // Blanks before the bracket are looked past, so the hyphen in '[a- ]' is literal too.
      const bool literal = PeekChar(next, offset) && next == ']';
      AddLexem(literal ? lkSymbol : lkSpecial, "-", line, col);
    } else {
      AddLexem(lkSymbol, String(1, c), line, col);
    }
  }
}

// Digits that touch form one integer. '{1 2}' gives two, which the parser refuses because it
// expects ',' or '}' after the first.
void TcxRegExpr::LexParameterQuantifier() {
  char c = 0;
  for (;;) {
    if (!ReadChar(c)) {
      AddError(FLineNo, Fmt(scxRegExprMissing, "}"), FCharPos + 1);
      return;
    }
    if (IsBlankChar(c)) continue;
    const int line = FLineNo, col = FCharPos;
    if (IsDigit(c)) {
      String digits(1, c);
      char next = 0;
      while (PeekChar(next, 0) && IsDigit(next)) {
        ReadChar(next);
        digits += next;
      }
      AddLexem(lkInteger, digits, line, col);
    } else if (c == ',') {
      AddLexem(lkSpecial, ",", line, col);
    } else if (c == '}') {
      AddLexem(lkSpecial, "}", line, col);
      return;
    } else {
      AddError(line, Fmt(scxRegExprIllegalSymbol, CharText(c)), col);
    }
  }
}

// Parser -----------------------------------------------------------------------------------------

bool TcxRegExpr::NextLexem(TcxLexem& Lexem) {
  if (FLexemIndex >= FLexems.Count()) return false;
  FLexems.GetLexem(FLexemIndex++, Lexem);
  return true;
}

bool TcxRegExpr::PeekLexem(TcxLexem& Lexem) const {
  if (FLexemIndex >= FLexems.Count()) return false;
  FLexems.GetLexem(FLexemIndex, Lexem);
  return true;
}

// The flag must come with an error: it makes the parsing loops stop early, and the error is what
// keeps Compile from using the half-built tree.
void TcxRegExpr::Abort(const TcxLexem& At) {
  AddError(At, scxRegExprTooComplex);
  FAborted = true;
}

void TcxRegExpr::AddItem(TcxRegExprParserAlt& Alt, std::unique_ptr<TcxRegExprParserItem> Item, const TcxLexem& At) {
  if (FParseDepth + Item->NestingDepth() > kMaxNesting) {
    // Kept alive because the refused item may be or contain a group that FGroups points to.
    FRetired.push_back(std::move(Item));
    Abort(At);
    return;
  }
  Alt.Add(std::move(Item));
}

// The limit is shared by the entire mask. With 3900 states used, 100 more pass and 101 abort; a
// refused request is not added to the count.
bool TcxRegExpr::ReserveCopies(int64_t States, const TcxLexem& At) {
  if (States > kMaxCopiedStates - FExpandedStates) {
    Abort(At);
    return false;
  }
  FExpandedStates += States;
  return true;
}

// A true result means that a '|' was consumed and another alternative has to follow.
std::unique_ptr<TcxRegExprParserAlts> TcxRegExpr::ParseExpression() {
  auto alts = std::make_unique<TcxRegExprParserAlts>();
  while (ParseAlternative(*alts->AddNew(), true) && !FAborted) {
  }
  return alts;
}

// Fills Alt up to and including the sign that ends it. The result is true after '|' and false at
// the end of the mask, at a group's ')' or after an abort. Emptiness is tested on entry, so in
// 'a|' it is the second call, with no lexem left, that reports the empty alternative.
bool TcxRegExpr::ParseAlternative(TcxRegExprParserAlt& Alt, bool TopLevel) {
  TcxLexem L;
  if (!PeekLexem(L)) {
    AddError(0, Msg(scxRegExprCantCreateEmptyAlt), 0);
    return false;
  }
  if (IsSpecial(L, '|')) {
    AddError(L, Msg(scxRegExprCantCreateEmptyAlt));
    NextLexem(L);
    return true;
  }
  if (!TopLevel && IsSpecial(L, ')')) {
    AddError(L, Msg(scxRegExprCantCreateEmptyBlock));
    NextLexem(L);
    return false;
  }
  while (!FAborted && NextLexem(L)) {
    if (L.Kind == lkSymbol) {
      AddItem(Alt, SimpleItem(std::make_unique<TcxRegExprSymbol>(L.Text[0])), L);
    } else if (auto item = ClassItem(L)) {
      AddItem(Alt, SimpleItem(std::move(item)), L);
    } else if (L.Kind == lkReference) {
      // A reference repeats the group's pattern, not the text it matched: '(\d)\1' takes 12 as
      // well as 11.
      const size_t n = static_cast<size_t>(L.Text[0] - '0');
      if (n > FGroups.size()) {
        AddError(L, Msg(scxRegExprTooBigReferenceNumber));
      } else if (ReserveCopies(FGroups[n - 1]->StateCount(), L)) {
        AddItem(Alt, FGroups[n - 1]->Duplicate(), L);
      }
    } else if (L.Kind == lkInteger) {
      // Integers come from braces alone, so one met here follows a quantifier that broke off: in
      // 'a{,5}' parsing stops at the comma, then the 5 and the '}' are reported in turn.
      AddError(L, Msg(scxRegExprIllegalIntegerValue));
    } else {
      const char c = L.Text.empty() ? '\0' : L.Text[0];
      switch (c) {
        case '(':
          // Tested before the descent, since the nesting test in AddItem comes after the block has
          // been parsed and would be too late to limit the recursion.
          if (FParseDepth >= kMaxNesting) {
            Abort(L);
            return false;
          }
          AddItem(Alt, ParseBlock(), L);
          break;
        case '[': AddItem(Alt, ParseEnumeration(), L); break;
        case '?':
          if (Alt.Last()) ApplyQuantifier(Alt, std::make_unique<TcxRegExprQuestionQuantifier>(), L);
          else AddError(L, Fmt(scxRegExprIllegalQuantifier, "?"));
          break;
        case '*':
        case '+':
          if (!Alt.Last()) {
            AddError(L, Fmt(scxRegExprIllegalQuantifier, String(1, c)));
          } else if (Alt.Last()->CanMatchEmpty()) {
            AddError(L, c == '*' ? Msg(scxRegExprCantUseStarQuantifier) : Msg(scxRegExprCantUsePlusQuantifier));
          } else if (c == '*') {
            ApplyQuantifier(Alt, std::make_unique<TcxRegExprStarQuantifier>(), L);
          } else {
            ApplyQuantifier(Alt, std::make_unique<TcxRegExprPlusQuantifier>(), L);
          }
          break;
        case '{':
          if (!Alt.Last()) {
            AddError(L, Msg(scxRegExprIncorrectParameterQuantifier));
          } else {
            int min = 0, max = 0;
            TcxLexem last;
            const bool valid = ParseParameterQuantifier(L, min, max, last);
            // An abort has already recorded its own error, so no second one is added for the same
            // braces.
            if (FAborted) return false;
            if (!valid) AddError(last, Msg(scxRegExprIncorrectParameterQuantifier));
            if (Alt.Last()->MayBeAbsent()) AddError(L, Msg(scxRegExprCantUseParameterQuantifier));
            else if (valid) ApplyBounds(Alt, min, max, L);
          }
          break;
        case '|': return true;
        case ')':
          if (!TopLevel) return false;
          AddError(L, Fmt(scxRegExprIllegalSymbol, ")"));
          break;
        case '-':
        case ']':
        case '}': AddError(L, Fmt(scxRegExprIllegalSymbol, String(1, c))); break;
        default: break;
      }
    }
  }
  return false;
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExpr::ParseBlock() {
  auto block = std::make_unique<TcxRegExprParserBlockItem>();
  // Registered before its content is parsed, so groups are numbered by their opening parentheses:
  // in '((a)b)' the outer one is 1 and '(a)' is 2.
  FGroups.push_back(block.get());
  ++FParseDepth;
  while (ParseAlternative(*block->Alts().AddNew(), false) && !FAborted) {
  }
  --FParseDepth;
  return block;
}

// Starts after the '['. L is the member in hand, and the lexem after it decides whether it stands
// alone or opens a range.
std::unique_ptr<TcxRegExprParserItem> TcxRegExpr::ParseEnumeration() {
  TcxLexem L;
  bool inverse = false;
  bool more = NextLexem(L);
  if (more && IsSpecial(L, '^')) {
    inverse = true;
    more = NextLexem(L);
  }
  auto set = std::make_unique<TcxRegExprUserEnumeration>(inverse);
  if (more && IsSpecial(L, ']')) {
    AddError(L, Msg(scxRegExprCantCreateEmptyEnum));
    more = false;
  }
  while (more && !IsSpecial(L, ']')) {
    TcxLexem dash;
    if (PeekLexem(dash) && IsSpecial(dash, '-')) {
      NextLexem(dash);
      TcxLexem end;
      if (!NextLexem(end)) break;
      // Ranges compare the lexems' first characters whatever their kinds: '[\d-z]' is "d" to "z".
      const auto from = static_cast<unsigned char>(L.Text[0]);
      // Unsigned, so that characters above 127 sort after the ASCII ones even where char is
      // signed.
      const auto to = static_cast<unsigned char>(end.Text[0]);
      // Equal ends are refused as well: '[a-a]' is an error.
      if (to > from) set->Add(std::make_unique<TcxRegExprSubrange>(L.Text[0], end.Text[0]));
      else AddError(end, Msg(scxRegExprSubrangeOrder));
      // The end of a range cannot start another: in '[a-c-e]' the second hyphen is reported and
      // 'e' is then read as a member of its own.
      while (PeekLexem(dash) && IsSpecial(dash, '-')) {
        NextLexem(dash);
        AddError(dash, Fmt(scxRegExprIllegalSymbol, "-"));
      }
    } else if (auto item = ClassItem(L)) {
      set->Add(std::move(item));
    } else {
      set->Add(std::make_unique<TcxRegExprSymbol>(L.Text[0]));
    }
    more = NextLexem(L);
  }
  return SimpleItem(std::move(set));
}

// Reads '{n}', '{n,}' or '{n,m}'; a Max of -1 means no upper bound. Last follows the lexem just
// read, so the caller can report where the form went wrong. False can also mean an abort over a
// bound that is too big, which the caller tests first.
bool TcxRegExpr::ParseParameterQuantifier(const TcxLexem& Brace, int& Min, int& Max, TcxLexem& Last) {
  Last = Brace;
  TcxLexem L;
  auto integer = [&](int& value) {
    if (L.Kind != lkInteger) return false;
    if (!ToCount(L.Text, value)) {
      Abort(L);
      return false;
    }
    return true;
  };
  if (!NextLexem(L)) return false;
  Last = L;
  if (!integer(Min)) return false;
  if (!NextLexem(L)) return false;
  Last = L;
  if (IsSpecial(L, '}')) {
    Max = Min;
    return true;
  }
  if (!IsSpecial(L, ',')) return false;
  if (!NextLexem(L)) return false;
  Last = L;
  if (IsSpecial(L, '}')) {
    Max = -1;
    return true;
  }
  // Bounds in the wrong order fail here: '{4,2}' is refused with Last at the 2.
  if (!integer(Max) || Max < Min) return false;
  if (!NextLexem(L)) return false;
  Last = L;
  return IsSpecial(L, '}');
}

// Alt must hold an item, which the callers check. One without a quantifier takes the new one in
// place.
void TcxRegExpr::ApplyQuantifier(TcxRegExprParserAlt& Alt, std::unique_ptr<TcxRegExprQuantifier> Quantifier,
                                 const TcxLexem& At) {
  if (Alt.Last()->IsUnquantified()) {
    Alt.Last()->ReplaceQuantifier(std::move(Quantifier));
    return;
  }
  // A second quantifier applies to the quantified item as a whole: 'a*?' is '(a*)?'.
  auto group = std::make_unique<TcxRegExprParserBlockItem>(std::move(Quantifier));
  group->Alts().AddNew()->Add(Alt.TakeLast());
  // The wrapping adds a nesting level, so the group goes through the depth test.
  AddItem(Alt, std::move(group), At);
}

void TcxRegExpr::ApplyBounds(TcxRegExprParserAlt& Alt, int Min, int Max, const TcxLexem& At) {
  TcxRegExprParserItem* x = Alt.Last();
  const int64_t optional = Max > Min ? Max - Min : 0;
  // Counts the copies to be made: 'x{2,4}' needs 2 + 0 + 2 = 4, and 'x{2,}' needs 2 + 1 + 0 = 3,
  // the last being the starred one.
  const int64_t copies = Min + (Max < 0 ? 1 : 0) + optional;
  if (!ReserveCopies(x->StateCount() * copies, At)) return;
  // The optional copies stand one inside the other, so the difference between the bounds adds that
  // many levels. Both limits are tested before anything is copied.
  if (FParseDepth + x->NestingDepth() + 1 + optional > kMaxNesting) {
    Abort(At);
    return;
  }

  auto group = std::make_unique<TcxRegExprParserBlockItem>();
  TcxRegExprParserAlt* body = group->Alts().AddNew();
  // Makes the required copies; '{0}' makes none and leaves an empty body.
  for (int i = 0; i < Min; ++i) body->Add(x->Duplicate());
  if (Max < 0) {
    auto more = x->Duplicate();
    more->ReplaceQuantifier(std::make_unique<TcxRegExprStarQuantifier>());
    body->Add(std::move(more));
  }
  if (Max > Min) {
    // Built from the innermost out: 'x{2,4}' is 'x x (x x?)?'.
    std::unique_ptr<TcxRegExprParserItem> tail = x->Duplicate();
    tail->ReplaceQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
    // The innermost copy exists already, so the loop adds Max - Min - 1 shells: for 'x{0,3}' d
    // runs through 1 and 0 and gives '(x (x x?)?)?'.
    for (int d = Max - 2; d >= Min; --d) {
      auto outer = std::make_unique<TcxRegExprParserBlockItem>(std::make_unique<TcxRegExprQuestionQuantifier>());
      TcxRegExprParserAlt* alt = outer->Alts().AddNew();
      alt->Add(x->Duplicate());
      alt->Add(std::move(tail));
      tail = std::move(outer);
    }
    body->Add(std::move(tail));
  }
  // The replaced item may be a group that a later reference copies, so it is kept, not freed.
  FRetired.push_back(Alt.TakeLast());
  // Added directly, as the depth was tested above.
  Alt.Add(std::move(group));
}
