/*
 * Converts form descriptions between a binary stream and indented text, expands include lines in
 * that text, and fills components from stored form resources. BinaryToText pulls values from a
 * TReader and prints them, while TextToBinary is a recursive-descent parser that feeds a TWriter,
 * so the grammar and value order of the two must stay in step. The component helpers pass through
 * a binary stream in memory and rewind it between writing and reading. ReadFormResource gathers
 * descriptions from a class upwards until one no longer builds on an ancestor, then applies them
 * eldest first.
 */
#include "platform/classes/FormDescription.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/system/CodePage.h"
#include "platform/system/Resources.h"

namespace {

// ---------------------------------------------------------------------------- binary to text

class BinaryToText {
 public:
  BinaryToText(TStream* input, TStream* output) : FReader(input), FOutput(output) {}

  // The signature has to be consumed before the first prefix can be read. One root object is
  // converted, and whatever follows it in the stream is left unread.
  void Run() {
    FReader.ReadSignature();
    ConvertObject(0);
  }

 private:
  void Emit(const String& s) { FOutput->WriteBuffer(s.data(), static_cast<std::int32_t>(s.size())); }
  void Line(int indent, const String& s) { Emit(String(static_cast<std::size_t>(indent), ' ') + s + "\r\n"); }

  // Indentation doubles as the depth counter: objects and lists add 2 per level and collection
  // items add 4 for their properties. An indent of 512 still passes and 514 throws, which bounds
  // the recursion on a damaged or endless nesting.
  void Nest(int indent) {
    if (indent > 512) throw EReadError(SInvalidImage);
  }

  // The stream holds prefix, class name, object name, a property list and then a child list, each
  // list with its own end marker. The text shows the name before the class, so both are read
  // before the header is built.
  void ConvertObject(int indent) {
    Nest(indent);
    std::uint8_t flags;
    std::int32_t pos;
    FReader.ReadPrefix(flags, pos);
    String className = FReader.ReadStr();
    String name = FReader.ReadStr();
    // When both flags are set, inherited wins and inline is not shown.
    String keyword = (flags & ffInherited) ? "inherited" : (flags & ffInline) ? "inline" : "object";
    String header = keyword + " " + (name.empty() ? String() : name + ": ") + className;
    if (flags & ffChildPos) header += " [" + std::to_string(pos) + "]";
    Line(indent, header);
    while (!FReader.EndOfList()) ConvertProperty(indent + 2);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject(indent + 2);
    FReader.ReadListEnd();
    Line(indent, "end");
  }

  void ConvertProperty(int indent) {
    String name = FReader.ReadStr();
    Emit(String(static_cast<std::size_t>(indent), ' ') + name + " = ");
    ConvertValue(indent);
    Emit("\r\n");
  }

  // Control characters go outside the quotes as decimal codes, so a, line feed, b becomes
  // 'a'#10'b'. A digit after such a code opens a new quoted part, so it cannot be taken as part of
  // the code. The unsigned cast keeps UTF-8 bytes from 0x80 up out of the control range, and they
  // are copied as they are.
  static String Quote(const String& s) {
    if (s.empty()) return "''";
    String out;
    bool inQuotes = false;
    for (char ch : s) {
      auto c = static_cast<unsigned char>(ch);
      if (c < 0x20) {
        if (inQuotes) out += '\'';
        inQuotes = false;
        out += "#" + std::to_string(c);
      } else {
        if (!inQuotes) out += '\'';
        inQuotes = true;
        out += ch;
        // A quote inside the string is doubled; StringLiteral turns the pair back into one.
        if (ch == '\'') out += '\'';
      }
    }
    if (inQuotes) out += '\'';
    return out;
  }

