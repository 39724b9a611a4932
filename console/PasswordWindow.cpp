#include "console/PasswordWindow.h"

#include "console/Config.h"
#include "console/Console.h"
#include "platform/classes/Dialogs.h"
#include "platform/win/Keys.h"

#include "console/PasswordWindow.form.inc"

namespace {

bool SplicingInEnglish() { return ConsoleOf(ckSplicing)->ConsoleLanguage() == 1; }

}  // namespace

TForm8::TForm8(TComponent* AOwner) : TForm(AOwner), TForm8Fields(*this) {}

TForm8::~TForm8() {
  if (Form8 == this) Form8 = nullptr;
}

void TForm8::FormShow(TObject*) {
  Edit1->SetText("");
  Edit2->SetText("");
  Edit3->SetText("");
  Edit1->SetFocus();
  if (SplicingInEnglish()) ApplyEnglishCaptions(*this);
}

void TForm8::Edit1KeyDown(TObject*, win::WORD& Key, TShiftState) {
  if (Key == win::VK_RETURN) Edit2->SetFocus();
}

void TForm8::Edit2KeyDown(TObject*, win::WORD& Key, TShiftState) {
  if (Key == win::VK_RETURN) Edit3->SetFocus();
}

void TForm8::Edit3KeyDown(TObject*, win::WORD& Key, TShiftState) {
  if (Key == win::VK_RETURN) Button1->SetFocus();
}

void TForm8::Button1Click(TObject*) {
  // Only the password itself proves the operator: a service code is no old password.
  const String old = Edit1->Text();
  if (old != ConsoleOf(ckSplicing)->StoredPassword() && old != ConsoleOf(ckGrid)->StoredPassword()) {
    ShowMessage(SplicingInEnglish() ? "old password is not correct，please check and input again!"
                          : "旧密码输入不正确，请确认后重新输入");
    Edit1->SetFocus();
    return;
  }
  if (Edit2->Text() != Edit3->Text()) {
    ShowMessage(SplicingInEnglish() ? "new password can not be confirmed，please check and input again!"
                          : "两次输入密码不符，请确认后重新输入");
    Edit2->SetFocus();
    return;
  }
  const String password = Edit3->Text();
  // A password the file refuses would be gone at the next start: the old one stays.
  if (!StoreConfig(SplicingInEnglish() ? 1 : 0,
                   [&] { WriteConfigIfChanged(*OpenConfigFile(), cfg::config::Password, password); }))
    return;
  ShowMessage(SplicingInEnglish() ? "Password be changed successfully, please remember it!" : "密码更改成功，请牢记密码");
  ConsoleOf(ckGrid)->StoredPassword() = password;
  ConsoleOf(ckSplicing)->StoredPassword() = password;
  ConsoleOf(ckHybrid)->StoredPassword() = password;
  Close();
}

void TForm8::Button2Click(TObject*) { Close(); }
