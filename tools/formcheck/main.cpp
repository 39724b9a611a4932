// The form checker: reads a window's description at build time as the program's start reads it, with
// the class library's own reader and every class of the class and component libraries, so that what
// would stop the start (a property misspelt, or one the component's class does not have, a value its
// property does not take, a class no library has) stops the build instead, on the form's line.
//
//   formcheck <stamp> <source root> <form> [<ancestor form>...] [--depfile <file>]
//
// Ancestors come nearest first, as vw_window_form takes them. The window's own class is not made,
// as its constructor would read the embedded description: the description is read into a bare form,
// every event left unset (the window's compile checks its handlers: platform/classes/FormBinding.h).
// The stamp is written when the description reads.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/LibraryUnits.h"
#include "platform/classes/Consts.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/display/Display.h"
#include "tools/formbin/FormText.h"

namespace {

// One description read, eldest ancestor first: its outline tells where each part of its stream stands
// in the text.
struct TLevel {
  formtext::TFormOutline Outline;
  TMemoryStream Binary;
};

std::vector<std::string> Split(const std::string& Path) {
  std::vector<std::string> steps;
  std::size_t from = 0;
  for (std::size_t dot; (dot = Path.find('.', from)) != std::string::npos; from = dot + 1)
    steps.push_back(Path.substr(from, dot - from));
  steps.push_back(Path.substr(from));
  return steps;
}

// What the reader was reading when it stopped, as the form writes it, and why.
std::string Refusal(const TLevel& Level, std::int64_t At, const Exception& Error) {
  const formtext::TFormOutline& o = Level.Outline;
  const std::string said = Error.Message();
  // The last property or component whose stored form begins before where the reader stopped.
  const formtext::TPropertyLine* property = nullptr;
  const formtext::TComponentLine* component = o.Root.Offset < At ? &o.Root : nullptr;
  for (const auto& c : o.Components)
    if (c.Offset < At && (!component || c.Offset > component->Offset)) component = &c;
  for (const auto& p : o.Properties)
    if (p.Offset < At && (!property || p.Offset > property->Offset)) property = &p;
  if (property && component && component->Offset > property->Offset) property = nullptr;
  const formtext::TOrigin at = property ? property->At : component ? component->At : formtext::TOrigin{};
  const std::string where = at.Line ? at.File + ":" + std::to_string(at.Line) : o.Path;
  if (!property) return where + ": " + said;
  // A name the class does not have: which step of the path, and the class that lacks it.
  const auto steps = Split(property->Property);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (!said.ends_with(Format(SUnknownProperty, steps[k]))) continue;
    TClass cls = property->Root ? TForm::StaticClass() : GetClass(property->Class);
    std::string lacking = property->Class;
    for (std::size_t i = 0; cls && i < k; ++i) {
      const TPropInfo* p = GetPropInfo(cls, steps[i]);
      cls = p && p->Kind == tkClass ? p->PropClass : nullptr;
      if (cls) lacking = cls->ClassName();
    }
    if (k > 0 && !cls) break;
    return where + ": " + property->Component + "." + property->Property + ": " + lacking + " has no property " +
           steps[k] + ": mend the name";
  }
  return where + ": " + said;
}

int Check(const std::string& Stamp, const std::string& Root, const std::vector<std::string>& Forms,
          const std::string& Depfile) {
  // Eldest first, as the reader takes them.
  std::vector<std::unique_ptr<TLevel>> levels;
  std::vector<std::string> inputs;
  for (auto f = Forms.rbegin(); f != Forms.rend(); ++f) {
    auto level = std::make_unique<TLevel>();
    std::error_code ec;
    std::string shown = std::filesystem::relative(*f, Root, ec).string();
    if (ec || shown.empty() || shown.starts_with("..")) shown = *f;
    try {
      level->Outline = formtext::ReadOutline(*f, shown);
      TStringStream text(ReadFormText(*f));
      ObjectTextToBinary(&text, &level->Binary);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    level->Binary.SetPosition(0);
    inputs.push_back(*f);
    inputs.insert(inputs.end(), level->Outline.Parts.begin(), level->Outline.Parts.end());
    levels.push_back(std::move(level));
  }
  std::vector<TStream*> streams;
  for (const auto& l : levels) streams.push_back(&l->Binary);
  auto* form = new TForm(nullptr, 0);
  int code = 0;
  try {
    TReader reader(streams.front());
    reader.OnFindMethod = [](TReader*, const String&, const std::any*&, bool& Error) { Error = false; };
    reader.ReadInheritedRoot(streams, form);
  } catch (const Exception& e) {
    // The level read last is the one the reader stopped in; past the last one, it stopped once every
    // component was read, where no line of the text stands.
    const auto stopped = std::find_if(levels.begin(), levels.end(),
                                      [](const auto& l) { return l->Binary.Position() < l->Binary.Size(); });
    TLevel& level = stopped == levels.end() ? *levels.back() : **stopped;
    std::fprintf(stderr, "%s\n", Refusal(level, stopped == levels.end() ? 0 : level.Binary.Position(), e).c_str());
    code = 1;
  }
  TObject::Free(form);
  if (code != 0) return code;
  try {
    if (!Depfile.empty()) formtext::WriteDepfile(Depfile, Stamp, inputs);
    std::ofstream(Stamp, std::ios::trunc) << "read\n";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formcheck: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> forms;
  std::string depfile;
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--depfile" && i + 1 < argc)
      depfile = argv[++i];
    else
      forms.push_back(argv[i]);
  }
  if (argc < 4 || forms.empty()) {
    std::fprintf(stderr, "usage: formcheck <stamp> <source root> <form> [<ancestor form>...] [--depfile <file>]\n");
    return 2;
  }
  // As the program starts before it reads its first description, on a screen in memory.
  try {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1280, 1024));
    InitializeForms();
    StartLibraryUnits();
    Application->Initialize();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formcheck: the libraries do not start: %s\n", e.what());
    return 1;
  }
  const int code = Check(argv[1], argv[2], forms, depfile);
  FinalizeForms();
  EndLibraryUnits();
  platform::ResetDisplay();
  return code;
}