  // Tries 15, 16 and then 17 significant digits and keeps the first text that reads back as the
  // same double; 17 always suffice for a finite one. This prints 0.1 as 0.1 and still loses no
  // bits. Exponents are tidied afterwards: 1e+20 becomes 1.0E20 and 1e-07 becomes 1.0E-7.
  static String FloatLiteral(double v) {
    char buf[40];
    for (int precision = 15; precision <= 17; ++precision) {
      std::snprintf(buf, sizeof buf, "%.*g", precision, v);
      if (std::strtod(buf, nullptr) == v) break;
    }
    String s = buf;
    auto e = s.find('e');
    if (e != String::npos) {
      String mant = s.substr(0, e), exp = s.substr(e + 1);
      bool neg = exp[0] == '-';
      // Starts past the sign; the loop after it drops leading zeros but keeps the last digit, so
      // an exponent never ends up empty.
      std::size_t i = (exp[0] == '-' || exp[0] == '+') ? 1 : 0;
      while (i + 1 < exp.size() && exp[i] == '0') ++i;
      if (mant.find('.') == String::npos) mant += ".0";
      return mant + "E" + (neg ? "-" : "") + exp.substr(i);
    }
    // Without a point, Number would take 3 for an integer and write another value type, so it is
    // printed as 3.0.
    if (s.find('.') == String::npos) s += ".0";
    return s;
  }

  // NextValue looks at the type without consuming it. Branches that handle the contents themselves
  // call ReadValue first to step over the type, while the others leave that to the typed read
  // call.
  void ConvertValue(int indent) {
    Nest(indent);
    switch (FReader.NextValue()) {
      case vaList:
        FReader.ReadValue();
        Emit("(");
        while (!FReader.EndOfList()) {
          Emit("\r\n" + String(static_cast<std::size_t>(indent + 2), ' '));
          ConvertValue(indent + 2);
        }
        FReader.ReadListEnd();
        Emit(")");
        break;
      case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        Emit(std::to_string(FReader.ReadInt64()));
        break;
      case vaExtended: case vaDouble:
        Emit(FloatLiteral(FReader.ReadFloat()));
        break;
      case vaSingle:
        // The suffixes s, c and d carry the value type through the text; Number uses them to write
        // a single, currency or date again instead of a plain float.
        Emit(FloatLiteral(static_cast<float>(FReader.ReadFloat())) + "s");
        break;
      case vaCurrency: {
        // Currency is held as an integer count of ten-thousandths: 125000 prints as 12.5c, and
        // Number multiplies by 10000 on the way back.
        std::int64_t scaled = FReader.ReadCurrencyScaled();
        Emit(FloatLiteral(static_cast<double>(scaled) / 10000.0) + "c");
        break;
      }
      case vaDate:
        Emit(FloatLiteral(FReader.ReadDate()) + "d");
        break;
      case vaString: case vaLString: case vaUTF8String: case vaWString:
        Emit(Quote(FReader.ReadString()));
        break;
      case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull:
        Emit(FReader.ReadIdent());
        break;
      case vaBinary: {
        FReader.ReadValue();
        std::int32_t size;
        FReader.Stream()->ReadBuffer(&size, 4);
        // The size comes from the stream, so it is checked against the bytes that remain before a
        // buffer of that size is allocated.
        if (size < 0 || size > FReader.Stream()->Size() - FReader.Stream()->Position()) throw EReadError(SReadError);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        if (size) FReader.Stream()->ReadBuffer(bytes.data(), size);
        Emit("{");
        static const char* hex = "0123456789ABCDEF";
        // Each text line holds up to 32 bytes, or 64 digits. The breaks fall between bytes, where
        // the parser accepts blanks.
        for (std::size_t i = 0; i < bytes.size(); i += 32) {
          String line;
          for (std::size_t k = i; k < bytes.size() && k < i + 32; ++k) {
            line += hex[bytes[k] >> 4];
            line += hex[bytes[k] & 15];
          }
          Emit("\r\n" + String(static_cast<std::size_t>(indent + 2), ' ') + line);
        }
        Emit("}");
        break;
      }
      case vaSet: {
        FReader.ReadValue();
        String s = "[";
        bool first = true;
        while (true) {
          String element = FReader.ReadStr();
          // An empty string ends the set, so an element name can never be empty.
          if (element.empty()) break;
          if (!first) s += ", ";
          s += element;
          first = false;
        }
        Emit(s + "]");
        break;
      }
      case vaCollection: {
        FReader.ReadValue();
        Emit("<");
        while (!FReader.EndOfList()) {
          Emit("\r\n");
          TValueType next = FReader.NextValue();
          String head = String(static_cast<std::size_t>(indent + 2), ' ') + "item";
          // An integer in front of an item's property list is optional and is shown in brackets.
          // It must be read before ReadListBegin, since it precedes the list marker in the stream.
          if (next == vaInt8 || next == vaInt16 || next == vaInt32) head += " [" + std::to_string(FReader.ReadInteger()) + "]";
          Emit(head + "\r\n");
          FReader.ReadListBegin();
          while (!FReader.EndOfList()) ConvertProperty(indent + 4);
          FReader.ReadListEnd();
          Emit(String(static_cast<std::size_t>(indent + 2), ' ') + "end");
        }
        FReader.ReadListEnd();
        Emit(">");
        break;
      }
      default:
        throw EReadError(SInvalidImage);
    }
  }

