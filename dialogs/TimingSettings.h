#pragma once
// The timed power settings: the wall's power-on and power-off times, once or every day, and
// whether the schedule is on. OK stores them in cfg.ini [timesetting] and hands what is then stored
// to every console's power timer (a once-only schedule that ran while the window stood open stays
// off).
// Created once at start and kept until the program ends, like every window.
#include <array>

#include "platform/classes/ExtCtrls.h"
#include "console/StoredWindow.h"
#include "dialogs/TimingSettings.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/editors/ComboBox.h"

// cbbExecMode: item 0 once, item 1 every day; cbFlag: the schedule is on.
class TfrmTimingSetting : public TForm, public TfrmTimingSettingFields {
  VW_CLASS(TfrmTimingSetting, TForm)
 public:
  explicit TfrmTimingSetting(TComponent* AOwner);
  ~TfrmTimingSetting() override;

  void cbbExecModePropertiesChange(TObject* Sender);
  void btnOKClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);

  // The consoles' English captions: the dialog's texts, its title by the console that asks.
  void ApplyEnglishCaptions(const String& Title);
  // The repeat list in English: "No Repeat" and "Each Day", at the Chinese items' indexes.
  void UseEnglishModeList();

 private:
  // The on hour, off hour, on minute and off minute edits, in the order OK writes them.
  std::array<TLabeledEdit*, 4> TimeEdits() const;
  TStoredWindow FStored;
};

extern TfrmTimingSetting* frmTimingSetting;
