#include "tools/formbin/Fields.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "tools/formbin/FormText.h"

namespace formtext {

namespace {

struct TCaptionLine {
  std::string Component;
  std::string Part;  // empty for the component's own caption, "EditLabel" for its label's
  std::string Text;
  int Line = 0;
  std::string Class;   // the component's class as the form names it
  bool Field = false;  // the window's own field; else a base class may hold it
};

std::string Relative(const std::string& Path, const std::string& Root) {
  std::error_code ec;
  const auto relative = std::filesystem::relative(Path, Root, ec);
  return ec || relative.empty() || relative.string().starts_with("..") ? Path : relative.string();
}

// A character code of a form's text (#13) as UTF-8.
std::string CharacterCode(unsigned long Code) {
  std::string out;
  if (Code < 0x80) {
    out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    out += static_cast<char>(0xC0 | (Code >> 6));
    out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    out += static_cast<char>(0xE0 | (Code >> 12));
    out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (Code >> 18));
    out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (Code & 0x3F));
  }
  return out;
}

// A caption's text as a form writes a string: quoted parts ('' for a quote) and character codes
// (#13#10 for a line break), one after the other.
std::string CaptionText(const std::string& Written) {
  static const std::regex part(R"('((?:[^']|'')*)'|#(\d{1,6}))");
  std::string text;
  for (std::sregex_iterator m(Written.begin(), Written.end(), part), end; m != end; ++m) {
    if ((*m)[2].matched) {
      const unsigned long code = std::stoul((*m)[2].str());
      if (code == 0 || code > 0x10FFFF) throw std::runtime_error("#" + (*m)[2].str() + " is no character");
      text += CharacterCode(code);
      continue;
    }
    std::string quoted = (*m)[1].str();
    for (std::size_t at = 0; (at = quoted.find("''", at)) != std::string::npos; ++at) quoted.erase(at, 1);
    text += quoted;
  }
  return text;
}

// A caption file: "Name = 'text'" or "Name.EditLabel = 'text'" a line, the text written as in a
// form description ('' for a quote, #13#10 for a line break); blank lines and lines starting with
// # are skipped.
std::vector<TCaptionLine> ReadCaptions(const std::string& Path, const std::string& Shown) {
  static const std::regex row(
      R"(^\s*([A-Za-z_]\w*)(\.([A-Za-z_]\w*))?\s*=\s*((?:'(?:[^']|'')*'|#\d{1,6})+)\s*$)");
  const std::string text = ::ReadFormText(Path);
  std::vector<TCaptionLine> captions;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::smatch m;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!std::regex_match(line, m, row))
      throw std::runtime_error(Shown + ":" + std::to_string(number) + ": not a caption (Name = 'text')");
    std::string caption;
    try {
      caption = CaptionText(m[4].str());
    } catch (const std::exception& e) {
      throw std::runtime_error(Shown + ":" + std::to_string(number) + ": " + e.what());
    }
    const std::string part = m[3].str();
    if (!part.empty() && part != "EditLabel")
      throw std::runtime_error(Shown + ":" + std::to_string(number) + ": " + m[1].str() + "." + part +
                               ": only a component's own caption and its EditLabel's are captions");
    captions.push_back({m[1].str(), part, caption, number, "", false});
  }
  return captions;
}

std::string Literal(const std::string& Text) {
  std::string out = "\"";
  for (const char c : Text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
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
};

// One caption file's rows and the function that applies them: "<Window>.en" the English texts,
// "<Window>.zh" the Chinese ones, for a window whose stored texts are mixed and whose language
// switches either way.
struct TCaptionSet {
  std::string Function;
  std::vector<TCaptionLine> Rows;
};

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
    TCaptionSet set{CaptionFunction(shown), ReadCaptions(file, shown)};
    for (const auto& r : set.Rows)
      if (r.Component != RootName && !Known.count(r.Component))
        throw std::runtime_error(shown + ":" + std::to_string(r.Line) + ": a caption for " + r.Component +
                                 ", which " + Unknown);
    Made += " and " + shown;
    sets.push_back(std::move(set));
  }
  return sets;
}

