#pragma once
// A window as the program's are written: its generated fields as a base, its handlers members.
// Its form writes a keyword and an event in other cases than the library does, and brings a
// button in through a part, as the class library's reader takes them.
#include <tuple>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/Timer.h"
#include "tests/tools/formbin/Sample.form.h"

class TSampleWindow : public TForm, public TSampleWindowFields {
  VW_CLASS(TSampleWindow, TForm)
 public:
  // A form without a stored description: the tests read its text into it.
  explicit TSampleWindow(TComponent* AOwner) : TForm(AOwner, 0), TSampleWindowFields(*this) {}

  void WindowResize(TObject* Sender) { Resized.push_back(Sender); }
  void ButtonClick(TObject* Sender) { Clicked.push_back(Sender); }
  void Button1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) { Pressed.push_back(X * 1000 + Y); }

  using TSampleWindowFields::ApplyEnglishCaptions;

  std::vector<TObject*> Resized, Clicked;
  std::vector<int> Pressed, Numbered;

 private:
  void NumberedClick(const int& Number, TObject*) { Numbered.push_back(Number); }

 public:
  static constexpr auto kHandlerTables =
      std::tuple{formbinding::HandlerTable<int>(&TSampleWindow::NumberedClick, {{"Button3Click", 3}})};
};
