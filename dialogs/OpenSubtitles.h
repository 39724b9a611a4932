#pragma once
// The open-subtitles dialog: a row for each subtitle window that was visible when it was shown, with
// the window's text and buttons that hide and show that window again. A hidden window is free for
// the next subtitle.
// Created once at start and kept until the program ends, like every window.
#include "dialogs/OpenSubtitles.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "ui/choice/Button.h"

// Row n: lbl1-3 its label, lbl4-6 its window's text (Tag holds the window's number); Bitbtn,
// Bitbtn162 and Bitbtn164 hide windows 1 to 3, Bitbtn161, Bitbtn163 and Bitbtn165 show them again,
// Bitbtn166 closes.
class TForm31 : public TForm, public TForm31Fields {
  VW_CLASS(TForm31, TForm)
 public:
  explicit TForm31(TComponent* AOwner);
  ~TForm31() override;

  static constexpr int kRows = 3;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void BitbtnClick(TObject* Sender);
  void Bitbtn162Click(TObject* Sender);
  void Bitbtn164Click(TObject* Sender);
  void Bitbtn161Click(TObject* Sender);
  void Bitbtn163Click(TObject* Sender);
  void Bitbtn165Click(TObject* Sender);
  void Bitbtn166Click(TObject* Sender);

 private:
  struct Row {
    TLabel* Name;
    TLabel* Text;
    TcxButton* Hide;
    TcxButton* Show;
  };
  Row RowOf(int Number) const;
  void HideRow(int Number);
  void ShowRow(int Number);
};

extern TForm31* Form31;
