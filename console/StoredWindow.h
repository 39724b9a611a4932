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
// A setting is declared once, at the window's creation: its key, how its controls show what the key
// holds and how they give it back. Loading and storing are both derived from that one declaration,
// so the two cannot drift apart (a key loaded and never stored, or stored under another spelling),
// and a binding whose types do not meet the key's is refused while compiling. The window binds
// neither its form's show event nor its hide event: both are this object's, so a window cannot open
// without loading nor be left without putting back (one that takes either over in code has its next
// store refused, naming the mend). What it does of its own at a showing (English
// captions, which scene or input it edits) it gives to OnShowing or OnShown; its OK calls Store.
#include <concepts>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/Config.h"
#include "console/RunState.h"

class TCustomForm;

namespace storedwindow {

// What a declaration may bind: a key of console/Config.h, with whether its reader gives its default
// and whether it is read in the form it is written in.
template <class TKey>
struct TKeyKind {
  static constexpr bool IsKey = false;
  static constexpr bool ReaderDefault = false;
  static constexpr bool OneForm = false;
};
template <TConfigForm R, TConfigForm W, bool ByReader>
struct TBoundKey {
  static constexpr bool IsKey = true;
  static constexpr bool ReaderDefault = ByReader;
  static constexpr bool OneForm = R == W;
  static constexpr TConfigForm Form = R;
};
template <TConfigForm R, TConfigForm W>
struct TKeyKind<TConfigKey<R, W>> : TBoundKey<R, W, false> {};
template <TConfigForm R, TConfigForm W>
struct TKeyKind<TConfigKeyReaderDefault<R, W>> : TBoundKey<R, W, true> {};

// What F(A...) returns, or void where it cannot be called, so that a refused binding reports its own
// message rather than a failure deep inside <type_traits>.
template <class F, class... A>
using TResult = typename std::conditional_t<std::is_invocable_v<F, A...>, std::invoke_result<F, A...>,
                                            std::type_identity<void>>::type;

// A key's default at this moment, given by a declaration: a value, or what a function gives now.
template <class TKey, class TDefault>
auto DefaultOf(const TDefault& Default) {
  using TRead = typename TKey::ReadType;
  if constexpr (std::is_invocable_v<const TDefault&>)
    return TRead(Default());
  else
    return TRead(Default);
}

// The controls give what the key holds as it is: no conversion.
struct TAsGiven {};
// A key that carries its own default.
struct TKeyDefault {};

template <class>
inline constexpr bool kNoText = false;
template <class>
inline constexpr bool kIsPair = false;
template <class A, class B>
inline constexpr bool kIsPair<std::pair<A, B>> = true;

// What the controls give of a setting, as text, for a test's message and comparison.
template <class T>
String AsText(const T& Given) {
  if constexpr (std::is_same_v<T, String>)
    return Given;
  else if constexpr (std::is_same_v<T, bool>)
    return Given ? "1" : "0";
  else if constexpr (std::is_integral_v<T>)
    return std::to_string(Given);
  else if constexpr (std::is_enum_v<T>)
    return std::to_string(static_cast<std::underlying_type_t<T>>(Given));
  else if constexpr (kIsPair<T>)
    return AsText(Given.first) + "|" + AsText(Given.second);
  else if constexpr (requires { SettingText(Given); })
    // A type of the window's own tells itself, beside its declaration.
    return SettingText(Given);
  else
    static_assert(kNoText<T>, "what Give() returns is told to tests as text: teach storedwindow::AsText its type");
}

// Values of a key other than `Stored`, to be shown in its place: the neighbours of a number first,
// then small ones (a list or a picker may show a value beyond it as it shows the stored one); the
// other flag; a short number as text, which a text the controls convert takes as well as any.
inline std::vector<int> OthersThan(int Stored) {
  std::vector<int> others;
  if (Stored < std::numeric_limits<int>::max()) others.push_back(Stored + 1);
  if (Stored > std::numeric_limits<int>::min()) others.push_back(Stored - 1);
  for (int v : {0, 1, 2})
    if (v != Stored) others.push_back(v);
  return others;
}
inline std::vector<bool> OthersThan(bool Stored) { return {!Stored}; }
inline std::vector<String> OthersThan(const String& Stored) {
  std::vector<String> others;
  for (const String& v : {String("7"), String("8"), Stored + "7"})
    if (v != Stored) others.push_back(v);
  return others;
}

}  // namespace storedwindow