  TReader FReader;
  TStream* FOutput;
};

// ---------------------------------------------------------------------------- text to binary

class TextToBinary {
 public:
  TextToBinary(String text, TStream* output) : FText(std::move(text)), FWriter(output) {}

  // After the root object only blanks and // comments may follow; a second object is an error.
  void Run() {
    FWriter.WriteSignature();
    ConvertObject();
    SkipBlanks();
    if (FPos < FText.size()) Error("End of file expected");
  }

 private:
  // FLine is the line the parser has reached, which can lie past the faulty token if blanks were
  // already skipped. Being noreturn, it lets HexDigit end without a return value.
  [[noreturn]] void Error(const String& what) {
    throw EParserError(what + " on line " + std::to_string(FLine));
  }

  // This is the one place that advances FLine. A comment is skipped up to its newline but not over
  // it, so the next turn of the loop counts that line.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') ++FLine;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        ++FPos;
      else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else
        break;
    }
  }

  // Moves FPos over blanks and comments, so afterwards FPos stands on the returned character, and
  // callers rely on that to index FText or step over it. The end of the text gives '\0', which no
  // token starts with.
  char Peek() {
    SkipBlanks();
    return FPos < FText.size() ? FText[FPos] : '\0';
  }

  void Expect(char c) {
    if (Peek() != c) Error(String("'") + c + "' expected");
    ++FPos;
  }

  static bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  String Ident() {
    if (!IdentStart(Peek())) Error("Identifier expected");
    std::size_t start = FPos;
    while (FPos < FText.size() && IdentChar(FText[FPos])) ++FPos;
    return FText.substr(start, FPos - start);
  }

  // Identifiers joined by dots: property paths and component references.
  String QualifiedIdent() {
    String s = Ident();
    // The dot must follow directly after the identifier; a blank before it ends the name.
    while (FPos < FText.size() && FText[FPos] == '.') {
      ++FPos;
      s += "." + Ident();
    }
    return s;
  }

  // Matches a whole word without regard to case and does not consume it; callers follow up with
  // Ident() to step over it. The length check keeps "endpoint" from matching "end".
  bool PeekKeyword(const char* word) {
    if (!IdentStart(Peek())) return false;
    std::size_t end = FPos;
    while (end < FText.size() && IdentChar(FText[end])) ++end;
    return strncasecmp(FText.c_str() + FPos, word, std::strlen(word)) == 0 && end - FPos == std::strlen(word);
  }

  std::int64_t IntegerInBrackets() {
    Expect('[');
    SkipBlanks();
    std::size_t start = FPos;
    if (FPos < FText.size() && FText[FPos] == '-') ++FPos;
    while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    if (start == FPos) Error("Integer constant expected");
    std::int64_t v = std::strtoll(FText.c_str() + start, nullptr, 10);
    Expect(']');
    return v;
  }

  // Nesting deeper than any real form is refused before it can exhaust the stack.
  struct Nest {
    // Counts one level for the lifetime of a local object, so each way out of the function gives
    // it back. Objects and values share the counter: level 256 passes and the next one throws.
    explicit Nest(TextToBinary* p) : parser(p) {
      if (++parser->FDepth > kMaxDepth) parser->Error("Nesting too deep");
    }
    ~Nest() { --parser->FDepth; }
    TextToBinary* parser;
  };

  void ConvertObject() {
    Nest nest(this);
    std::uint8_t flags = 0;
    if (PeekKeyword("inherited"))
      flags |= ffInherited;
    else if (PeekKeyword("inline"))
      flags |= ffInline;
    else if (!PeekKeyword("object"))
      Error("'object' expected");
    // Steps over the keyword that was only peeked at above.
    Ident();
    // The first identifier is taken for the class until a colon shows that it was the name.
    // "object Button1: TButton" gives name Button1 and class TButton, while "object TButton"
    // leaves the name empty.
    String name, className = Ident();
    if (Peek() == ':') {
      ++FPos;
      name = className;
      className = Ident();
    }
    std::int64_t pos = 0;
    if (Peek() == '[') {
      pos = IntegerInBrackets();
      flags |= ffChildPos;
    }
    // An object without flags gets no prefix byte at all. The position follows the prefix only
    // when ffChildPos is set, since the flag announces it.
    if (flags) {
      FWriter.WriteValue(static_cast<TValueType>(0xF0 | flags));
      if (flags & ffChildPos) FWriter.WriteInteger(pos);
    }
    // Class before name, the reverse of the text, because the binary form is read in that order.
    FWriter.WriteStr(className);
    FWriter.WriteStr(name);
    // Properties must all come before the first child, since the binary form closes the property
    // list before the child list begins. These four words therefore cannot start a property name.
    while (!PeekKeyword("end") && !PeekKeyword("object") && !PeekKeyword("inherited") && !PeekKeyword("inline")) {
      if (FPos >= FText.size()) Error("'end' expected");
      ConvertProperty();
    }
    FWriter.WriteListEnd();
    // From here on only child objects are accepted; a property after a child fails in
    // ConvertObject with "'object' expected".
    while (!PeekKeyword("end")) {
      if (FPos >= FText.size()) Error("'end' expected");
      ConvertObject();
    }
    Ident();
    FWriter.WriteListEnd();
  }

  void ConvertProperty() {
    String name = QualifiedIdent();
    FWriter.WriteStr(name);
    Expect('=');
    ConvertValue();
  }

  // Parts join only when they touch or a '+' stands between them: 'a'#10'b' and 'a' + 'b' are one
  // string each. A blank alone ends the string, which is what keeps ('a' 'b') a list of two
  // values. A quoted part may not run over the end of a line.
  String StringLiteral() {
    String s;
    while (true) {
      char c = Peek();
      if (c == '\'') {
        ++FPos;
        while (true) {
          if (FPos >= FText.size() || FText[FPos] == '\n') Error("Unterminated string");
          if (FText[FPos] == '\'') {
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              s += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          s += FText[FPos++];
        }
      } else if (c == '#') {
        ++FPos;
        std::size_t start = FPos;
        while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
        // Seven digits are enough for the highest code point, 1114111, and keep the conversion
        // within range.
        if (start == FPos || FPos - start > 7) Error("Invalid string constant");
        AppendCodePoint(s, static_cast<char32_t>(std::strtoul(FText.c_str() + start, nullptr, 10)));
      } else if (c == '+' && !s.empty()) {
        // A long string continues on the next line after '+'.
        std::size_t save = FPos;
        int saveLine = FLine;
        ++FPos;
        char n = Peek();
        if (n != '\'' && n != '#') {
          // The '+' was not a continuation. Peek may have crossed newlines, so the line count goes
          // back together with the position, or those lines would be counted twice.
          FPos = save;
          FLine = saveLine;
          break;
        }
      } else {
        break;
      }
      // Adjacent quoted parts and #nn codes form one string; anything else ends it.
      if (FPos < FText.size() && FText[FPos] != '\'' && FText[FPos] != '#' && Peek() != '+') break;
    }
    return s;
  }

  // Codes are Unicode code points, not bytes: #233 is stored as the two UTF-8 bytes C3 A9. Values
  // past the last code point become U+FFFD.
  static void AppendCodePoint(String& s, char32_t c) { platform::AppendUtf8(s, c > 0x10FFFF ? 0xFFFD : c); }

  // Expects FPos on the first character of the number, as Peek leaves it. The form decides the
  // value type: '$' means hexadecimal, a point, exponent or suffix means floating point, and the
  // rest are integers.
  void Number() {
    std::size_t start = FPos;
    bool negative = false;
    if (FText[FPos] == '-' || FText[FPos] == '+') {
      negative = FText[FPos] == '-';
      ++FPos;
    }
    if (FPos < FText.size() && FText[FPos] == '$') {
      ++FPos;
      std::size_t digits = FPos;
      while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      if (digits == FPos || FPos - digits > 16) Error("Invalid number");
      // Up to 16 digits fill all 64 bits and are reinterpreted as signed, so $FFFFFFFFFFFFFFFF is
      // written as -1.
      auto v = static_cast<std::int64_t>(std::strtoull(FText.c_str() + digits, nullptr, 16));
      FWriter.WriteInteger(negative ? -v : v);
      return;
    }
    bool isFloat = false;
    // Gathers the characters loosely and leaves the checking to strtod or strtoll: 1.2.3 is taken
    // whole and then refused because the conversion stops at the second point.
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++FPos;
      } else if (c == '.' || ((c == 'e' || c == 'E') && FPos > start)) {
        isFloat = true;
        ++FPos;
        if ((c == 'e' || c == 'E') && FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
      } else {
        break;
      }
    }
    String literal = FText.substr(start, FPos - start);
    char suffix = FPos < FText.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(FText[FPos]))) : '\0';
    // A suffix makes the number a float even without a point, so 5s is a single. It must touch the
    // last digit.
    if (suffix == 's' || suffix == 'c' || suffix == 'd') {
      isFloat = true;
      ++FPos;
    } else {
      suffix = '\0';
    }
    // The conversion functions set errno on a range error but do not clear it, so an old ERANGE
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    if (isFloat) {
      double v = std::strtod(literal.c_str(), &end);
      if (*end || errno == ERANGE) Error("Invalid number");
      if (suffix == 's')
        FWriter.WriteSingle(static_cast<float>(v));
      else if (suffix == 'c')
        FWriter.WriteCurrencyScaled(std::llround(v * 10000.0));
      else if (suffix == 'd')
        FWriter.WriteDate(v);
      else
        FWriter.WriteFloat(v);
    } else {
      long long v = std::strtoll(literal.c_str(), &end, 10);
      if (*end || errno == ERANGE || literal == "-" || literal == "+") Error("Invalid number");
      FWriter.WriteInteger(v);
    }
  }

  int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Error("Invalid binary value");
  }

  // The first character alone selects the kind of value. Words such as True or nil take the
  // identifier branch and are passed to WriteIdent by name.
  void ConvertValue() {
    Nest nest(this);
    char c = Peek();
    if (c == '\'' || c == '#') {
      FWriter.WriteString(StringLiteral());
    } else if (c == '-' || c == '+' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
      Number();
    } else if (IdentStart(c)) {
      FWriter.WriteIdent(QualifiedIdent());
    } else if (c == '[') {
      ++FPos;
      FWriter.WriteValue(vaSet);
      if (Peek() != ']') {
        while (true) {
          FWriter.WriteStr(Ident());
          if (Peek() == ']') break;
          Expect(',');
        }
      }
      Expect(']');
      // The empty string is the end mark of a set, so [] is written as the type followed by just
      // this.
      FWriter.WriteStr(String());
    } else if (c == '(') {
      ++FPos;
      FWriter.WriteListBegin();
      // List elements are separated by blanks alone; a comma between them is refused as a value.
      while (Peek() != ')') {
        if (FPos >= FText.size()) Error("')' expected");
        ConvertValue();
      }
      ++FPos;
      FWriter.WriteListEnd();
    } else if (c == '{') {
      ++FPos;
      std::vector<std::uint8_t> bytes;
      // Blanks may stand between bytes but not inside one, because only the first digit is reached
      // through Peek. "0A FF" gives 10 and 255, while "0 A" is an error.
      while (Peek() != '}') {
        // A byte needs two characters, so this also guards the read at FPos + 1 below.
        if (FPos + 1 >= FText.size()) Error("'}' expected");
        int hi = HexDigit(FText[FPos]);
        int lo = HexDigit(FText[FPos + 1]);
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        FPos += 2;
      }
      ++FPos;
      FWriter.WriteValue(vaBinary);
      auto size = static_cast<std::int32_t>(bytes.size());
      // Size and bytes go straight to the stream, the same raw layout that BinaryToText reads back
      // with ReadBuffer.
      FWriter.Stream()->WriteBuffer(&size, 4);
      if (size) FWriter.Stream()->WriteBuffer(bytes.data(), size);
    } else if (c == '<') {
      ++FPos;
      FWriter.WriteValue(vaCollection);
      while (Peek() != '>') {
        if (!PeekKeyword("item")) Error("'item' expected");
        Ident();
        // The bracketed number is written ahead of the list marker, where the reader looks for it.
        if (Peek() == '[') FWriter.WriteInteger(IntegerInBrackets());
        FWriter.WriteListBegin();
        while (!PeekKeyword("end")) {
          if (FPos >= FText.size()) Error("'end' expected");
          ConvertProperty();
        }
        Ident();
        FWriter.WriteListEnd();
      }
      ++FPos;
      FWriter.WriteListEnd();
    } else {
      Error("Property value expected");
    }
  }

  static constexpr int kMaxDepth = 256;
  String FText;
  std::size_t FPos = 0;
  int FLine = 1;
  int FDepth = 0;
  TWriter FWriter;
};

