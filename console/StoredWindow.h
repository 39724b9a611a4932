#pragma once
// How every settings window meets "cfg.ini". What the operator did not choose must stay, on every
// way out of a window, and several windows' controls are live settings the senders read (the links,
// the matrix routines, the hybrid wall's size), so the rule lives here once:
//  - each showing loads what is stored into the controls; what each setting's controls then show is
//    its baseline;
//  - a confirmation (Store) first reads every setting whose controls the operator changed from its
//    baseline, converted to what its key holds, so that a conversion that fails stops it before
//    anything is written; it then writes them in the order the window declared them, in one
//    rewrite of the file, each through WriteConfigIfChanged where its key can be compared, and ends
//    by loading what is stored: what the window then applies (a wall's layout, the wiring, the
//    timers, the port names) comes from the file, as a start on the same file would apply it;
//  - a setting left at its baseline writes nothing, whatever its controls make of the key, so a
//    value they cannot show (cut, padded, outside a list, unreadable) keeps its stored text;
//  - every other way out (Cancel, Close, the close box, Escape, a hide by the program) loads what is
//    stored again and then puts back what the edits reached beyond the controls, so that nothing
//    typed and left reaches a device or a later confirmation;
//  - after every confirmation and every way out, of every window, one hook lets the console in front
//    derive again from what is stored whatever it took from the windows' controls while they stood
//    open (a model label, a list's count, where the link is open): no window's handler has to know
//    what a console made of its controls, so an OK and a Cancel cannot leave the console apart.
//
// A window on it declares its settings at creation, each bound to its key, and binds none of its
// form's hide event (which is this object's); its show handler calls Show and its OK calls Store.
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/Config.h"
#include "console/RunState.h"

class TCustomForm;

class TStoredWindow {
 public:
  // One setting of the window: what its controls hold of it now, and how a confirmation writes it.
  class TSetting {
   public:
    virtual ~TSetting() = default;
    // Whether the operator changed it from its baseline.
    virtual bool Changed() const = 0;

   private:
    friend class TStoredWindow;
    using TWrite = std::function<void(TCustomIniFile&)>;
    // What the controls hold now becomes the baseline.
    virtual void TakeBaseline() = 0;
    // Reads the controls and converts what they hold (a conversion that fails raises here); the
    // write this returns only writes.
    virtual TWrite Prepare() const = 0;
  };

  // `Load` puts what "cfg.ini" holds into the window's controls; it runs at each showing, at the end
  // of each confirmation, and at each way out that finds a setting changed.
  TStoredWindow(TCustomForm& Form, std::function<void(TCustomIniFile&)> Load);
  ~TStoredWindow();
  TStoredWindow(const TStoredWindow&) = delete;
  TStoredWindow& operator=(const TStoredWindow&) = delete;

  // A setting stored under `Key` as its controls give it: `Now` returns the key's own written type.
  template <class TKey, class TNow>
  TSetting& Setting(const TKey& Key, TNow Now) {
    using T = std::decay_t<std::invoke_result_t<TNow&>>;
    return Add<T>(std::move(Now), [Key](const T& Value) -> TSetting::TWrite {
      return [Key, Value](TCustomIniFile& Ini) { WriteConfigIfChanged(Ini, Key, Value); };
    });
  }
  // A setting whose controls show it in another form: `Convert(Now())` is what `Key` holds, and may
  // raise (a port name that is no port number).
  template <class TKey, class TNow, class TConvert>
  TSetting& Setting(const TKey& Key, TNow Now, TConvert Convert) {
    using T = std::decay_t<std::invoke_result_t<TNow&>>;
    return Add<T>(std::move(Now), [Key, Convert = std::move(Convert)](const T& Value) -> TSetting::TWrite {
      return [Key, stored = Convert(Value)](TCustomIniFile& Ini) { WriteConfigIfChanged(Ini, Key, stored); };
    });
  }
  // A setting that declares its own write, `Write(Ini, Now())`: a key written in another form than it
  // is read, a key the window's showing chooses, a key whose default its reader gives, or several
  // keys from one set of controls. The write only writes: whatever may fail is converted by `Now`.
  template <class TNow, class TWriteValue>
  TSetting& SettingWrittenBy(TNow Now, TWriteValue Write) {
    using T = std::decay_t<std::invoke_result_t<TNow&>>;
    return Add<T>(std::move(Now), [Write = std::move(Write)](const T& Value) -> TSetting::TWrite {
      return [Write, Value](TCustomIniFile& Ini) { Write(Ini, Value); };
    });
  }

  // What a way out puts back once the controls show what is stored again: what the edits reached
  // beyond them. It runs at every way out, changed or not (a setting changed and changed back may
  // have reached a device meanwhile).
  void OnLeft(std::function<void()> PutBack) { FPutBack = std::move(PutBack); }

  // What runs once any window on this mechanism has stored or been left, the window's own loading
  // and put-back done: the console's apply of what is stored, given the console the window belongs
  // to (ckNone for a window every console opens: the console in front then). One for the program.
  static void OnSettled(std::function<void(TConsoleKind)> Settle);
  // The console whose own window this is (a console's splicing settings).
  void BelongsTo(TConsoleKind Console) { FConsole = Console; }

  // From the window's show handler: loads what is stored and takes it as every baseline.
  void Show();
  // The operator changed something no setting reads from the controls (a picture imported).
  void Touch() { FTouched = true; }
  // Whether the operator changed anything since the showing or the last confirmation.
  bool Changed() const;
  // A confirmation of every setting, refused in `Language` (1 English) when "cfg.ini" cannot be
  // written. True when it landed; the controls then show what is stored.
  bool Store(int Language);
  // A confirmation of `Settings` alone, with the window staying open (the automatic addressing
  // stores the wall's size): they take what they stored as their baseline; the other settings keep
  // what the operator changed and nothing is loaded.
  bool Store(int Language, std::initializer_list<TSetting*> Settings);

  // The forms of every window on this mechanism, for the test that holds a row for each.
  static std::vector<TCustomForm*> Forms();

 private:
  template <class T>
  class TValue final : public TSetting {
   public:
    TValue(std::function<T()> Now, std::function<TWrite(const T&)> Prepare)
        : FNow(std::move(Now)), FPrepare(std::move(Prepare)) {}
    bool Changed() const override { return !(FNow() == FBaseline); }

   private:
    void TakeBaseline() override { FBaseline = FNow(); }
    TWrite Prepare() const override { return FPrepare(FNow()); }

    std::function<T()> FNow;
    std::function<TWrite(const T&)> FPrepare;
    T FBaseline{};
  };

  template <class T, class TNow>
  TSetting& Add(TNow Now, std::function<TSetting::TWrite(const T&)> Prepare) {
    auto setting = std::make_unique<TValue<T>>(std::function<T()>(std::move(Now)), std::move(Prepare));
    TSetting& added = *setting;
    FSettings.push_back(std::move(setting));
    return added;
  }

  // Writes the changed ones among `Settings`, all or none.
  bool Write(int Language, const std::vector<TSetting*>& Settings);
  void LoadStored();
  void Left();
  void Settled() const;

  TCustomForm& FForm;
  std::function<void(TCustomIniFile&)> FLoad;
  std::function<void()> FPutBack;
  std::vector<std::unique_ptr<TSetting>> FSettings;
  bool FTouched = false;
  TConsoleKind FConsole = ckNone;
};
