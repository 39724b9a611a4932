#pragma once
// Binding a window's fields to the components its description made, and nothing else: a field is
// either bound to a component of its class or the window's load fails, naming the form, the
// component and the class expected. A window's named components are bound by the fields its
// generated header declares (see docs/program.md); the few a window reaches by a computed name (a
// row of buttons "Button" + i, a table of one-command buttons) are bound through BindComponent.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/classes/Component.h"
#include "platform/classes/SysUtils.h"

VW_DECLARE_EXCEPTION(EComponentBinding, Exception);

namespace classes_detail {
[[noreturn]] void ThrowBindingError(const TComponent& Owner, const char* Form, const String& Name,
                                    const String& Expected, const TComponent* Found);
}  // namespace classes_detail

// The component of that name Owner owns, as a T. Raises EComponentBinding when there is none or it
// is of another class; Form names the description in the message (null: Owner's class names it).
template <class T>
T* BindComponent(const TComponent& Owner, const String& Name, const char* Form = nullptr) {
  TComponent* found = Owner.FindComponent(Name);
  if (T* bound = dynamic_cast<T*>(found)) return bound;
  classes_detail::ThrowBindingError(Owner, Form, Name, T::StaticClass()->ClassName(), found);
}

// The same, into a field: BindComponent(*this, Buttons[i], "Button" + IntToStr(i + 1)).
template <class T>
void BindComponent(const TComponent& Owner, T*& Field, const String& Name, const char* Form = nullptr) {
  Field = BindComponent<T>(Owner, Name, Form);
}

// What a window's generated registration checks at compile time: each event's type, found through
// the class that publishes it, against the handler's.
namespace formbinding {

// A class a generated header names, made dependent on the window (D), so that it need be complete
// only where the window is made.
template <class C, class D>
struct DependentOn {
  using type = C;
};
template <class C, class D>
using Dependent = typename DependentOn<C, D>::type;

// The value a published member gives: a field's type, or a getter's result.
template <class M>
struct MemberValue;
template <class C, class T>
struct MemberValue<T C::*> {
  using type = T;
};
template <class C, class R, class... A>
struct MemberValue<R (C::*)(A...)> {
  using type = R;
};
template <class C, class R, class... A>
struct MemberValue<R (C::*)(A...) const> {
  using type = R;
};
template <class M>
using ValueOf = std::remove_cvref_t<typename MemberValue<M>::type>;
// The class of a part a published member points to (an editor's Properties).
template <class M>
using PartOf = std::remove_pointer_t<ValueOf<M>>;

template <class>
inline constexpr bool kNever = false;

// Registers the window's member Method as the handler Name. The generated fields register while the
// window is still being made, when it cannot yet be cast to its own class: the window is kept as
// the reference it passed, and reached through it only when an event calls.
template <class Self, class C, class R, class... A>
void RegisterMember(Self& Window, const char* Name, R (C::*Method)(A...)) {
  Self* self = &Window;
  Window.template RegisterHandler<R(A...)>(
      Name, TEvent<R(A...)>([self, Method](A... Args) -> R { return (self->*Method)(std::forward<A>(Args)...); }));
}

// Whether a handler's member takes exactly what the event passes: the reader accepts nothing else.
template <class Event, class R, class C, class... A>
consteval bool Handles(R (C::*)(A...)) {
  return std::is_same_v<typename Event::Signature, R(A...)>;
}

}  // namespace formbinding