// ---------------------------------------------------------------------------- parts

constexpr int kMaxPartDepth = 16;

// Appends the expanded text of one file to out. The open list holds the chain of files being
// expanded, parts collects each included file but not the root, and lines gets one entry per line
// of output. The last two may be null.
void ExpandParts(const String& fileName, String& out, std::vector<String>& open, std::vector<String>* parts,
                 std::vector<TFormTextLine>* lines) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EParserError("Cannot read " + fileName);
  String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // In an included part the mark would otherwise land in the middle of the combined text, where
  // the parser accepts no such bytes.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // Include paths are relative to the folder of the file that contains them, not to the working
  // directory.
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  open.push_back(fileName);
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    const std::size_t next = end == String::npos ? text.size() : end + 1;
    String line = text.substr(pos, next - pos);
    pos = next;
    ++lineNo;
    std::size_t indent = line.find_first_not_of(" \t");
    String rest = indent == String::npos ? String() : line.substr(indent);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
      rest.pop_back();
    // A property that happens to be called "include" has its '='.
    if (rest.compare(0, 7, "include") != 0 || rest.size() < 8 || (rest[7] != ' ' && rest[7] != '\t') ||
        rest.find('=') != String::npos) {
      out += line;
      // A last line without a newline gets one; otherwise the line after the include would be
      // glued to it and the entries in lines would no longer match.
      if (end == String::npos) out += "\n";
      if (lines) lines->push_back({fileName, lineNo});
      continue;
    }
    // The path must be the first thing after the keyword, be non-empty and end the line. For
    // include 'a.txt' the quote is at 8 and the length is 15, so 5 characters from position 9 are
    // taken.
    const std::size_t open1 = rest.find('\'');
    if (open1 == String::npos || rest.back() != '\'' || open1 + 1 >= rest.size() - 1 ||
        rest.find_first_not_of(" \t", 7) != open1)
      throw EParserError(fileName + ": 'include' wants a quoted path on line " + std::to_string(lineNo));
    const String relative = rest.substr(open1 + 1, rest.size() - open1 - 2);
    // Normalizing makes different spellings of one path, such as x/../b and b, compare equal in
    // the search for a cycle.
    const String part = (folder / relative).lexically_normal().string();
    // The root counts in open, so parts may nest 16 levels below it; longer chains get the same
    // message as a cycle. Only files still open are compared, so including one part twice side by
    // side is allowed.
    if (open.size() > kMaxPartDepth || std::find(open.begin(), open.end(), part) != open.end())
      throw EParserError(fileName + ": " + relative + " includes itself on line " + std::to_string(lineNo));
    if (!std::filesystem::is_regular_file(part))
      throw EParserError(fileName + ": no part " + relative + " on line " + std::to_string(lineNo));
    // Recorded before the recursion, so a part comes ahead of the parts it includes. One that is
    // included twice is listed twice.
    if (parts) parts->push_back(part);
    String expanded;
    // A part's lines stand in its place line for line, so their places follow in the same order.
    ExpandParts(part, expanded, open, parts, lines);
    // The indentation of the include line is put before each non-blank line of the part, and it
    // adds up over levels: an include indented by 2 inside a part included at 4 yields 6.
    const String margin = line.substr(0, indent);
    std::size_t at = 0;
    while (at < expanded.size()) {
      std::size_t stop = expanded.find('\n', at);
      stop = stop == String::npos ? expanded.size() : stop + 1;
      String partLine = expanded.substr(at, stop - at);
      if (partLine.find_first_not_of(" \t\r\n") != String::npos) out += margin;
      out += partLine;
      at = stop;
    }
  }
  // Leaves the chain once its lines are done, so that a later sibling may include this file again.
  open.pop_back();
}

}  // namespace