class TStoredWindow {
 public:
  // One setting of the window: what its controls hold of it now, and how a confirmation writes it.
  class TSetting {
   public:
    virtual ~TSetting() = default;
    // Whether the operator changed it from its baseline.
    virtual bool Changed() const = 0;
    // What its controls give now, as text, for a test's comparison.
    virtual String GivenText() const = 0;

   private:
    friend class TStoredWindow;
    using TWrite = std::function<void(TCustomIniFile&)>;
    // Puts what the file holds into the controls.
    virtual void Load(TCustomIniFile& Ini) = 0;
    // What the controls hold now becomes the baseline.
    virtual void TakeBaseline() = 0;
    // Reads the controls and converts what they hold (a conversion that fails raises here); the
    // write this returns only writes.
    virtual TWrite Prepare() const = 0;
  };

  // Takes the form's show and hide events: declare the settings next, in the order OK writes them.
  explicit TStoredWindow(TCustomForm& Form);
  ~TStoredWindow();
  TStoredWindow(const TStoredWindow&) = delete;
  TStoredWindow& operator=(const TStoredWindow&) = delete;

  // ---- Settings, each bound to its key --------------------------------------------------------
  // The loads run in the order of these declarations, and so do the writes: a key new to the file
  // joins the end of its section, so the order is part of the bytes a confirmation leaves, and a
  // window keeps the order its OK has always written in.

  // A key read and written in one form, as its controls show it: `Show(value)` puts what the key
  // holds into them, `Give()` returns it back in the key's own type.
  // (Each binding also takes where it is declared, which a refusal names.)
  template <class TKey, class TShow, class TGive>
  TSetting& Setting(const TKey& Key, TShow Show, TGive Give,
                    std::source_location Where = std::source_location::current()) {
    static_assert(!storedwindow::TKeyKind<TKey>::ReaderDefault,
                  "the default of this key is its reader's: give it after the key, "
                  "Setting(Key, Default, Show, Give), a value or a function of the moment");
    return Bind(Key, storedwindow::TKeyDefault{}, std::move(Show), std::move(Give), storedwindow::TAsGiven{}, Where);
  }

  // With a key of its own default: `Setting(Key, Show, Give, Convert)`, where the controls show the
  // key in another form than it holds (a port name for a port number): `Convert(Give())` is what
  // the key holds, and may raise, before anything is written. With a key whose reader gives its
  // default (TConfigKeyReaderDefault): `Setting(Key, Default, Show, Give)`, as ReadConfig takes it.
  template <class TKey, class TA, class TB, class TC>
  TSetting& Setting(const TKey& Key, TA A, TB B, TC C, std::source_location Where = std::source_location::current()) {
    if constexpr (storedwindow::TKeyKind<TKey>::ReaderDefault)
      return Bind(Key, std::move(A), std::move(B), std::move(C), storedwindow::TAsGiven{}, Where);
    else
      return Bind(Key, storedwindow::TKeyDefault{}, std::move(A), std::move(B), std::move(C), Where);
  }

  // A key whose reader gives its default, shown in another form than it holds.
  template <class TKey, class TDefault, class TShow, class TGive, class TConvert>
  TSetting& Setting(const TKey& Key, TDefault Default, TShow Show, TGive Give, TConvert Convert,
                    std::source_location Where = std::source_location::current()) {
    static_assert(storedwindow::TKeyKind<TKey>::ReaderDefault,
                  "this key carries its own default: leave the default out, Setting(Key, Show, Give, Convert)");
    return Bind(Key, std::move(Default), std::move(Show), std::move(Give), std::move(Convert), Where);
  }

