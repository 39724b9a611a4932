#include "tools/formbin/Fields.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "tools/formbin/FormText.h"
#include "tools/formbin/StoredEvents.h"

namespace formtext {

namespace {

struct TCaptionLine {
  std::string Component;
  std::string Part;  // empty for the component's own caption, "EditLabel" for its label's
  std::string Text;
  std::string Class;   // the component's class as the form names it
  bool Field = false;  // the window's own field; else a base class may hold it
};

std::string Relative(const std::string& Path, const std::string& Root) {
  std::error_code ec;
  const auto relative = std::filesystem::relative(Path, Root, ec);
  return ec || relative.empty() || relative.string().starts_with("..") ? Path : relative.string();
}

std::string Literal(const std::string& Text) {
  std::string out = "\"";
  for (const char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      // Three octal digits always, so that a digit after it is no part of the escape.
      const char octal[] = {'\\', static_cast<char>('0' + (u >> 6)), static_cast<char>('0' + ((u >> 3) & 7)),
                            static_cast<char>('0' + (u & 7)), 0};
      out += octal;
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

struct TFieldSet {
  std::vector<TComponentLine> Fields;
  std::vector<std::string> Handlers;
  std::vector<TEventLine> Events;  // every event naming one of Handlers
  std::vector<TNameLine> Names;    // every name no component of the forms holds
  std::vector<std::string> Held;   // every component the window holds, its own fields or its base's
  // The caption file a window with Chinese texts of its own would take its English from, where none
  // stands beside its form; empty otherwise.
  std::string NoEnglish;
};

// One caption file's rows and the function that applies them: "<Window>.en" the English texts,
// "<Window>.zh" the Chinese ones, for a window whose stored texts are mixed and whose language
// switches either way.
struct TCaptionSet {
  std::string Function;
  std::string File;
  std::vector<TCaptionLine> Rows;
};

// A class the form names, checked on the line of the first component of it (VW_COMPONENT).
struct TClassCheck {
  std::string Class;
  std::string Component;
  TOrigin At;
  std::string Header;  // as an include names it; empty where none was found
  std::string File;    // the header's path, for the dependency file
};

// The header that defines each of Wanted: the first of Folders' headers, in the order of their paths,
// with a line "class <Name>" followed by its base list or body. Component classes stand at the start
// of a line; a forward declaration, ending in ';', defines nothing.
std::map<std::string, std::filesystem::path> ClassHeaders(const std::vector<std::string>& Folders,
                                                          const std::set<std::string>& Wanted) {
  std::vector<std::filesystem::path> headers;
  for (const auto& folder : Folders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".h") headers.push_back(entry.path());
  std::sort(headers.begin(), headers.end());
  std::map<std::string, std::filesystem::path> found;
  auto word = [](const std::string& Line, std::size_t& At) {
    const std::size_t from = At;
    while (At < Line.size() && (std::isalnum(static_cast<unsigned char>(Line[At])) || Line[At] == '_')) ++At;
    return Line.substr(from, At - from);
  };
  auto blanks = [](const std::string& Line, std::size_t& At) {
    while (At < Line.size() && (Line[At] == ' ' || Line[At] == '\t' || Line[At] == '\r')) ++At;
  };
  for (const auto& header : headers) {
    std::ifstream in(header);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("class ")) continue;
      std::size_t at = 6;
      blanks(line, at);
      const std::string name = word(line, at);
      if (!Wanted.count(name) || found.count(name)) continue;
      blanks(line, at);
      if (line.compare(at, 5, "final") == 0) {
        at += 5;
        blanks(line, at);
      }
      if (at == line.size() || line[at] == ':' || line[at] == '{') found[name] = header;
    }
  }
  return found;
}

// One check a class of Components, on the first component of it; the window's own class is none
// of them. Headers are named as an include names them, from IncludeRoot.
std::vector<TClassCheck> ClassChecks(const std::vector<TComponentLine>& Components,
                                     const std::vector<std::string>& Folders, const std::string& IncludeRoot) {
  std::vector<TClassCheck> checks;
  std::set<std::string> classes;
  for (const auto& c : Components)
    if (classes.insert(c.Class).second) checks.push_back({c.Class, c.Name, c.At, "", ""});
  const auto headers = ClassHeaders(Folders, classes);
  for (auto& check : checks)
    if (const auto h = headers.find(check.Class); h != headers.end()) {
      check.Header = h->second.lexically_relative(IncludeRoot).string();
      check.File = h->second.string();
    }
  return checks;
}

std::string CaptionFunction(const std::string& Path) {
  const std::string ext = std::filesystem::path(Path).extension().string();
  if (ext == ".en") return "ApplyEnglishCaptions";
  if (ext == ".zh") return "ApplyChineseCaptions";
  throw std::runtime_error(Path + ": a caption file is named <Window>.en or <Window>.zh");
}

// Reads each caption file and checks every row names the window itself or one of Known; Unknown
// says, after "which", why another name is refused.
std::vector<TCaptionSet> ReadCaptionSets(const std::vector<std::string>& Files, const std::string& Root,
                                         const std::string& RootName, const std::set<std::string>& Known,
                                         const std::string& Unknown, std::string& Made) {
  std::vector<TCaptionSet> sets;
  for (const auto& file : Files) {
    const std::string shown = Relative(file, Root);
    TCaptionSet set{CaptionFunction(shown), shown, {}};
    for (auto& r : ReadCaptionFile(file, shown)) {
      if (r.Component != RootName && !Known.count(r.Component))
        throw std::runtime_error(shown + (r.Line ? ":" + std::to_string(r.Line) : "") + ": a caption for " +
                                 r.Component + ", which " + Unknown + ": mend the name, or leave the row out");
      set.Rows.push_back({r.Component, r.Part, r.Text, "", false});
    }
    Made += " and " + shown;
    sets.push_back(std::move(set));
  }
  return sets;
}

// Whether a text holds Chinese: CJK ideographs, their punctuation or full-width forms.
bool HasChinese(const std::string& Text) {
  for (std::size_t i = 0; i < Text.size();) {
    const auto c = static_cast<unsigned char>(Text[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (length == 3 && i + 2 < Text.size()) {
      const unsigned code = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(Text[i + 1]) & 0x3Fu) << 6 |
                            (static_cast<unsigned char>(Text[i + 2]) & 0x3Fu);
      if ((code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
          (code >= 0xFF00 && code <= 0xFFEF))
        return true;
    }
    i += static_cast<std::size_t>(length);
  }
  return false;
}

// Whether the window itself or a component of its own is captioned in Chinese.
bool HasOwnChinese(const std::vector<TFormOutline>& Outlines, const TFieldSet& Set, const std::string& RootName) {
  for (const auto& o : Outlines)
    for (const auto& c : o.Captions)
      if (HasChinese(c.Text) &&
          (c.Component == RootName || std::any_of(Set.Fields.begin(), Set.Fields.end(),
                                                  [&](const TComponentLine& f) { return f.Name == c.Component; })))
        return true;
  return false;
}

// A window that speaks English from a caption file must not keep Chinese text it gives no row: a
// component of its own (or the window itself) whose caption holds Chinese has its row in the
// ".en", or the form names it on a "// untranslated:" line.
void CheckTranslated(const std::vector<TFormOutline>& Outlines, const TFieldSet& Set,
                     const std::vector<TCaptionSet>& Captions, const std::string& RootName) {
  const auto english = std::find_if(Captions.begin(), Captions.end(),
                                    [](const TCaptionSet& c) { return c.Function == "ApplyEnglishCaptions"; });
  if (english == Captions.end()) return;
  std::set<std::string> untranslated;
  for (const auto& o : Outlines) untranslated.insert(o.Untranslated.begin(), o.Untranslated.end());
  std::string missing;
  for (const auto& o : Outlines)
    for (const auto& c : o.Captions) {
      const bool own = c.Component == RootName ||
                       std::any_of(Set.Fields.begin(), Set.Fields.end(),
                                   [&](const TComponentLine& f) { return f.Name == c.Component; });
      if (!own || !HasChinese(c.Text) || untranslated.count(c.Component)) continue;
      const bool row = std::any_of(english->Rows.begin(), english->Rows.end(), [&](const TCaptionLine& r) {
        return r.Component == c.Component && r.Part == c.Part;
      });
      if (!row)
        missing += (missing.empty() ? "" : "\n") +
                   (c.At.Line ? c.At.File + ":" + std::to_string(c.At.Line) : o.Path) + ": " + c.Component +
                   (c.Part.empty() ? "" : "." + c.Part) + " has Chinese text and no row in " + english->File +
                   ": give it one there";
    }
  if (!missing.empty())
    throw std::runtime_error(missing +
                             "\n(a component whose text stays Chinese on purpose is named on a line "
                             "\"// untranslated: <Name>...\" of its form)");
}

// The path of members an event or a property is reached by from its component's class, as the
// generated checks take it ("Properties, OnChange" for "Properties.OnChange" of an editor). Members
// are named as the library spells the published names, and the reader takes a name whatever its
// case: each step is written with its first letter capital and an event's "On" as the library
// writes it ("onClick" and "onclick" are OnClick). A name the class spells otherwise ("ONCLICK")
// fails the compile naming the event, never loads with its handler left out.
std::string MemberPath(const std::string& Property) {
  std::vector<std::string> steps;
  std::istringstream path(Property);
  auto capital = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  for (std::string step; std::getline(path, step, '.');) {
    step[0] = capital(step[0]);
    steps.push_back(step);
  }
  std::string& last = steps.back();
  if (last.size() > 2 && (last[1] == 'n' || last[1] == 'N') && last[0] == 'O') {
    last[1] = 'n';
    last[2] = capital(last[2]);
  }
  std::string out;
  for (const auto& s : steps) out += (out.empty() ? "" : ", ") + s;
  return out;
}

std::string IncludePath(const std::string& Header) { return Header.substr(0, Header.size() - 2) + ".inc"; }

// The header every file that uses the window includes: its fields and what the window calls.
// Shared: the fields a base class holds for several forms (Struct's constructor then takes the
// class that derives from it).
std::string Header(const std::string& Struct, const std::string& Made, const std::string& Form,
                   const std::string& Included, const TFieldSet& Set, const std::vector<TCaptionSet>& Captions,
                   const std::string& Window, bool Shared) {
  std::ostringstream h;
  h << "// Made by the form compiler from " << Made << ": do not edit.\n// The source of the "
    << (Shared ? "class deriving from it" : "window") << " includes \"" << Included
    << "\" too: what binds the fields" << (Shared ? "" : " and registers the handlers") << ".\n";
  h << "#pragma once\n#include \"platform/classes/FormBinding.h\"\n\n";
  std::set<std::string> classes;
  for (const auto& f : Set.Fields) classes.insert(f.Class);
  if (!Shared) classes.insert(Window);
  for (const auto& c : classes) h << "class " << c << ";\n";
  const std::string self = Shared ? "Self" : Window;
  h << "\n// The components of " << Form << ", one field each.\n";
  h << "class " << Struct << " {\n public:\n";
  h << "  using TGeneratedFields = " << Struct << ";\n";
  for (const auto& f : Set.Fields) h << "  " << f.Class << "* " << f.Name << " = nullptr;\n";
  h << "\n protected:\n";
  h << "  static constexpr const char* kFormFile = " << Literal(Form) << ";\n";
  if (Shared) h << "  template <class Self>\n";
  h << "  explicit " << Struct << "(" << self << "& Window);\n";
  h << "  " << Struct << "(const " << Struct << "&) = delete;\n";
  h << "  " << Struct << "& operator=(const " << Struct << "&) = delete;\n";
  for (const auto& set : Captions)
    h << "  static void " << set.Function << "(" << (Shared ? Struct : Window) << "& Window);\n";
  if (!Set.NoEnglish.empty()) {
    // A call left behind the caption file is told where the captions went, not that the name is
    // unknown.
    const std::string form = Form.substr(Form.rfind('/') + 1);
    h << "  template <class TWindow>\n  static void ApplyEnglishCaptions(TWindow&) {\n"
      << "    static_assert(sizeof(TWindow) == 0, "
      << Literal(Set.NoEnglish + " is missing: ApplyEnglishCaptions applies the English captions that file holds "
                 "beside " + form + ", a row for each Chinese text of the window (Name = 'text'); give the window "
                 "that file, or leave the window in Chinese without the call")
      << ");\n  }\n";
  }
  h << "\n private:\n  template <class Fields, class Visitor>\n  static void Each(Fields& Of, const Visitor& Visit);\n";
  h << "};\n";
  return h.str();
}

// Items, comma-separated, after Head and before Tail, on as many lines of at most 110 characters
// as they take, each line after the first indented by four.
std::string Wrapped(const std::string& Head, const std::vector<std::string>& Items, const std::string& Tail) {
  std::string out = Head;
  std::size_t column = Head.size();
  for (std::size_t i = 0; i < Items.size(); ++i) {
    const std::string item = Items[i] + (i + 1 < Items.size() ? "," : "");
    if (i > 0 && column + 1 + item.size() > 110) {
      out += "\n    ";
      column = 4;
    } else if (i > 0) {
      out += " ";
      ++column;
    }
    out += item;
    column += item.size();
  }
  return out + Tail + "\n";
}

// Where the generated code's next lines are reported: the form's (or the part's) line, the file
// named only where it changes. A line the outline did not find is reported where it stands in the
// generated file itself (Generated, which holds Written so far), not on a line of the form it is not.
std::string LineMark(const TOrigin& At, std::string& File, const std::string& Generated, const std::string& Written) {
  const bool found = At.Line != 0;
  const std::string file = found ? At.File : Generated;
  const auto line = found ? At.Line : std::count(Written.begin(), Written.end(), '\n') + 2;
  std::string mark = "#line " + std::to_string(line);
  if (file != File) mark += " " + Literal(file);
  File = file;
  return mark + "\n";
}

// What only the window's own source needs: the fields bound, the captions applied, the handlers
// registered and every check of the window's class against the form. The constructor comes last:
// its checks are reported on the form's lines, and nothing after them is the form's.
std::string Implementation(const std::string& Path, const std::string& Struct, const std::string& Made,
                           const std::string& Form, const TFieldSet& Set, const std::vector<TCaptionSet>& Captions,
                           const std::vector<TClassCheck>& Classes, const std::string& RootName,
                           const std::string& Window, bool Shared) {
  std::ostringstream h;
  h << "// Made by the form compiler from " << Made << ": do not edit.\n#pragma once\n\n";
  // First of all, so that a class only declared is the first error, on the form's line.
  std::string file;
  for (const auto& c : Classes)
    h << LineMark(c.At, file, Path, h.str()) << "VW_COMPONENT(" << Struct << ", " << c.Class << ", " << c.Component
      << ", "
      << (c.Header.empty() ? Literal("the header of " + c.Class) : Literal("\"" + c.Header + "\"")) << ")\n";
  if (!Classes.empty()) h << LineMark({}, file, Path, h.str());
  h << "template <class Fields, class Visitor>\nvoid " << Struct << "::Each(Fields& Of, const Visitor& Visit) {\n";
  for (const auto& f : Set.Fields) h << "  Visit(" << Literal(f.Name) << ", Of." << f.Name << ");\n";
  if (Set.Fields.empty()) h << "  static_cast<void>(Of);\n  static_cast<void>(Visit);\n";
  h << "}\n";
  for (const auto& set : Captions) {
    h << "\nvoid " << Struct << "::" << set.Function << "(" << (Shared ? Struct : Window) << "& Window) {\n";
    for (const auto& c : set.Rows) {
      const std::string apply =
          (c.Part.empty() ? "" : "->" + c.Part + "()") + "->SetCaption(" + Literal(c.Text) + ");\n";
      if (c.Component == RootName && c.Part.empty())
        h << "  Window.SetCaption(" << Literal(c.Text) << ");\n";
      else if (c.Field)
        h << "  Window." << c.Component << apply;
      else
        h << "  formbinding::Captioned<" << c.Class << ">(Window, VW_MEMBER(" << c.Component << "), "
          << Literal(c.Component) << ", kFormFile)" << apply;
    }
    h << "}\n";
  }
  // The fields are bound each time the description has been read, before any component hears that
  // loading is over; every handler the form names is registered here, from the window's
  // constructor, before its description is read.
  h << "\n";
  if (Shared) h << "template <class Self>\n";
  h << Struct << "::" << Struct << "(" << (Shared ? "Self" : Window) << "& Window) {\n";
  if (!Shared) h << "  using Self = " << Window << ";\n";
  h << "  Window.AddFieldBinder(\n"
       "      [](TComponent& Loaded) {\n"
       "        Self& window = static_cast<Self&>(Loaded);\n"
       "        Each(static_cast<" << Struct << "&>(window), [&](const char* Name, auto*& Field) {\n"
       "          BindComponent(window, Field, Name, kFormFile);\n"
       "        });\n"
       "      },\n"
       "      [](const TComponent& Loaded, const TComponent::TFieldVisitor& Visit) {\n"
       "        Each(static_cast<const " << Struct << "&>(static_cast<const Self&>(Loaded)),\n"
       "             [&](const char* Name, auto* Field) { Visit(Name, Field); });\n"
       "      });\n";
  if (!Shared) {
    // The preprocessor walks a list of some 250 at most.
    constexpr std::size_t kFieldsACall = 100;
    for (std::size_t i = 0; i < Set.Held.size(); i += kFieldsACall) {
      const auto from = Set.Held.begin() + static_cast<std::ptrdiff_t>(i);
      const auto to = Set.Held.begin() + static_cast<std::ptrdiff_t>(std::min(Set.Held.size(), i + kFieldsACall));
      h << Wrapped("  VW_OWN_FIELDS(", std::vector<std::string>(from, to), ");");
    }
    std::vector<std::string> named;
    for (const auto& n : Set.Handlers) named.push_back(Literal(n));
    h << Wrapped("  static_assert(formbinding::EveryRowNamed<Self>({", named, "}),");
    h << "                \"a row of the window's handler tables names a handler " << Form
      << " does not name: leave the row out, or name the handler in the form\");\n";
    // Each event where the form names it; the first to name a handler registers it.
    file.clear();
    std::set<std::string> registered;
    for (const auto& e : Set.Events) {
      const bool first = registered.insert(e.Handler).second;
      h << LineMark(e.At, file, Path, h.str()) << (first ? "  VW_HANDLER(" : "  VW_EVENT(") << e.Handler << ", "
        << (e.Root ? "Self" : e.Class) << ", " << e.Component << ", " << MemberPath(e.Event) << ");\n";
    }
    for (const auto& n : Set.Names)
      h << LineMark(n.At, file, Path, h.str()) << "  VW_NOT_A_COMPONENT(" << (n.Root ? "Self" : n.Class) << ", "
        << n.Component << ", " << n.Value << ", " << MemberPath(n.Property) << ");\n";
  }
  h << "}\n";
  return h.str();
}

// Writes the header and the implementation the window's source includes.
void WriteFields(const std::string& Out, const std::string& Struct, const std::string& Made, const std::string& Form,
                 const TFieldSet& Set, const std::vector<TCaptionSet>& Captions,
                 const std::vector<TClassCheck>& Classes, const std::string& RootName, const std::string& Window,
                 bool Shared) {
  std::string included = Relative(IncludePath(Out), std::filesystem::path(Out).parent_path().string());
  // Named as the header is included: from the generated fields' folder.
  const auto forms = Out.rfind("/forms/");
  if (forms != std::string::npos) included = IncludePath(Out.substr(forms + 7));
  WriteIfChanged(Out, Header(Struct, Made, Form, included, Set, Captions, Window, Shared));
  WriteIfChanged(IncludePath(Out),
                 Implementation(IncludePath(Out), Struct, Made, Form, Set, Captions, Classes, RootName, Window, Shared));
}

}  // namespace

namespace {

// The options both commands take after their fixed arguments; the rest are forms.
struct TOptions {
  std::vector<std::string> Forms, Bases, Captions, ClassFolders;
  std::string Depfile, IncludeRoot;
};

TOptions ReadOptions(const std::vector<std::string>& Args, std::size_t First) {
  TOptions o;
  for (std::size_t i = First; i < Args.size(); ++i) {
    if (Args[i] == "--captions" && i + 1 < Args.size())
      o.Captions.push_back(Args[++i]);
    else if (Args[i] == "--base" && i + 1 < Args.size())
      o.Bases.push_back(Args[++i]);
    else if (Args[i] == "--depfile" && i + 1 < Args.size())
      o.Depfile = Args[++i];
    else if (Args[i] == "--classes" && i + 1 < Args.size())
      o.ClassFolders.push_back(Args[++i]);
    else if (Args[i] == "--include-root" && i + 1 < Args.size())
      o.IncludeRoot = Args[++i];
    else
      o.Forms.push_back(Args[i]);
  }
  return o;
}

// The depfile of a generated header: every description read, the parts they include, the caption
// files, the headers found defining the forms' classes.
void WriteHeaderDepfile(const TOptions& Options, const std::string& Header, const std::vector<TFormOutline>& Read,
                        const std::vector<std::string>& Paths, const std::vector<TClassCheck>& Classes,
                        const std::vector<std::string>& Headers = {}) {
  if (Options.Depfile.empty()) return;
  std::vector<std::string> inputs = Paths;
  // The window's own headers, where they decide what its form may bind.
  inputs.insert(inputs.end(), Headers.begin(), Headers.end());
  for (const auto& o : Read) inputs.insert(inputs.end(), o.Parts.begin(), o.Parts.end());
  inputs.insert(inputs.end(), Options.Captions.begin(), Options.Captions.end());
  // A class moved to another header names the new one.
  std::set<std::string> headers;
  for (const auto& c : Classes)
    if (!c.File.empty() && headers.insert(c.File).second) inputs.push_back(c.File);
  WriteDepfile(Options.Depfile, Header, inputs);
}

}  // namespace

int GenerateFields(const std::vector<std::string>& Args) {
  const TOptions options = ReadOptions(Args, 2);
  if (Args.size() < 3 || options.Forms.empty()) {
    std::cerr << "usage: formbin fields <header> <source root> <form> [<ancestor form>...] [--captions <file>]"
                 " [--base <form>...] [--classes <folder>...] [--include-root <folder>] [--depfile <file>]\n";
    return 2;
  }
  const std::string& out = Args[0];
  const std::string& root = Args[1];
  try {
    // The window's own description first, its ancestors after: the fields are the union, each
    // name once, the ancestors' first as the reader makes them.
    std::vector<TFormOutline> outlines;
    for (const auto& f : options.Forms) outlines.push_back(ReadOutline(f, Relative(f, root)));
    const std::string includeRoot = options.IncludeRoot.empty() ? root : options.IncludeRoot;
    const std::vector<std::string> windowHeaders = CheckStoredWindowEvents(options.Forms.front(), includeRoot, outlines);
    TFieldSet set;
    std::map<std::string, const TComponentLine*> seen;
    std::map<std::string, std::string> where;
    std::set<std::string> names;
    for (auto o = outlines.rbegin(); o != outlines.rend(); ++o)
      for (const auto& c : o->Components) {
        auto [at, fresh] = seen.emplace(c.Name, &c);
        if (fresh) {
          names.insert(c.Name);
          set.Fields.push_back(c);
          where[c.Name] = o->Path;
        } else if (at->second->Class != c.Class) {
          throw std::runtime_error(o->Path + ": " + c.Name + " is a " + c.Class + " here and a " +
                                   at->second->Class + " in " + where[c.Name]);
        }
      }
    for (auto o = outlines.rbegin(); o != outlines.rend(); ++o) {
      for (const auto& h : o->Handlers)
        if (std::find(set.Handlers.begin(), set.Handlers.end(), h) == set.Handlers.end()) set.Handlers.push_back(h);
      set.Events.insert(set.Events.end(), o->Events.begin(), o->Events.end());
    }
    set.Held.assign(names.begin(), names.end());
    // A window whose base class holds what several forms share (the console base's fields) leaves
    // those to the base: a field of the same name in both would hide the base's.
    std::vector<TFormOutline> shared;
    for (const auto& b : options.Bases) shared.push_back(ReadOutline(b, Relative(b, root)));
    // What every base form holds the window holds too, through its base class, though its own
    // description may not (a description inheriting its base's names the base's components).
    std::set<std::string> referable = names;
    if (!shared.empty())
      for (const auto& c : shared.front().Components)
        if (std::all_of(shared.begin(), shared.end(), [&](const TFormOutline& o) {
              return std::any_of(o.Components.begin(), o.Components.end(),
                                 [&](const TComponentLine& d) { return d.Name == c.Name; });
            }))
          referable.insert(c.Name);
    // A name given to a property that no component of the forms holds: the compile refuses it where
    // the property holds a component. One check a class and property is enough.
    std::set<std::string> asked;
    for (const auto& o : outlines)
      for (const auto& n : o.Names)
        if (!referable.count(n.Value) && n.Value != o.Root.Name && n.Value.find('.') == std::string::npos &&
            asked.insert((n.Root ? std::string() : n.Class) + "." + n.Property).second)
          set.Names.push_back(n);
    if (!options.Bases.empty()) {
      std::erase_if(set.Fields, [&](const TComponentLine& c) {
        return std::all_of(shared.begin(), shared.end(), [&](const TFormOutline& o) {
          return std::any_of(o.Components.begin(), o.Components.end(),
                             [&](const TComponentLine& d) { return d.Name == c.Name && d.Class == c.Class; });
        });
      });
    }
    const TFormOutline& own = outlines.front();
    std::string made = own.Path;
    auto rows = ReadCaptionSets(options.Captions, root, own.Root.Name, names, own.Path + " does not hold", made);
    for (auto& captionSet : rows)
      for (auto& r : captionSet.Rows) {
        if (r.Component == own.Root.Name) continue;
        r.Class = seen.at(r.Component)->Class;
        r.Field = std::any_of(set.Fields.begin(), set.Fields.end(),
                              [&](const TComponentLine& f) { return f.Name == r.Component; });
      }
    CheckTranslated(outlines, set, rows, own.Root.Name);
    const bool english = std::any_of(rows.begin(), rows.end(),
                                     [](const TCaptionSet& c) { return c.Function == "ApplyEnglishCaptions"; });
    if (!english && HasOwnChinese(outlines, set, own.Root.Name))
      set.NoEnglish = own.Path.substr(0, own.Path.size() - std::string(".form").size()) + ".en";
    // Every component the window's forms hold, its own form's first: the generated code names the
    // class of each, whether its field is the window's or its base's.
    std::vector<TComponentLine> components;
    for (const auto& o : outlines) components.insert(components.end(), o.Components.begin(), o.Components.end());
    const auto classes = ClassChecks(components, options.ClassFolders, options.IncludeRoot.empty() ? root : options.IncludeRoot);
    WriteFields(out, own.Root.Class + "Fields", made, own.Path, set, rows, classes, own.Root.Name, own.Root.Class,
                false);
    outlines.insert(outlines.end(), shared.begin(), shared.end());
    std::vector<std::string> paths = options.Forms;
    paths.insert(paths.end(), options.Bases.begin(), options.Bases.end());
    WriteHeaderDepfile(options, out, outlines, paths, classes, windowHeaders);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

int GenerateCommonFields(const std::vector<std::string>& Args) {
  const TOptions options = ReadOptions(Args, 3);
  if (Args.size() < 4 || options.Forms.empty()) {
    std::cerr << "usage: formbin common <header> <source root> <struct> <form>... [--captions <file>...]"
                 " [--classes <folder>...] [--include-root <folder>] [--depfile <file>]\n";
    return 2;
  }
  try {
    std::vector<TFormOutline> outlines;
    for (const auto& f : options.Forms) outlines.push_back(ReadOutline(f, Relative(f, Args[1])));
    // What every description holds under the same name and class, in the first one's order.
    TFieldSet set;
    for (const auto& c : outlines.front().Components) {
      const bool everywhere = std::all_of(outlines.begin() + 1, outlines.end(), [&](const TFormOutline& o) {
        return std::any_of(o.Components.begin(), o.Components.end(),
                           [&](const TComponentLine& d) { return d.Name == c.Name && d.Class == c.Class; });
      });
      if (everywhere) set.Fields.push_back(c);
    }
    std::string made;
    for (const auto& o : outlines) made += (made.empty() ? "" : ", ") + o.Path;
    // The captions of what the forms share caption only shared components (and no window title:
    // each window's own caption file gives that).
    std::set<std::string> names;
    for (const auto& f : set.Fields) names.insert(f.Name);
    std::string what = "what " + made + " share";
    auto rows = ReadCaptionSets(options.Captions, Args[1], "", names, "not every one of the forms holds alike", what);
    for (auto& captionSet : rows)
      for (auto& r : captionSet.Rows) r.Field = true;
    const auto classes = ClassChecks(set.Fields, options.ClassFolders,
                                     options.IncludeRoot.empty() ? Args[1] : options.IncludeRoot);
    WriteFields(Args[0], Args[2], what, "the forms " + made, set, rows, classes, "", "", true);
    WriteHeaderDepfile(options, Args[0], outlines, options.Forms, classes);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace formtext