String ReadFormText(const String& FileName, std::vector<String>* Parts, std::vector<TFormTextLine>* Lines) {
  String text;
  std::vector<String> open;
  ExpandParts(FileName, text, open, Parts, Lines);
  return text;
}

// Takes the text from the current position of Input to its end, so a caller that has just filled
// the stream must rewind it first.
void ObjectTextToBinary(TStream* Input, TStream* Output) {
  std::int64_t size = Input->Size() - Input->Position();
  String text(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
  if (size > 0) Input->ReadBuffer(text.data(), static_cast<std::int32_t>(size));
  // A byte-order mark from an editor is no part of the description.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  TextToBinary(std::move(text), Output).Run();
}

void ObjectBinaryToText(TStream* Input, TStream* Output) { BinaryToText(Input, Output).Run(); }

String ComponentToFormText(TComponent* Component) {
  TMemoryStream binary;
  binary.WriteComponent(Component);
  // Writing leaves the position at the end, so without this the conversion would find nothing to
  // read.
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&binary, &text);
  return text.DataString();
}

// The whole text is parsed before a component is touched, so a syntax error throws EParserError
// and leaves Instance as it was.
TComponent* FormTextToComponent(const String& Text, TComponent* Instance) {
  TStringStream text(Text);
  TMemoryStream binary;
  ObjectTextToBinary(&text, &binary);
  binary.SetPosition(0);
  return binary.ReadComponent(Instance);
}