  // A setting no single key binding describes, its load beside its write: a key written in another
  // form than it is read, a key the showing chooses (the scene, the input, the cell being renamed),
  // several keys from one set of controls, or a value whose reading tells what it cannot read.
  // `Load(Ini)` puts what is stored into the controls, `Give()` returns what they hold, compared
  // with the baseline, and `Write(Ini, given)` only writes: whatever may fail belongs in Give.
  template <class TLoad, class TGive, class TWrite>
  TSetting& SettingStoredBy(TLoad Load, TGive Give, TWrite Write) {
    static_assert(std::is_invocable_v<TLoad&, TCustomIniFile&>,
                  "Load(Ini) puts what the file holds into the controls");
    if constexpr (!std::is_invocable_v<TLoad&, TCustomIniFile&>)
      return Refused();
    else
      return Own(std::function<void(TCustomIniFile&)>(std::move(Load)), std::move(Give), std::move(Write));
  }

  // ---- The window's own steps -----------------------------------------------------------------

  // What each showing does before loading: what the loads depend on (which scene, input or cell the
  // window edits; defaults taken from the dialog itself) and the window's texts.
  void OnShowing(std::function<void()> Step) { FShowing = std::move(Step); }
  // What each showing does once the controls show what is stored and the baselines are taken: the
  // focus, what the window tells of what it could not read, what it records of the moment.
  void OnShown(std::function<void()> Step) { FShown = std::move(Step); }
  // What every load by the window does after the settings' loads and before the baselines, which
  // belongs to no one setting (the controls one setting enables, a list filled again, a picture put
  // back); a console's loading (LoadSettings) does not run it.
  void AfterLoad(std::function<void(TCustomIniFile&)> Step) { FAfterLoad = std::move(Step); }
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

  // ---- Using it -------------------------------------------------------------------------------

  // A window asked to show while it stands open (its opener pressed again for another item) runs
  // its showing again, which a show of a shown window does not: what it edits is taken anew and
  // loaded from the file, what was typed for the item before dropped.
  void ShowAgain() { Showing(); }

  // The settings' loads alone, in declaration order, for a console's loading that fills the
  // controls the senders read while the window stays hidden; no baseline is taken.
  void LoadSettings(TCustomIniFile& Ini);
  // The operator changed something no setting reads from the controls (a picture imported).
  void Touch() { FTouched = true; }
  // Whether the operator changed anything since the showing or the last confirmation.
  bool Changed() const;
  // A confirmation of every setting by a button that then closes the window, refused in `Language`
  // (1 English) when "cfg.ini" cannot be written. True when it landed; the controls then show what
  // is stored, and the window's hide runs the console's apply, once for the confirmation and the
  // way out together.
  bool Store(int Language);
  // The same for a button that leaves the window open (a Save): the console applies what is stored
  // at once.
  bool StoreStayingOpen(int Language);
  // A confirmation of `Settings` alone, with the window staying open (the automatic addressing
  // stores the wall's size): they take what they stored as their baseline; the other settings keep
  // what the operator changed and nothing is loaded.
  bool Store(int Language, std::initializer_list<TSetting*> Settings);

  // "file:line" of a declaration, the file from the source tree's root.
  static String SourceLine(const std::source_location& Where);

  // Whether the window stands open: shown, and not yet left by any way out. The one question of it
  // that decides whether its controls are live (what TKeptSettings::Current gives) and whether an
  // apply keeps what it holds.
  bool StandsOpen() const { return FOpen; }

