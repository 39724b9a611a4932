// The form compiler: turns a form description's text into the stored binary form that the class
// library's reader takes, once at build time, so that creating a window reads binary and parses no
// text. The conversion is the class library's own, the one a start would otherwise run.
//
//   formbin <description.form> <output> [<depfile>]
//   formbin fields|common ...   the generated fields of a window (tools/formbin/Fields.h)
//
// The parts a description includes are written in place first; the depfile, when named, lists the
// description and them, so that a changed part makes the description again. The stream is written
// only when its bytes change, so that an unchanged description embeds nothing again. A description that does not parse
// fails the build, naming the file and the line.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "tools/formbin/Fields.h"
#include "tools/formbin/FormText.h"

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
  try {
    if (argc == 4) {
      std::vector<std::string> inputs{argv[1]};
      inputs.insert(inputs.end(), parts.begin(), parts.end());
      formtext::WriteDepfile(argv[3], argv[2], inputs);
    }
    formtext::WriteIfChanged(argv[2], std::string(static_cast<const char*>(binary.Memory()),
                                                  static_cast<std::size_t>(binary.Size())));
  } catch (const std::exception& e) {
    std::cerr << "formbin: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
