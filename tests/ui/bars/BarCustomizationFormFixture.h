#pragma once
// The "Customize" dialog's tests: a form designer that keeps the selection it is given, a stand-in
// for the message box that records what it is asked and gives a set answer, and toolbars on a form
// with the dialog turned on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/MessageBox.h"
#include "tests/ui/bars/BarEditorFormsFixture.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarCustomizationForm.h"

namespace bartest {

// Keeps the selection it is given; components in Kept may not be deleted. With NotifyDialog the
// open dialog hears of each change, as from the design environment; with NumberNames a unique name
// is its base and a running number, else the base itself.
class TSelectingDesigner : public IdxBarDesigner {
 public:
  bool CanDeleteComponent(TComponent* AComponent) override {
    return std::find(Kept.begin(), Kept.end(), AComponent) == Kept.end();
  }
  void GetSelection(TList* AList) override {
    for (TPersistent* object : Selection) AList->Add(object);
  }
  int GetSelectionStatus(TPersistent* AComponent) override {
    return std::find(Selection.begin(), Selection.end(), AComponent) != Selection.end() ? 1 : 0;
  }
  void SelectComponent(TPersistent* AComponent, int) override {
    Selection = {AComponent};
    Changed();
  }
  void SetSelection(TList* AList) override {
    Selection.clear();
    for (int i = 0; i < AList->Count(); ++i) Selection.push_back(static_cast<TPersistent*>(AList->Items(i)));
    Changed();
  }
  void DesignerAction(TComponent*) override {}
  String UniqueName(const String& ABaseName) override {
    return NumberNames ? ABaseName + std::to_string(++FNames) : ABaseName;
  }

  std::vector<TPersistent*> Selection;
  std::vector<TComponent*> Kept;
  bool NotifyDialog = false, NumberNames = false;

 private:
  void Changed() const {
    if (NotifyDialog && CurrentCustomizationForm) CurrentCustomizationForm->SelectionChanged();
  }
  int FNames = 0;
};

// The message box: each text asked is recorded with the last flags, and Answer given.
struct Asked {
  static inline std::vector<String> Texts;
  static inline int Flags = 0, Answer = win::IDCANCEL;
  static int Show(win::HWND, const String& AText, const String&, int AFlags) {
    Texts.push_back(AText);
    Flags = AFlags;
    return Answer;
  }
  // Puts the stand-in in place with nothing asked yet; returns the box it replaces.
  static TApplication::TMessageBoxFunc Install(int AAnswer) {
    Texts.clear();
    Flags = 0;
    Answer = AAnswer;
    return TApplication::SetMessageBoxFunc(&Show);
  }
  // The last text asked, or empty.
  static String Last() { return Texts.empty() ? String() : Texts.back(); }
};

// The texts of a list's entries, in order.
inline std::vector<String> Entries(TCustomListBox* AList) {
  std::vector<String> result;
  for (int i = 0; i < AList->Items()->Count(); ++i) result.push_back(AList->Items()->Strings(i));
  return result;
}

// Toolbars on a shown form, the dialog as the manager's customizing form, and the message box
// answered with Cancel; the dialog is closed and the designer let go when the test ends.
class BarCustomizationFormFixture : public BarToolbarFixture, protected ModalSteps {
 protected:
  void SetUp() override {
    BarToolbarFixture::SetUp();
    CustomizationFormClass = TdxBarCustomizationForm::StaticClass();
    FPreviousBox = Asked::Install(win::IDCANCEL);
  }
  void TearDown() override {
    Application->OnIdle = nullptr;
    if (M) {
      M->SetCustomizing(false);
      M->SetDesigner(nullptr);
    }
    TApplication::SetMessageBoxFunc(FPreviousBox);
    BarToolbarFixture::TearDown();
  }
  TdxBarCustomizationForm* Open() {
    M->SetCustomizing(true);
    Pump();
    return dynamic_cast<TdxBarCustomizationForm*>(CurrentCustomizationForm);
  }
  static platform::HeadlessControl& Screen() { return *platform::Headless(); }

  TSelectingDesigner Designer;

 private:
  TApplication::TMessageBoxFunc FPreviousBox = nullptr;
};

}  // namespace bartest
