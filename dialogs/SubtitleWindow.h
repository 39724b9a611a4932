#pragma once
// What the three scrolling subtitle windows share: a borderless pop-up that floats above the
// desktop's windows, filled by one marquee pane, dragged by its top band or by the text itself and
// sized by its edges. SubtitleWindow.form describes it, with the two template panes whose scroll
// types ConfigureSubtitle copies; each window's own description adds its caption and stored position.
// Created once at start and kept until the program ends, like every window.
#include "dialogs/SubtitleWindow.form.h"
#include "platform/classes/Forms.h"
#include "ui/panels/StatusPane.h"

// Its fields are the components the three windows' forms share (TSubtitleWindowFields): rzmrqstsText
// the subtitle, covering the whole client area, and the two templates, rzmrqstsText1 still text and
// rzmrqstsText2 scrolling right to left.
class TSubtitleWindow : public TForm, public TSubtitleWindowFields {
  VW_CLASS(TSubtitleWindow, TForm)
 public:
  explicit TSubtitleWindow(TComponent* AOwner);

  // The settings the subtitle dialog chose. Interval is the scroll delay in ms; below 1 the text
  // stands still. KeepColor leaves the pane's fill as it is.
  void ConfigureSubtitle(const String& Text, const String& FontName, const String& FontColorName, TColor BackColor,
                         int FontSize, int Interval, bool KeepColor);

  // Whether the window is on the screen. The open-subtitles dialog hides and shows it through the
  // window system, behind the form's Visible, and a window it hid is free for the next subtitle.
  bool OnScreen();

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void rzmrqstsTextMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void rzmrqstsTextMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

 private:
  void StartDrag();
  void WMNCHitTest(TMessage& Message);
};
