#pragma once
// The generated fields of a window: from its description (and its ancestors'), the header that
// declares one typed field per named component, binds them at load, registers every handler the
// description names and applies its English captions. See docs/program.md.
#include <string>
#include <vector>

namespace formtext {

// formbin fields <header> <source root> <form> [<ancestor form>...] [--captions <file>] [--base <form>...]
//                [--depfile <file>]
//   --base: the forms whose shared components a base class's fields hold (vw_common_fields); the
//   window's own fields leave them out.
//   --depfile: a dependency file naming every description read, the parts they include and the
//   caption files.
// formbin common <header> <source root> <struct> <form>... [--captions <file>...] [--depfile <file>]
// Returns the exit code; messages name the file and line at fault.
int GenerateFields(const std::vector<std::string>& Args);
int GenerateCommonFields(const std::vector<std::string>& Args);

}  // namespace formtext
