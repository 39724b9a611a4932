#include "console/LoginWindow.h"

#include "console/Console.h"
#include "console/PasswordWindow.h"
#include "console/RunState.h"
#include "platform/classes/Dialogs.h"
#include "platform/win/Keys.h"
#include "ui/choice/Button.h"
#include "ui/pages/PageControl.h"
#include "ui/pages/StatusBar.h"

#include "console/LoginWindow.form.inc"

namespace {

// The service codes: beyond the administrator, engineering turns the frame log and the test pages
// on, and the factory level reaches the playback and virtual-remote buttons as well.
constexpr const char* kEngineeringCode = "40619";
constexpr const char* kFactoryCode = "270318";

bool HybridInEnglish() { return ConsoleOf(ckHybrid)->ConsoleLanguage() == 1; }

// The user level as every console's status bar shows it.
void ShowUserLevel(const char* English, const char* Chinese) {
  const String text = HybridInEnglish() ? English : Chinese;
  for (TConsoleKind kind : kConsoleKinds) ConsoleOf(kind)->StatusBar1->Panels()->PanelAt(1)->SetText(text);
}

// The service pages and the frame logs of the three consoles, in their order.
void HideServiceControls() {
  for (TConsoleKind kind : kConsoleKinds) {
    ConsoleOf(kind)->PageControl1->SetVisible(false);
    ConsoleOf(kind)->SetLogVisible(false);
  }
}

}  // namespace

TForm7::TForm7(TComponent* AOwner) : TForm(AOwner), TForm7Fields(*this) {}

TForm7::~TForm7() {
  if (Form7 == this) Form7 = nullptr;
}

void TForm7::FormShow(TObject*) {
  if (RunState->AdminLoggedIn) {
    Button4->SetFocus();
    Label1->SetEnabled(false);
  } else {
    MaskEdit1->SetFocus();
    Label1->SetEnabled(true);
  }
  if (!HybridInEnglish()) return;
  ApplyEnglishCaptions(*this);
  // The English caption is longer than the button the form gives it.
  Button3->SetLeft(142);
  Button3->SetWidth(131);
}

void TForm7::MaskEdit1KeyDown(TObject*, win::WORD& Key, TShiftState) {
  if (Key == win::VK_RETURN) Button1->SetFocus();
}

void TForm7::Button1Click(TObject*) {
  const String entry = MaskEdit1->Text();
  const bool engineering = entry == kEngineeringCode;
  const bool factory = entry == kFactoryCode;
  if (entry != ConsoleOf(ckHybrid)->StoredPassword() && entry != ConsoleOf(ckGrid)->StoredPassword() && !engineering &&
      !factory) {
    ShowMessage(HybridInEnglish() ? "Password is wrong，please check and input again!" : "密码错误，请确认后重新输入!");
    return;
  }
  RunState->AdminLoggedIn = 1;
  if (engineering) RunState->EngineerLoggedIn = 1;
  if (factory) RunState->FactoryLoggedIn = 1;
  MaskEdit1->SetText("");
  ShowUserLevel("User ： Administrator", "操作权限 ： 管理员");
  MaskEdit1->SetEnabled(false);
  Button1->SetEnabled(false);
  Button4->SetEnabled(true);
  Button3->SetEnabled(true);
  if (RunState->EngineerLoggedIn || RunState->FactoryLoggedIn) {
    RunState->DebugMode = 1;
    for (TConsoleKind kind : kConsoleKinds) ConsoleOf(kind)->SetLogVisible(true);
  }
  ConsoleOf(ckHybrid)->UpdateControlStates();
  ShowMessage(HybridInEnglish() ? "OK, Please logout in time after operation" : "管理员登录成功，请操作完成后及时退出");
  Close();
}

void TForm7::Button4Click(TObject*) {
  RunState->AdminLoggedIn = 0;
  ShowUserLevel("User ： Operator", "操作权限 ： 操作员");
  Button4->SetEnabled(false);
  Button3->SetEnabled(false);
  Button1->SetEnabled(true);
  MaskEdit1->SetEnabled(true);
  Button2->SetFocus();
  Label1->SetEnabled(true);
  // The refresh sees the service mode still on: the service levels are undone after it.
  ConsoleOf(ckHybrid)->UpdateControlStates();
  if (RunState->EngineerLoggedIn) {
    RunState->DebugMode = 0;
    HideServiceControls();
    RunState->EngineerLoggedIn = 0;
  }
  if (RunState->FactoryLoggedIn) {
    RunState->DebugMode = 0;
    HideServiceControls();
    for (TConsoleKind kind : kConsoleKinds) {
      ConsoleOf(kind)->VirtualRemoteButton()->SetEnabled(false);
      ConsoleOf(kind)->btnPlayMode->SetEnabled(false);
    }
    RunState->FactoryLoggedIn = 0;
  }
}

void TForm7::Button3Click(TObject*) { Form8->Show(); }

void TForm7::Button2Click(TObject*) { Close(); }
