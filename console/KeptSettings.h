#pragma once
// The settings of a window that the program reads while it runs (the link's, the matrices', the
// wall's): the controls while the window stands open, which are live there, and what "cfg.ini"
// holds otherwise, as the last loading or apply read it. Each is declared once, bound to its key
// and to its field of the window's values (TValues): its load, show, compare and store are the
// window's mechanism's (TStoredWindow), and what the window keeps of the file and what Current()
// gives of the controls follow from the same declaration. A setting added there is kept and given
// with nothing more to list, and what a window keeps cannot drift from what it shows.
#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/StoredWindow.h"

namespace storedwindow {

// A key kept as the value it holds, and written as the value given.
struct TSame {
  template <class T>
  T operator()(const T& Value) const {
    return Value;
  }
};

}  // namespace storedwindow

template <class TValues>
class TKeptSettings {
 public:
  explicit TKeptSettings(TStoredWindow& Window) : FWindow(Window) {}
  TKeptSettings(const TKeptSettings&) = delete;
  TKeptSettings& operator=(const TKeptSettings&) = delete;

  // `Field` is where the value is kept: a member of TValues, or a function of the values that
  // returns the place (an item of an array). `Show(value)` puts a value into the controls and
  // `Give()` returns what they hold, both in the field's type.

  // A key kept as the value it holds, with its own default.
  template <class TKey, class TField, class TShow, class TGive>
    requires(!storedwindow::TKeyKind<TKey>::ReaderDefault)
  TStoredWindow::TSetting& Setting(const TKey& Key, TField Field, TShow Show, TGive Give,
                                   std::source_location Where = std::source_location::current()) {
    return Setting(Key, std::move(Field), std::move(Show), std::move(Give), storedwindow::TSame{},
                   storedwindow::TSame{}, Where);
  }

  // A key whose reader gives its default (`Default`, a value or a function of the moment), kept
  // as the value it holds.
  template <class TKey, class TDefault, class TField, class TShow, class TGive>
    requires storedwindow::TKeyKind<TKey>::ReaderDefault
  TStoredWindow::TSetting& Setting(const TKey& Key, TDefault Default, TField Field, TShow Show, TGive Give,
                                   std::source_location Where = std::source_location::current()) {
    Keep(Key.Section, Key.Ident, Field,
         [Key, Default](TCustomIniFile& Ini) { return ReadConfig(Ini, Key, storedwindow::DefaultOf<TKey>(Default)); }, Give,
         Where);
    return FWindow.Setting(Key, std::move(Default), std::move(Show), std::move(Give), Where);
  }

  // A key of its own default kept as another value than it holds: `FromKey(stored)` is the value
  // the key stands for, which the controls show and the window keeps; `ToKey(value)` is what a
  // confirmation writes, and may raise before anything is written.
  template <class TKey, class TField, class TShow, class TGive, class TFromKey, class TToKey>
  TStoredWindow::TSetting& Setting(const TKey& Key, TField Field, TShow Show, TGive Give, TFromKey FromKey,
                                   TToKey ToKey, std::source_location Where = std::source_location::current()) {
    static_assert(!storedwindow::TKeyKind<TKey>::ReaderDefault,
                  "a key whose reader gives its default is kept as it holds: Setting(Key, Default, Field, Show, Give)");
    Keep(Key.Section, Key.Ident, Field, [Key, FromKey](TCustomIniFile& Ini) { return FromKey(ReadConfig(Ini, Key)); },
         Give, Where);
    return FWindow.Setting(
        Key, [Show = std::move(Show), FromKey](const typename TKey::ReadType& Stored) mutable { Show(FromKey(Stored)); },
        std::move(Give), std::move(ToKey), Where);
  }

  // A setting no single key holds (several keys from one set of controls): `Read(Ini)` is the
  // value the file holds, `Write(Ini, value)` only writes, as TStoredWindow::SettingStoredBy.
  // `Keys` names them for a test's message.
  template <class TField, class TRead, class TShow, class TGive, class TWrite>
  TStoredWindow::TSetting& SettingStoredBy(const String& Keys, TField Field, TRead Read, TShow Show, TGive Give,
                                           TWrite Write,
                                           std::source_location Where = std::source_location::current()) {
    Keep(Keys, String(), Field, Read, Give, Where);
    return FWindow.SettingStoredBy([Read, Show = std::move(Show)](TCustomIniFile& Ini) mutable { Show(Read(Ini)); },
                                   std::move(Give), std::move(Write));
  }

  // Reads what the file holds into what is kept: every console's loading and apply.
  void Keep(TCustomIniFile& Ini) {
    for (const auto& keep : FKeeps) keep(Ini, FKept);
  }
  // What "cfg.ini" holds, as the last loading or apply read it.
  const TValues& Kept() const { return FKept; }
  // What the controls give now.
  TValues Given() const {
    TValues given = FKept;
    for (const auto& give : FGives) give(given);
    return given;
  }
  // What the program acts on: the controls while the window stands open, what is kept otherwise.
  TValues Current() const { return FWindow.StandsOpen() ? Given() : FKept; }

 private:
  template <class TField, class TRead, class TGive>
  void Keep(const String& Section, const String& Ident, TField Field, TRead Read, TGive Give,
            const std::source_location& Where) {
    using TValue = std::remove_cvref_t<std::invoke_result_t<TField&, TValues&>>;
    static_assert(std::is_same_v<std::decay_t<std::invoke_result_t<TGive&>>, TValue>,
                  "Give() returns what the field keeps, in the field's type");
    static_assert(std::is_convertible_v<std::invoke_result_t<TRead&, TCustomIniFile&>, TValue>,
                  "what the key stands for (FromKey, Read) is what the field keeps, in the field's type");
    static_assert(std::equality_comparable<TValue>, "a kept value is compared with what the controls give: it needs ==");
    FKeeps.push_back([Field, Read](TCustomIniFile& Ini, TValues& Values) mutable {
      std::invoke(Field, Values) = Read(Ini);
    });
    FGives.push_back([Field, Give](TValues& Values) mutable { std::invoke(Field, Values) = Give(); });
    const String name = Ident.empty() ? Section : "[" + Section + "] " + Ident;
    FWindow.Keeps({name + " (" + TStoredWindow::SourceLine(Where) + ")",
                   [this, Field, Give]() mutable { return std::invoke(Field, FKept) == Give(); },
                   [this, Field]() mutable { return storedwindow::AsText(std::invoke(Field, FKept)); },
                   [Give]() mutable { return storedwindow::AsText(Give()); }});
  }

  TStoredWindow& FWindow;
  TValues FKept{};
  std::vector<std::function<void(TCustomIniFile&, TValues&)>> FKeeps;
  std::vector<std::function<void(TValues&)>> FGives;
};