// Handler tables: a window whose form names handlers that a row of a table serves (a row of
// one-command buttons, of window openers, of boxes sharing one handler) declares the tables as
// kHandlerTables, a tuple of them; each row names the handler as the form gives it, and the table
// says which member serves it and with what. The generated registration registers each handler
// the form names from the window's member of that name, or else from the row of that name, checks
// either against the events that name it, and fails the compile for a handler nothing serves and
// for a row the form does not name.
//   static constexpr auto kHandlerTables = std::tuple{
//       formbinding::HandlerTable<TFixedCommand>(&TForm1::SendFixedCommand, {{"BitBtn6Click", {scPower, 0}}}),
//       formbinding::HandlerAliases(&TForm1::CheckBoxSClick, {"CheckBoxS1Click", "CheckBoxS2Click"})};
namespace formbinding {

// What a row of a table of aliases holds: nothing, its member serves the event as it comes.
struct TNoEntry {};

template <class Entry>
struct TServed {
  std::string_view Handler;
  Entry Value{};
};

// Member is called as (entry, the event's arguments...), or for aliases (the event's arguments...).
template <class Member, class Entry, std::size_t N>
struct THandlerTable {
  Member Serve;
  std::array<TServed<Entry>, N> Rows;
};

template <class Entry, class Member, std::size_t N>
consteval THandlerTable<Member, Entry, N> HandlerTable(Member Serve, const TServed<Entry> (&Rows)[N]) {
  THandlerTable<Member, Entry, N> table{Serve, {}};
  for (std::size_t i = 0; i < N; ++i) table.Rows[i] = Rows[i];
  return table;
}

template <class Member, std::size_t N>
consteval THandlerTable<Member, TNoEntry, N> HandlerAliases(Member Serve, const std::string_view (&Names)[N]) {
  THandlerTable<Member, TNoEntry, N> table{Serve, {}};
  for (std::size_t i = 0; i < N; ++i) table.Rows[i] = {Names[i], {}};
  return table;
}

struct TServedAt {
  int Table = -1;
  int Row = -1;
};

// The table and row of Self's handler tables that serve Name (Table -1: none).
template <class Self>
consteval TServedAt FindServed(std::string_view Name) {
  TServedAt at;
  if constexpr (requires { Self::kHandlerTables; }) {
    int t = 0;
    std::apply(
        [&](const auto&... Table) {
          (
              [&] {
                for (std::size_t r = 0; r < Table.Rows.size(); ++r)
                  if (at.Table < 0 && Table.Rows[r].Handler == Name) at = {t, static_cast<int>(r)};
                ++t;
              }(),
              ...);
        },
        Self::kHandlerTables);
  }
  return at;
}

// Whether every row of Self's handler tables names one of Named: a row the form does not name
// would serve nothing.
template <class Self>
consteval bool EveryRowNamed(std::initializer_list<std::string_view> Named) {
  bool every = true;
  if constexpr (requires { Self::kHandlerTables; }) {
    std::apply(
        [&](const auto&... Table) {
          (
              [&] {
                for (const auto& row : Table.Rows) {
                  bool named = false;
                  for (std::string_view n : Named) named = named || n == row.Handler;
                  every = every && named;
                }
              }(),
              ...);
        },
        Self::kHandlerTables);
  }
  return every;
}

template <class Member, class Entry>
struct TServing;
template <class R, class C, class Entry, class... A>
struct TServing<R (C::*)(const Entry&, A...), Entry> {
  using Signature = R(A...);
};
template <class R, class C, class... A>
struct TServing<R (C::*)(A...), TNoEntry> {
  using Signature = R(A...);
};

template <class Self, int T>
using TableOf = std::remove_cvref_t<decltype(std::get<T>(Self::kHandlerTables))>;
template <class Table>
struct TableTraits;
template <class Member, class Entry, std::size_t N>
struct TableTraits<THandlerTable<Member, Entry, N>> {
  using Signature = typename TServing<Member, Entry>::Signature;
  using EntryType = Entry;
};

// Whether table T of Self serves its rows with what the event passes.
template <class Event, class Self, int T>
consteval bool TableHandles() {
  return std::is_same_v<typename Event::Signature, typename TableTraits<TableOf<Self, T>>::Signature>;
}

template <class Self, int T, int Row, class Sig>
struct TServedHandler;
template <class Self, int T, int Row, class R, class... A>
struct TServedHandler<Self, T, Row, R(A...)> {
  static void Register(Self& Window, const char* Name) {
    Self* self = &Window;
    Window.template RegisterHandler<R(A...)>(Name, TEvent<R(A...)>([self](A... Args) -> R {
      constexpr const auto& table = std::get<T>(Self::kHandlerTables);
      if constexpr (std::is_same_v<typename TableTraits<TableOf<Self, T>>::EntryType, TNoEntry>)
        return (self->*table.Serve)(std::forward<A>(Args)...);
      else
        return (self->*table.Serve)(table.Rows[Row].Value, std::forward<A>(Args)...);
    }));
  }
};

// Registers the handler row Row of table T serves under its name.
template <class Self, int T, int Row>
void RegisterServed(Self& Window, const char* Name) {
  TServedHandler<Self, T, Row, typename TableTraits<TableOf<Self, T>>::Signature>::Register(Window, Name);
}

}  // namespace formbinding