  // A value the window keeps of the file for the moments it does not stand open (TKeptSettings),
  // as a test compares it with what the controls give: an untouched shown window must give what it
  // keeps, or the program would act otherwise on the same file while it stands open.
  struct TKeptValue {
    // The key, or the keys, it is kept from.
    String Name;
    std::function<bool()> Agrees;
    std::function<String()> Kept;
    std::function<String()> Given;
  };
  void Keeps(TKeptValue Value) { FKeptValues.push_back(std::move(Value)); }
  // In declaration order.
  const std::vector<TKeptValue>& KeptValues() const { return FKeptValues; }

  // The forms of every window on this mechanism, for the test that holds a row for each.
  static std::vector<TCustomForm*> Forms();
  // The mechanism a window stores through, or nullptr for a form on none.
  static TStoredWindow* Of(const TCustomForm* Form);

  // A setting bound to its key (Setting), as a test drives it without knowing the window: the key,
  // the form it is read in, and the setting's own show and give. Settings declared with their own
  // load (SettingStoredBy) bind no one key and are not among them.
  struct TDeclared {
    String Section;
    String Ident;
    TConfigForm Form;
    // While the window stands open: shows through the setting's Show a value of the key other than
    // the stored one, such that the controls give something else than they did; false, the stored
    // value shown again, when no value tried did.
    std::function<bool()> ShowAnother;
    // What the controls give of the setting now, as text.
    std::function<String()> Given;
    // Shows what the file holds now through the setting's own show, as a showing does.
    std::function<void()> ShowStored;
    // Whether the controls give a text that the key holds as a number: its conversion must refuse a
    // text the key cannot hold.
    bool TextAsNumber = false;
    // Where the binding is declared: the source file and line.
    String Where;
  };
  // In declaration order.
  const std::vector<TDeclared>& Declared() const { return FDeclared; }
  // The settings declared with their own load (SettingStoredBy), in
  // declaration order: what no key binding tells a test, which the window's row changes itself.
  const std::vector<const TSetting*>& OwnLoaded() const { return FOwnLoaded; }

  // Which of the form's events the window took over in code, so that a showing went by without
  // loading or a way out without putting back ("OnShow", "OnHide"), or nullptr. Found at the next
  // showing and at a store, which then refuses, naming the mend.
  const char* TakenOver() const;

 private:
  template <class T>
  class TValue final : public TSetting {
   public:
    TValue(std::function<void(TCustomIniFile&)> Load, std::function<T()> Give,
           std::function<TWrite(const T&)> Prepare)
        : FLoad(std::move(Load)), FGive(std::move(Give)), FPrepare(std::move(Prepare)) {}
    bool Changed() const override { return !(FGive() == FBaseline); }
    String GivenText() const override { return storedwindow::AsText(FGive()); }

   private:
    void Load(TCustomIniFile& Ini) override {
      if (FLoad) FLoad(Ini);
    }
    void TakeBaseline() override { FBaseline = FGive(); }
    TWrite Prepare() const override { return FPrepare(FGive()); }

    std::function<void(TCustomIniFile&)> FLoad;
    std::function<T()> FGive;
    std::function<TWrite(const T&)> FPrepare;
    T FBaseline{};
  };

  template <class T>
  TSetting& Add(std::function<void(TCustomIniFile&)> Load, std::function<T()> Give,
                std::function<TSetting::TWrite(const T&)> Prepare) {
    auto setting = std::make_unique<TValue<T>>(std::move(Load), std::move(Give), std::move(Prepare));
    TSetting& added = *setting;
    FSettings.push_back(std::move(setting));
    return added;
  }

  template <class TKey, class TDefault>
  static auto Read(TCustomIniFile& Ini, const TKey& Key, const TDefault& Default) {
    if constexpr (std::is_same_v<TDefault, storedwindow::TKeyDefault>)
      return ReadConfig(Ini, Key);
    else
      return ReadConfig(Ini, Key, storedwindow::DefaultOf<TKey>(Default));
  }