namespace {

// A FORM resource may hold either the binary or the text form, and the result is binary in both
// cases, positioned at its start. The first four bytes decide; a resource shorter than that is
// taken as text.
std::unique_ptr<TMemoryStream> StoredForm(const String& ResName) {
  TResourceStream resource(nullptr, ResName, "FORM");
  auto binary = std::make_unique<TMemoryStream>();
  char signature[4] = {};
  if (resource.Read(signature, 4) == 4 && std::memcmp(signature, "VWF0", 4) == 0) {
    resource.SetPosition(0);
    binary->CopyFrom(&resource, 0);
  } else {
    // The signature test has already consumed up to four characters of the text, so the parser
    // must start over.
    resource.SetPosition(0);
    ObjectTextToBinary(&resource, binary.get());
  }
  binary->SetPosition(0);
  return binary;
}

// Reads just the signature and the root's prefix, then rewinds so that the stream can be read from
// the start again. It expects the stream to be at its beginning.
bool BuildsOnAncestor(TStream* Stored) {
  TReader reader(Stored);
  reader.ReadSignature();
  std::uint8_t flags;
  std::int32_t position;
  reader.ReadPrefix(flags, position);
  Stored->SetPosition(0);
  return (flags & ffInherited) != 0;
}

}  // namespace

