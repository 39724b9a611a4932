#pragma once
// The generated fields of a window: from its description (and its ancestors'), the header that
// declares one typed field per named component ("<Window>.form.h"), and beside it what only the
// window's own source includes ("<Window>.form.inc"): what binds them at load, registers every
// handler the description names, applies its captions and checks the window's class against the
// description while compiling. See docs/program.md.
#include <string>
#include <vector>

namespace formtext {

// formbin fields <header> <source root> <form> [<ancestor form>...] [--captions <file>] [--base <form>...]
//                [--classes <folder>...] [--include-root <folder>] [--depfile <file>]
//   --base: the forms whose shared components a base class's fields hold (vw_common_fields); the
//   window's own fields leave them out.
//   --classes: the folders whose headers define the classes a form may name, searched for the
//   header to name where a class is only declared; --include-root: where includes are rooted (the
//   source root when not given).
//   --depfile: a dependency file naming every description read, the parts they include, the
//   caption files and the headers found defining its classes (and, where the form binds the window's
//   show or hide, the headers defining the window's class and its bases: StoredEvents.h).
//   The ".form.inc" is written beside <header> (its name with ".h" made ".inc").
// formbin common <header> <source root> <struct> <form>... [--captions <file>...] [--classes <folder>...]
//                [--include-root <folder>] [--depfile <file>]
// Returns the exit code; messages name the file and line at fault.
int GenerateFields(const std::vector<std::string>& Args);
int GenerateCommonFields(const std::vector<std::string>& Args);

}  // namespace formtext