// The component class named in a generated header, made dependent on the window, so that it need
// be complete only where the window is made.
std::string Dependent(const std::string& Class) { return "formbinding::Dependent<" + Class + ", Self>"; }

// The type of an event, from the class that publishes it: "OnClick" of a TcxButton, or a part's
// ("Properties.OnChange" of an editor: its Properties' OnChange). Members are named as the library
// spells the published names, and the reader takes a name whatever its case: each step is written
// with its first letter capital and an event's "On" as the library writes it ("onClick" and
// "onclick" are OnClick). A name the class spells otherwise ("ONCLICK") fails the compile naming
// the event, never loads with its handler left out.
std::string EventMember(const TEventLine& E) {
  std::string owner = E.Root ? "Self" : Dependent(E.Class);
  std::vector<std::string> steps;
  std::istringstream path(E.Event);
  auto capital = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  for (std::string step; std::getline(path, step, '.');) {
    step[0] = capital(step[0]);
    steps.push_back(step);
  }
  std::string& event = steps.back();
  if (event.size() > 2 && event[1] == 'n') event[2] = capital(event[2]);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    owner = "formbinding::PartOf<decltype(&" + owner + "::" + steps[i] + ")>";
  return "&" + owner + "::" + steps.back();
}

// Shared: the fields a base class holds for several forms. Their handlers are registered by each
// derived window's own generated registration, which sees every handler its form names.
std::string Header(const std::string& Struct, const std::string& Made, const std::string& Form,
                   const TFieldSet& Set, const std::vector<TCaptionSet>& Captions, const std::string& RootName,
                   bool Shared = false) {
  std::ostringstream h;
  h << "// Made by the form compiler from " << Made << ": do not edit.\n#pragma once\n";
  h << "#include \"platform/classes/FormBinding.h\"\n\n";
  std::set<std::string> classes;
  for (const auto& f : Set.Fields) classes.insert(f.Class);
  for (const auto& set : Captions)
    for (const auto& c : set.Rows)
      if (!c.Field && c.Component != RootName) classes.insert(c.Class);
  if (!Shared)
    for (const auto& e : Set.Events)
      if (!e.Root) classes.insert(e.Class);
  for (const auto& c : classes) h << "class " << c << ";\n";
  h << "\n// The components of " << Form << ", one field each.\n";
  h << "class " << Struct << " {\n public:\n";
  for (const auto& f : Set.Fields) h << "  " << f.Class << "* " << f.Name << " = nullptr;\n";
  h << "\n protected:\n";
  h << "  static constexpr const char* kFormFile = " << Literal(Form) << ";\n\n";
  if (Shared)
    h << "  // The window passes itself (Self its class): its fields are bound each time its description has\n"
         "  // been read, before any component hears that loading is over. A component missing or of another\n"
         "  // class fails the load with EComponentBinding naming the form, the component and the class.\n";
  else
    h << "  // The window passes itself (Self its class), from its constructor, before its description is\n"
         "  // read: every handler the form names is registered, and the fields are bound each time the\n"
         "  // description has been read, before any component hears that loading is over. A component\n"
         "  // missing or of another class fails the load with EComponentBinding naming the form, the\n"
         "  // component and the class.\n";
  h << "  template <class Self>\n  explicit " << Struct << "(Self& Window) {\n";
  if (!Shared) h << "    RegisterHandlers(Window);\n";
  h << "    Window.AddFieldBinder(\n";
  h << "        [](TComponent& Loaded) {\n";
  h << "          Self& window = static_cast<Self&>(Loaded);\n";
  h << "          window." << Struct << "::BindFields(window);\n";
  h << "        },\n";
  h << "        [](const TComponent& Loaded, const TComponent::TFieldVisitor& Visit) {\n";
  h << "          static_cast<const Self&>(Loaded)." << Struct << "::VisitFields(Visit);\n";
  h << "        });\n  }\n";
  h << "  " << Struct << "(const " << Struct << "&) = delete;\n";
  h << "  " << Struct << "& operator=(const " << Struct << "&) = delete;\n";
  for (const auto& set : Captions) {
    // Reached through the window, so that the component classes need be complete only where the
    // window applies them.
    h << "\n  // The " << (set.Function == "ApplyChineseCaptions" ? "Chinese" : "English")
      << " captions, in the caption file's order.\n";
    h << "  template <class Self>\n  static void " << set.Function << "(Self& Window) {\n";
    for (const auto& c : set.Rows) {
      const std::string apply = (c.Part.empty() ? "" : "->" + c.Part + "()") + "->SetCaption(" + Literal(c.Text) + ");\n";
      if (c.Component == RootName && c.Part.empty()) {
        h << "    Window.SetCaption(" << Literal(c.Text) << ");\n";
      } else if (c.Field) {
        h << "    Window." << c.Component << apply;
      } else {
        // A component the window leaves to its base class: the base's field where it has one, else
        // the component itself, as strictly as a field binds.
        h << "    if constexpr (requires(Self& w) { w." << c.Component << "; })\n";
        h << "      Window." << c.Component << apply;
        h << "    else\n";
        h << "      BindComponent<" << c.Class << ">(Window, " << Literal(c.Component) << ", kFormFile)" << apply;
      }
    }
    h << "  }\n";
  }
  h << "\n private:\n";
  h << "  template <class Owner>\n  void BindFields(const Owner& Window) {\n";
  for (const auto& f : Set.Fields)
    h << "    BindComponent(Window, " << f.Name << ", " << Literal(f.Name) << ", kFormFile);\n";
  if (Set.Fields.empty()) h << "    static_cast<void>(Window);\n";
  h << "  }\n\n";
  h << "  template <class Visitor>\n  void VisitFields(const Visitor& Visit) const {\n";
  for (const auto& f : Set.Fields) h << "    Visit(" << Literal(f.Name) << ", " << f.Name << ");\n";
  if (Set.Fields.empty()) h << "    static_cast<void>(Visit);\n";
  h << "  }\n";
  if (!Shared) {
    // Each handler is the window's member of that name, or else the row of that name of one of the
    // window's handler tables, taken as the type of every event that names it; a handler nothing
    // serves fails the compile here, and so does a row the form does not name.
    h << "\n  template <class Self>\n  static void RegisterHandlers(Self& Window) {\n";
    for (const auto& name : Set.Handlers) {
      // Each event naming the handler: it must be one the component's class has, and Serves(event)
      // the check of the handler against it, Fault what the message says when it fails.
      auto checks = [&](const auto& Serves, const std::string& Fault) {
        for (const auto& e : Set.Events) {
          if (e.Handler != name) continue;
          const std::string where = Form + ": " + (e.Root ? "the form's " : e.Component + ".") + e.Event;
          const std::string event = EventMember(e);
          h << "      if constexpr (!requires { " << event << "; })\n";
          h << "        static_assert(formbinding::kNever<Self>, "
            << Literal(where + ": " + (e.Root ? "the window" : e.Class) +
                       " has no such event (events are spelled as the class spells them: OnClick)")
            << ");\n";
          h << "      else\n";
          h << "        static_assert(" << Serves("formbinding::ValueOf<decltype(" + event + ")>") << ",\n"
            << "                      " << Literal(where + " names " + name + ", " + Fault) << ");\n";
        }
      };
      h << "    if constexpr (requires { &Self::" << name << "; }) {\n";
      checks([&](const std::string& Event) { return "formbinding::Handles<" + Event + ">(&Self::" + name + ")"; },
             "whose parameters are not the event's");
      h << "      formbinding::RegisterMember(Window, " << Literal(name) << ", &Self::" << name << ");\n";
      h << "    } else if constexpr (constexpr auto at = formbinding::FindServed<Self>(" << Literal(name)
        << "); at.Table >= 0) {\n";
      checks([&](const std::string& Event) { return "formbinding::TableHandles<" + Event + ", Self, at.Table>()"; },
             "whose table serves other parameters than the event's");
      h << "      formbinding::RegisterServed<Self, at.Table, at.Row>(Window, " << Literal(name) << ");\n";
      h << "    } else {\n";
      h << "      static_assert(formbinding::kNever<Self>, "
        << Literal(Form + " names " + name + ", which neither a member nor a handler table of the class serves")
        << ");\n";
      h << "    }\n";
    }
    h << "    static_assert(formbinding::EveryRowNamed<Self>({";
    for (std::size_t i = 0; i < Set.Handlers.size(); ++i) h << (i ? ", " : "") << Literal(Set.Handlers[i]);
    h << "}),\n                  "
      << Literal("a row of the class's handler tables names a handler " + Form + " does not name") << ");\n";
    if (Set.Handlers.empty()) h << "    static_cast<void>(Window);\n";
    h << "  }\n";
  }
  h << "};\n";
  return h.str();
}

}  // namespace