// If TChild's description is inherited and TBase's is not, levels holds TChild, TBase and the
// reader gets TBase, TChild, so values from the descendant are applied over those of its ancestor.
void ReadFormResource(TComponent* Instance, const String& ResName) {
  std::vector<std::unique_ptr<TMemoryStream>> levels;
  levels.push_back(StoredForm(ResName));
  // The class whose description this is; its ancestors' stand above it.
  TClass cls = Instance->ClassType();
  for (TClass c = cls; c; c = c->ClassParent())
    if (SameText(c->ClassName(), ResName)) cls = c;
  // Climbs until a description is not marked inherited. Classes without a FORM resource are
  // skipped, and running out of classes is an error, because the inherited description would have
  // nothing to build on.
  while (BuildsOnAncestor(levels.back().get())) {
    cls = cls ? cls->ClassParent() : nullptr;
    while (cls && !win::FindResource(nullptr, cls->ClassName().c_str(), "FORM")) cls = cls->ClassParent();
    if (!cls) throw EReadError("The form description " + ResName + " is inherited, but no class above it has one");
    levels.push_back(StoredForm(cls->ClassName()));
  }
  // These are borrowed pointers; levels owns the streams and has to outlive the reading below.
  std::vector<TStream*> eldestFirst;
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) eldestFirst.push_back(it->get());
  TReader reader(eldestFirst.front());
  reader.ReadInheritedRoot(eldestFirst, Instance);
}

void ReadFormResource(TComponent* Instance) { ReadFormResource(Instance, Instance->ClassName()); }
