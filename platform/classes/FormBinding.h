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

// What a window's generated registration checks and calls: one line a handler and event, each a
// call of Handler (checked while compiling) given to Register. See docs/program.md.
namespace formbinding {

// A class as a value: what VW_MEMBER's lookups are asked about.
template <class C>
struct TType {
  using type = C;
};

// The member Name of the class a TType names, as a function that can be called only where that class
// has one member of that name the calling code may reach: how the generated code asks whether a
// window or a component has a member a form names, without failing where it has none.
#define VW_MEMBER(Name) [](auto t) -> decltype(&decltype(t)::type::Name) { return &decltype(t)::type::Name; }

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

// The class that declares a member.
template <class M>
struct MemberClass;
template <class C, class T>
struct MemberClass<T C::*> {
  using type = C;
};

// Registers the window's member Method as the handler Name. A generated registration registers while
// the window is still being made, when it cannot yet be cast to its own class: the window is kept as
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
// either against the events that name it, and fails the compile for a handler nothing serves, for a
// member named like a row (the row would serve nothing) and for a row the form does not name.
//   static constexpr auto kHandlerTables = std::tuple{
//       formbinding::HandlerTable<TFixedCommand>(&TForm1::FixedCommandClick, {{"BitBtn6Click", {scPower, 0}}}),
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
struct THandlerRows {
  Member Serve;
  std::array<TServed<Entry>, N> Rows;
};

template <class Entry, class Member, std::size_t N>
consteval THandlerRows<Member, Entry, N> HandlerTable(Member Serve, const TServed<Entry> (&Rows)[N]) {
  THandlerRows<Member, Entry, N> table{Serve, {}};
  for (std::size_t i = 0; i < N; ++i) table.Rows[i] = Rows[i];
  return table;
}

// The rows but those Except names: a window whose own member serves one of a shared table's rows
// (a member named like a row is refused, as the row would serve nothing).
template <class Entry, class Member, std::size_t N, std::size_t K>
consteval THandlerRows<Member, Entry, N - K> HandlerTable(Member Serve, const TServed<Entry> (&Rows)[N],
                                                          const std::string_view (&Except)[K]) {
  THandlerRows<Member, Entry, N - K> table{Serve, {}};
  std::size_t kept = 0;
  for (std::size_t i = 0; i < N; ++i) {
    bool excepted = false;
    for (std::string_view e : Except) excepted = excepted || e == Rows[i].Handler;
    if (excepted) continue;
    if (kept == N - K) throw "a name to leave out is no row of the table";
    table.Rows[kept++] = Rows[i];
  }
  return table;
}

template <class Member, std::size_t N>
consteval THandlerRows<Member, TNoEntry, N> HandlerAliases(Member Serve, const std::string_view (&Names)[N]) {
  THandlerRows<Member, TNoEntry, N> table{Serve, {}};
  for (std::size_t i = 0; i < N; ++i) table.Rows[i] = {Names[i], {}};
  return table;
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
template <class Table>
struct TableTraits;
template <class Member, class Entry, std::size_t N>
struct TableTraits<THandlerRows<Member, Entry, N>> {
  using Signature = typename TServing<Member, Entry>::Signature;
  using EntryType = Entry;
};

// Calls F(table index, table) for each of Self's handler tables.
template <class Self, class F>
constexpr void EachTable(const F& Call) {
  if constexpr (requires { Self::kHandlerTables; })
    std::apply(
        [&](const auto&... Table) {
          int t = 0;
          (Call(t++, Table), ...);
        },
        Self::kHandlerTables);
}

// What the checks found serving a handler: a member, or row Row of table Table.
template <class Method>
struct TMemberHandler {
  const char* Name;
  Method Serve;
};
struct TRowHandler {
  const char* Name;
  int Table = -1;
  int Row = -1;
};

// Where a check fails, the compiler's message names one of these and shows the call that failed
// with the generated text that names the form and what in it is at fault.
namespace refused {
void TheClassHasNoSuchEvent(const char* Where);
void TheHandlersParametersAreNotTheEvents(const char* Where);
void ItsHandlerTableServesOtherParametersThanTheEvents(const char* Where);
void NeitherAMemberNorAHandlerTableOfTheClassServesIt(const char* Where);
void AMemberOfTheClassShadowsTheHandlerTablesRowOfThatName(const char* Where);
void AHandlerTableRowNamesAHandlerTheFormDoesNotName(const char* Where);
void TheWindowDeclaresAgainTheFieldItsGeneratedFieldsHold(const char* Where);
void TheFormHoldsNoComponentOfThatName(const char* Where);
}  // namespace refused

struct TNoSuchMember {};

// The type of what the path of members (Properties, then OnChange) leads to from class C.
template <class C, class Step, class... Rest>
consteval auto MemberAlong(Step, Rest... Steps) {
  if constexpr (!std::is_invocable_v<Step, TType<C>>)
    return TType<TNoSuchMember>{};
  else if constexpr (sizeof...(Rest) == 0)
    return TType<ValueOf<std::invoke_result_t<Step, TType<C>>>>{};
  else
    return MemberAlong<PartOf<std::invoke_result_t<Step, TType<C>>>>(Steps...);
}

// The handler Name as the event that Path leads to from Class names it (Where: the form, the
// component and the event, as the messages show them): the window's member of that name (Member) or
// else the row of that name of its handler tables, checked against the event's parameters.
template <class Class, class Self, class Member, class... Path>
consteval auto Handler(const char* Name, const char* Where, Member, Path... Steps) {
  using Event = typename decltype(MemberAlong<Class>(Steps...))::type;
  if constexpr (std::is_same_v<Event, TNoSuchMember>) refused::TheClassHasNoSuchEvent(Where);
  bool row = false;
  EachTable<Self>([&](int, const auto& Table) {
    for (const auto& r : Table.Rows) row = row || r.Handler == std::string_view(Name);
  });
  if constexpr (std::is_invocable_v<Member, TType<Self>>) {
    const auto method = Member{}(TType<Self>{});
    if (row) refused::AMemberOfTheClassShadowsTheHandlerTablesRowOfThatName(Where);
    if constexpr (!std::is_same_v<Event, TNoSuchMember>)
      if (!Handles<Event>(method)) refused::TheHandlersParametersAreNotTheEvents(Where);
    return TMemberHandler<decltype(method)>{Name, method};
  } else {
    TRowHandler found{Name};
    EachTable<Self>([&](int t, const auto& Table) {
      for (std::size_t r = 0; r < Table.Rows.size(); ++r)
        if (found.Table < 0 && Table.Rows[r].Handler == std::string_view(Name)) {
          found = {Name, t, static_cast<int>(r)};
          if constexpr (!std::is_same_v<Event, TNoSuchMember>)
            if (!std::is_same_v<typename Event::Signature,
                                typename TableTraits<std::remove_cvref_t<decltype(Table)>>::Signature>)
              refused::ItsHandlerTableServesOtherParametersThanTheEvents(Where);
        }
    });
    if (found.Table < 0) refused::NeitherAMemberNorAHandlerTableOfTheClassServesIt(Where);
    return found;
  }
}

template <class Self, class Method>
void Register(Self& Window, TMemberHandler<Method> Found) {
  RegisterMember(Window, Found.Name, Found.Serve);
}

template <class Self, class Table, class Sig>
struct TRowServer;
template <class Self, class Table, class R, class... A>
struct TRowServer<Self, Table, R(A...)> {
  static void Register(Self& Window, const Table& Rows, const char* Name, int Row) {
    Self* self = &Window;
    const Table* rows = &Rows;
    Window.template RegisterHandler<R(A...)>(Name, TEvent<R(A...)>([self, rows, Row](A... Args) -> R {
      if constexpr (std::is_same_v<typename TableTraits<Table>::EntryType, TNoEntry>)
        return (self->*rows->Serve)(std::forward<A>(Args)...);
      else
        return (self->*rows->Serve)(rows->Rows[static_cast<std::size_t>(Row)].Value, std::forward<A>(Args)...);
    }));
  }
};

template <class Self>
void Register(Self& Window, TRowHandler Found) {
  EachTable<Self>([&](int t, const auto& Table) {
    using Table_ = std::remove_cvref_t<decltype(Table)>;
    if (t == Found.Table)
      TRowServer<Self, Table_, typename TableTraits<Table_>::Signature>::Register(Window, Table, Found.Name, Found.Row);
  });
}

// Every row of Self's handler tables names one of Named (the handlers Form names): a row the form
// does not name would serve nothing.
template <class Self>
consteval void EveryRowNamed(const char* Form, std::initializer_list<std::string_view> Named) {
  EachTable<Self>([&](int, const auto& Table) {
    for (const auto& row : Table.Rows) {
      bool named = false;
      for (std::string_view n : Named) named = named || n == row.Handler;
      if (!named) refused::AHandlerTableRowNamesAHandlerTheFormDoesNotName(Form);
    }
  });
}

// A class of generated fields: it names itself TGeneratedFields (a class deriving from two names
// neither).
template <class C>
concept Generated = requires { typename C::TGeneratedFields; } && std::is_same_v<typename C::TGeneratedFields, C>;

// The component Field names is a field of generated fields, not one the window (or a class between
// it and them) declares again: that one would stay null while the generated one is bound.
template <class Self, class Field>
consteval void OwnField(const char* Where, Field) {
  if constexpr (!std::is_invocable_v<Field, TType<Self>>)
    refused::TheWindowDeclaresAgainTheFieldItsGeneratedFieldsHold(Where);
  else if constexpr (!Generated<typename MemberClass<std::invoke_result_t<Field, TType<Self>>>::type>)
    refused::TheWindowDeclaresAgainTheFieldItsGeneratedFieldsHold(Where);
}

// A name a property of Class (reached through Path) is given that names no component of the form:
// refused when the property holds a component, as the reader would leave it unset.
template <class Class, class... Path>
consteval void NoComponent(const char* Where, Path... Steps) {
  using Value = typename decltype(MemberAlong<Class>(Steps...))::type;
  if constexpr (std::is_pointer_v<Value> && std::is_class_v<std::remove_pointer_t<Value>>)
    refused::TheFormHoldsNoComponentOfThatName(Where);
}

// The component Name of Window for its captions: the field of that name a base class holds, else the
// component itself, as strictly as a field binds.
template <class T, class Self, class Field>
T* Captioned(Self& Window, Field, const char* Name, const char* Form) {
  if constexpr (std::is_invocable_v<Field, TType<Self>>)
    return Window.*Field{}(TType<Self>{});
  else
    return BindComponent<T>(Window, Name, Form);
}

}  // namespace formbinding
