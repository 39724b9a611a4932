#pragma once
// Stored values and the windows that show them.
//
// TStoredValueLoading: loading stored values into a console's controls. A control that takes its
// stored value may run a handler that converts other stored or shown text (the linkage box counts
// the matrix inputs, a ticked timed slot records its hour): one bad text stops the loading of that
// value only. It is reported, and the rest of the console's loading goes on, so the console comes
// up whole.
//
// TStoredWindow: how every settings window meets "cfg.ini". What the operator did not choose must
// stay, on every way out of a window, and several windows' controls are live settings the senders
// read (the links, the matrix routines, the hybrid wall's size), so the rule lives here once:
//  - each showing loads what is stored into the controls and takes what they then show as the
//    starting point;
//  - a confirmation stores only the settings whose controls the operator changed from that point,
//    each through WriteConfigIfChanged, so a value the controls cannot show (cut, padded, outside a
//    list, unreadable) keeps its stored text until the operator changes it;
//  - every other way out (Cancel, Close, the close box, Escape, a hide by the program) loads again
//    with the same load, so what was typed and left reaches neither a device nor a later
//    confirmation.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "console/Config.h"
#include "platform/classes/SysUtils.h"

class TCustomForm;

class TStoredValueLoading {
 public:
  // Runs `Load`; a failure is shown as the message loop shows one (the application's exception
  // handler), except that a message already shown during this loading is not shown again.
  void Load(const std::function<void()>& Load);

 private:
  String FReported;
  bool FReportedAny = false;
};

class TStoredWindow {
  class TWatched {
   public:
    virtual ~TWatched() = default;
    virtual void TakeShown() = 0;
    virtual bool Changed() const = 0;
  };

 public:
  // One setting as the window's controls hold it now, against what they held when the window
  // showed it or last stored it.
  template <class T>
  class TSetting final : public TWatched {
   public:
    explicit TSetting(std::function<T()> Now) : FNow(std::move(Now)) {}
    void TakeShown() override { FShown = FNow(); }
    bool Changed() const override { return !(FNow() == FShown); }
    const T& Shown() const { return FShown; }
    // What the controls hold now.
    T Now() const { return FNow(); }
    // Stores through WriteConfigIfChanged(Ini, Key, Value...) when the operator changed this
    // setting; a setting left as shown writes nothing, whatever its controls make of the key.
    template <class... TArgs>
    void Store(TCustomIniFile& Ini, const TArgs&... Args) const {
      if (Changed()) WriteConfigIfChanged(Ini, Args...);
    }

   private:
    std::function<T()> FNow;
    T FShown{};
  };

  // `Load` puts what "cfg.ini" holds into the window's controls; it runs at each showing and at each
  // way out that stored nothing since the window last showed or stored. The form's hide event is
  // this object's from now on (the windows that use it bind none).
  TStoredWindow(TCustomForm& Form, std::function<void(TCustomIniFile&)> Load);
  TStoredWindow(const TStoredWindow&) = delete;
  TStoredWindow& operator=(const TStoredWindow&) = delete;

  // A setting the window stores, read from its controls when asked. Declared once, at creation.
  template <class T>
  TSetting<T>& Setting(std::function<T()> Now) {
    auto setting = std::make_unique<TSetting<T>>(std::move(Now));
    TSetting<T>& added = *setting;
    FSettings.push_back(std::move(setting));
    return added;
  }

  // From the window's show handler: loads what is stored and starts from what the controls show.
  void Show();
  // The operator changed something no setting reads from the controls (a picture imported).
  void Touch() { FTouched = true; }
  // Whether the operator changed anything since the showing or the last store.
  bool Changed() const;
  // A confirmation: `Store` writes through StoreConfig (the refusal told in `Language`, 1 English).
  // True when it landed; what the controls hold is then what is stored, and closing keeps it.
  bool Store(int Language, const std::function<void()>& Store);
  // Loads what is stored again, as a way out does.
  void Discard();

 private:
  void Hidden();
  void TakeShown();

  TCustomForm& FForm;
  std::function<void(TCustomIniFile&)> FLoad;
  std::vector<std::unique_ptr<TWatched>> FSettings;
  bool FTouched = false;
};