  template <class TKey, class TDefault, class TShow, class TGive, class TConvert>
  TSetting& Bind(const TKey& Key, TDefault Default, TShow Show, TGive Give, TConvert Convert,
                 std::source_location Where) {
    using TKind = storedwindow::TKeyKind<TKey>;
    static_assert(TKind::IsKey, "Setting binds a key declared in console/Config.h (cfg::...)");
    if constexpr (!TKind::IsKey) {
      return Refused();
    } else {
      using TRead = typename TKey::ReadType;
      using TWritten = typename TKey::WriteType;
      using TGiven = std::decay_t<storedwindow::TResult<TGive&>>;
      constexpr bool kOwnDefault = std::is_same_v<TDefault, storedwindow::TKeyDefault>;
      constexpr bool kAsGiven = std::is_same_v<TConvert, storedwindow::TAsGiven>;
      constexpr bool kOneForm = TKind::OneForm;
      constexpr bool kDefault = kOwnDefault || std::is_convertible_v<TDefault, TRead> ||
                                std::is_convertible_v<storedwindow::TResult<const TDefault&>, TRead>;
      constexpr bool kShow = std::is_invocable_v<TShow&, const TRead&>;
      constexpr bool kGive = std::is_invocable_v<TGive&> && !std::is_void_v<TGiven>;
      constexpr bool kCompared = std::equality_comparable<TGiven>;
      constexpr bool kNotText = kAsGiven && std::is_same_v<TGiven, String> && !std::is_same_v<TWritten, String>;
      using TConverted = std::decay_t<storedwindow::TResult<TConvert&, const TGiven&>>;
      constexpr bool kGivenType = std::is_same_v<std::conditional_t<kAsGiven, TGiven, TConverted>, TWritten>;
      static_assert(kOneForm,
                    "this key is read in one form and written in another: declare its load beside its "
                    "write, SettingStoredBy(Load, Give, Write)");
      // Past a key of two forms, the other checks would only repeat the one above.
      static_assert(kDefault || !kOneForm,
                    "the default is what the key reads as where the file holds none: a value of the "
                    "key's type, or a function of the moment that returns one");
      static_assert(kShow || !kOneForm,
                    "Show(value) takes what the key holds (String, int or bool) and puts it into the controls");
      static_assert(kGive || !kOneForm, "Give() returns what the controls hold of the setting");
      static_assert(kCompared || !kOneForm, "what Give() returns is compared with the baseline: it needs ==");
      static_assert(!kNotText || !kOneForm,
                    "a text bound to a key that holds a number or a flag: convert it where it is given, "
                    "Setting(Key, Show, Give, Convert) (Setting(Key, Default, Show, Give, Convert) for a "
                    "key whose reader gives its default); Convert may raise, before anything is written");
      static_assert(kNotText || !kAsGiven || kGivenType || !kOneForm,
                    "Give() returns another type than the key holds: return exactly the key's type, or "
                    "convert it, Setting(Key, Show, Give, Convert)");
      static_assert(kAsGiven || kGivenType || !kOneForm,
                    "Convert(given) takes what Give() returns and returns exactly what the key holds");
      if constexpr (!(kOneForm && kDefault && kShow && kGive && kCompared && kGivenType)) {
        return Refused();
      } else {
        std::function<TGiven()> give(std::move(Give));
        constexpr bool kTextAsNumber = !kAsGiven && std::is_same_v<TGiven, String> &&
                                       (std::is_integral_v<TWritten> && !std::is_same_v<TWritten, bool>);
        Declare(
            {Key.Section, Key.Ident, TKind::Form,
             [Key, Default, Show, give]() mutable {
               const TGiven before = give();
               const TRead stored = Read(*OpenConfigFile(), Key, Default);
               for (auto&& other : storedwindow::OthersThan(stored)) {
                 Show(other);
                 if (!(give() == before)) return true;
               }
               Show(stored);
               return false;
             },
             [give] { return storedwindow::AsText(give()); },
             [Key, Default, Show]() mutable { Show(Read(*OpenConfigFile(), Key, Default)); }, kTextAsNumber,
             SourceLine(Where)});
        auto load = [Key, Default, Show = std::move(Show)](TCustomIniFile& Ini) mutable {
          Show(Read(Ini, Key, Default));
        };
        auto prepare = [Key, Default, Convert = std::move(Convert)](const TGiven& Given) -> TSetting::TWrite {
          // Converted here, and the default taken here, so that whatever fails does so before the
          // first write.
          TWritten stored = [&]() -> TWritten {
            if constexpr (kAsGiven)
              return Given;
            else
              return Convert(Given);
          }();
          if constexpr (kOwnDefault) {
            return [Key, stored = std::move(stored)](TCustomIniFile& Ini) { WriteConfigIfChanged(Ini, Key, stored); };
          } else {
            return [Key, stored = std::move(stored), def = storedwindow::DefaultOf<TKey>(Default)](TCustomIniFile& Ini) {
              WriteConfigIfChanged(Ini, Key, stored, def);
            };
          }
        };
        return Add<TGiven>(std::move(load), std::move(give), std::move(prepare));
      }
    }
  }
  // Where a binding was refused while compiling: never defined, never reached.
  static TSetting& Refused();
  // Adds a setting bound to its key to Declared(); a key the window declared already is refused,
  // naming it and both places, since its second load and write would fight the first; so is a key
  // another window declares (but a counterpart that never stands open with it) and a key the table
  // holds as a number declared as text.
  void Declare(TDeclared Setting);

