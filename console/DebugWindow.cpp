#include "console/DebugWindow.h"

#include "console/CommSettings.h"
#include "console/Console.h"
#include "console/HexEntry.h"
#include "platform/classes/Dialogs.h"

#include "console/DebugWindow.form.inc"

namespace {

// What one send can carry. A longer entry is refused whole: cutting it would send a command the
// operator did not type.
constexpr std::size_t kMaxDebugBytes = 51;

}  // namespace

TForm6::TForm6(TComponent* AOwner) : TForm(AOwner), TForm6Fields(*this) {}

TForm6::~TForm6() {
  if (Form6 == this) Form6 = nullptr;
}

void TForm6::Button1Click(TObject*) {
  const String entry = Edit1->Text();
  Edit2->SetText(entry);
  const String digits = HexDigitsOf(entry);
  Edit3->SetText(digits);
  if (digits.size() > 2 * kMaxDebugBytes) {
    ShowMessage(ConsoleOf(ckGrid)->ConsoleLanguage() == 1 ? "At most 51 bytes can be sent at once!"
                                                          : "一次最多只能发送51个字节！");
    return;
  }
  const std::vector<std::uint8_t> bytes = BytesOfHexDigits(digits);
  // Sent as typed, in one block: the bytes need not be a screen frame, so no pause and no log.
  SendBlockOnScreenLink(ConsoleLinks(), Form2->Current(), bytes.data(),
                        static_cast<std::uint16_t>(bytes.size()));
}

void TForm6::Button2Click(TObject*) { Close(); }
