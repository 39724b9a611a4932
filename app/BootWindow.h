#pragma once
// The boot window: the application's main window. It shows the optional logo with a fade-in and
// fade-out and then opens the configured console or one of the choosers. It holds the program-wide
// run-time state every console and dialog reads; closing it ends the program.
#include <cstdint>

#include "app/BootWindow.form.h"
#include "console/RunState.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Timer.h"

class TForm18 : public TForm, public TRunState, public TForm18Fields {
  VW_CLASS(TForm18, TForm)
 public:
  explicit TForm18(TComponent* AOwner);
  ~TForm18() override;

  // A console in front hides the start-up chooser; a console closing closes this window.
  void ConsoleShown() override;
  void ConsoleClosed() override;

  void FormCreate(TObject* Sender);
  void tmr1Timer(TObject* Sender);
};

extern TForm18* Form18;

// State kept beside the boot window.
extern int ChooseMode;                   // cfg.ini [config] softwareChooseMode
extern std::uint8_t AnimationRunning;    // 1 while the logo is shown and faded
extern int FadeTick;                     // ticks done
extern int FadeTotalTicks;               // the tick on which the animation ends

// Opens the configured console or chooser and hides the boot window, which stays the main form.
void MakeConsoleChoice();

// The length of the animation for a hold time of `Still`: a negative hold counts as none, and a
// hold too long to count in ticks is held as long as ticks can count.
int FadeTicksFor(int Still);

// The longest hold time taken from "cfg.ini": ten minutes of ticks, as the longest pause.
inline constexpr int kLongestStill = 1000;
// `Still` when it may be held; else 0, with the refusal kept for the boot window's first tick, in
// English or Chinese.
int CheckedStill(int Still, bool English);