  template <class TGive, class TWrite>
  TSetting& Own(std::function<void(TCustomIniFile&)> Load, TGive Give, TWrite Write) {
    using TGiven = std::decay_t<storedwindow::TResult<TGive&>>;
    static_assert(!std::is_void_v<TGiven>, "Give() returns what the controls hold of the setting");
    if constexpr (std::is_void_v<TGiven>) {
      return Refused();
    } else {
      constexpr bool kCompared = std::equality_comparable<TGiven>;
      constexpr bool kWrite = std::is_invocable_v<TWrite&, TCustomIniFile&, const TGiven&>;
      static_assert(kCompared, "what Give() returns is compared with the baseline: it needs ==");
      static_assert(kWrite, "Write(Ini, given) takes the file and what Give() returns");
      if constexpr (!(kCompared && kWrite))
        return Refused();
      else {
        TSetting& added = Add<TGiven>(std::move(Load), std::function<TGiven()>(std::move(Give)),
                                      [Write = std::move(Write)](const TGiven& Given) -> TSetting::TWrite {
                                        return [Write, Given](TCustomIniFile& Ini) { Write(Ini, Given); };
                                      });
        FOwnLoaded.push_back(&added);
        return added;
      }
    }
  }

  // Writes the changed ones among `Settings`, all or none.
  bool Write(int Language, const std::vector<TSetting*>& Settings);
  // The settings' loads, the after-load step, and the baselines.
  void LoadStored();
  void Showing();
  void Left();
  void Settled() const;

  TCustomForm& FForm;
  // Whether the form's show reached this object and its hide has not yet: a form shown or hidden
  // with this false or true is one whose event the window took over.
  bool FOpen = false;
  bool FHideTaken = false;
  // Refuses a store of a window whose show or hide was taken over, naming the mend.
  void CheckOwnEvents() const;
  std::function<void()> FShowing;
  std::function<void()> FShown;
  std::function<void(TCustomIniFile&)> FAfterLoad;
  std::function<void()> FPutBack;
  std::vector<std::unique_ptr<TSetting>> FSettings;
  std::vector<TDeclared> FDeclared;
  std::vector<const TSetting*> FOwnLoaded;
  std::vector<TKeptValue> FKeptValues;
  bool FTouched = false;
  TConsoleKind FConsole = ckNone;
};