namespace {

// The options both commands take after their fixed arguments; the rest are forms.
struct TOptions {
  std::vector<std::string> Forms, Bases, Captions;
  std::string Depfile;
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
    else
      o.Forms.push_back(Args[i]);
  }
  return o;
}

// The depfile of a generated header: every description read, the parts they include, the caption
// files.
void WriteHeaderDepfile(const TOptions& Options, const std::string& Header, const std::vector<TFormOutline>& Read,
                        const std::vector<std::string>& Paths) {
  if (Options.Depfile.empty()) return;
  std::vector<std::string> inputs = Paths;
  for (const auto& o : Read) inputs.insert(inputs.end(), o.Parts.begin(), o.Parts.end());
  inputs.insert(inputs.end(), Options.Captions.begin(), Options.Captions.end());
  WriteDepfile(Options.Depfile, Header, inputs);
}

}  // namespace

int GenerateFields(const std::vector<std::string>& Args) {
  const TOptions options = ReadOptions(Args, 2);
  if (Args.size() < 3 || options.Forms.empty()) {
    std::cerr << "usage: formbin fields <header> <source root> <form> [<ancestor form>...] [--captions <file>]"
                 " [--base <form>...] [--depfile <file>]\n";
    return 2;
  }
  const std::string& out = Args[0];
  const std::string& root = Args[1];
  try {
    // The window's own description first, its ancestors after: the fields are the union, each
    // name once, the ancestors' first as the reader makes them.
    std::vector<TFormOutline> outlines;
    for (const auto& f : options.Forms) outlines.push_back(ReadOutline(f, Relative(f, root)));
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
    // A window whose base class holds what several forms share (the console base's fields) leaves
    // those to the base: a field of the same name in both would hide the base's.
    std::vector<TFormOutline> shared;
    if (!options.Bases.empty()) {
      for (const auto& b : options.Bases) shared.push_back(ReadOutline(b, Relative(b, root)));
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
    WriteIfChanged(out, Header(own.Root.Class + "Fields", made, own.Path, set, rows, own.Root.Name));
    outlines.insert(outlines.end(), shared.begin(), shared.end());
    std::vector<std::string> paths = options.Forms;
    paths.insert(paths.end(), options.Bases.begin(), options.Bases.end());
    WriteHeaderDepfile(options, out, outlines, paths);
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
                 " [--depfile <file>]\n";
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
    WriteIfChanged(Args[0], Header(Args[2], what, "the forms " + made, set, rows, "", true));
    WriteHeaderDepfile(options, Args[0], outlines, options.Forms);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace formtext
