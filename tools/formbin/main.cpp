// The form compiler: turns a form description's text into the stored binary form that the class
// library's reader takes, once at build time, so that creating a window reads binary and parses no
// text. The conversion is the class library's own, the one a start would otherwise run.
//
//   formbin <description.form> <output> [<depfile>]
//   formbin fields|common ...   the generated fields of a window (tools/formbin/Fields.h)
//
// The parts a description includes are written in place first; the depfile, when named, lists
// them, so that a changed part makes the description again. A description that does not parse
// fails the build, naming the file and the line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "tools/formbin/Fields.h"

int main(int argc, char** argv) {
  if (argc >= 2 && (std::string(argv[1]) == "fields" || std::string(argv[1]) == "common")) {
    const std::vector<std::string> args(argv + 2, argv + argc);
    return std::string(argv[1]) == "fields" ? formtext::GenerateFields(args) : formtext::GenerateCommonFields(args);
  }
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: formbin <description.form> <output> [<depfile>]\n";
    return 2;
  }
  TMemoryStream binary;
  std::vector<String> parts;
  try {
    TStringStream input(ReadFormText(argv[1], &parts));
    ObjectTextToBinary(&input, &binary);
  } catch (const Exception& e) {
    std::cerr << argv[1] << ": " << e.Message() << "\n";
    return 1;
  }
  if (argc == 4) {
    std::ofstream dep(argv[3], std::ios::trunc);
    dep << argv[2] << ":";
    for (const String& part : parts) dep << " " << part;
    dep << "\n";
    if (!dep.flush()) {
      std::cerr << "formbin: cannot write " << argv[3] << "\n";
      return 1;
    }
  }
  // Written beside and renamed, so that a failed write leaves no half stream for the next build.
  const std::string part = std::string(argv[2]) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(binary.Memory()), static_cast<std::streamsize>(binary.Size()));
    if (!out.flush()) {
      std::cerr << "formbin: cannot write " << part << "\n";
      return 1;
    }
  }
  if (std::rename(part.c_str(), argv[2]) != 0) {
    std::cerr << "formbin: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
