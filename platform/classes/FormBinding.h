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

// What a window's generated constructor checks and calls: one line an event (VW_HANDLER, VW_EVENT
// below), on the line of the form that names it, each check made while compiling and the handler
// registered through Register. See docs/program.md.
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

// Whether a class is defined, not only declared, where this compiles.
template <class C>
concept Defined = requires { sizeof(C); };

// What the checks of one event found, none of it failing: the generated code's static_asserts say,
// where the form names the event, what is wrong (VW_HANDLER below).
struct TEventCheck {
  bool Complete = true; // the component's class is defined, not only declared, where this compiles
  bool Event = false;   // the component's class has the event (or is not complete: no more is known)
  bool Served = false;  // a public member of the window, or a row of its handler tables, serves it
  bool Takes = true;    // what serves it takes what the event passes
  bool Alone = true;    // no member is named like a row of the tables (the row would serve nothing)
  int Table = -1;       // the table whose row serves it, where no member does
};

template <class Self>
consteval int RowsNamed(std::string_view Name) {
  int rows = 0;
  EachTable<Self>([&](int, const auto& Table) {
    for (const auto& r : Table.Rows) rows += r.Handler == Name;
  });
  return rows;
}

// The handler Name as the event that Path leads to from Class names it: the window's public member
// of that name (Member) or else the row of that name of its handler tables.
template <class Class, class Self, class Member, class... Path>
consteval TEventCheck CheckEvent(const char* Name, Member, Path... Steps) {
  using Event = typename decltype(MemberAlong<Class>(Steps...))::type;
  TEventCheck check;
  check.Complete = Defined<Class>;
  check.Event = !check.Complete || !std::is_same_v<Event, TNoSuchMember>;
  const bool member = std::is_invocable_v<Member, TType<Self>>;
  const bool row = RowsNamed<Self>(Name) > 0;
  check.Served = member || row;
  check.Alone = !(member && row);
  if constexpr (!std::is_same_v<Event, TNoSuchMember>) {
    if constexpr (std::is_invocable_v<Member, TType<Self>>) {
      check.Takes = Handles<Event>(Member{}(TType<Self>{}));
    } else {
      EachTable<Self>([&](int t, const auto& Table) {
        for (const auto& r : Table.Rows)
          if (check.Table < 0 && r.Handler == std::string_view(Name)) {
            check.Table = t;
            check.Takes = std::is_same_v<typename Event::Signature,
                                         typename TableTraits<std::remove_cvref_t<decltype(Table)>>::Signature>;
          }
      });
    }
  }
  return check;
}

// What an event passes and what its handler takes, for the message of a handler whose parameters
// are not the event's: a failed check shows both.
template <class TheEventPasses, class TheHandlerTakes>
concept TakesWhatTheEventPasses = std::is_same_v<TheEventPasses, TheHandlerTakes>;

template <class M>
struct TakenBy;
template <class C, class R, class... A>
struct TakenBy<R (C::*)(A...)> {
  using type = R(A...);
};

// Shown only after a handler's parameters were refused: the parameters each side has, the member's
// or those of the table (Table) whose row serves it.
template <bool Takes, int Table, class Class, class Self, class Member, class... Path>
consteval bool ShowParameters(Member, Path... Steps) {
  using Event = typename decltype(MemberAlong<Class>(Steps...))::type;
  if constexpr (!Takes && !std::is_same_v<Event, TNoSuchMember>) {
    if constexpr (std::is_invocable_v<Member, TType<Self>>)
      static_assert(TakesWhatTheEventPasses<typename Event::Signature,
                                            typename TakenBy<std::invoke_result_t<Member, TType<Self>>>::type>);
    else if constexpr (Table >= 0)
      static_assert(TakesWhatTheEventPasses<typename Event::Signature,
                                            typename TableTraits<std::remove_cvref_t<decltype(std::get<Table>(
                                                Self::kHandlerTables))>>::Signature>);
  }
  return true;
}

// Shown only after a handler nothing serves was refused: what its event passes, which the handler
// to declare takes. The constraint fails for every event, so that the compiler names the type.
template <class TheEventPasses>
concept ShownForTheMissingHandler = std::is_same_v<TheEventPasses, void>;

template <bool Served, class Class, class... Path>
consteval bool ShowEvent(Path... Steps) {
  using Event = typename decltype(MemberAlong<Class>(Steps...))::type;
  if constexpr (!Served && !std::is_same_v<Event, TNoSuchMember>)
    static_assert(ShownForTheMissingHandler<typename Event::Signature>);
  return true;
}

// What registers the handler Name: the window's member of that name, or the row of that name (a
// handler nothing serves, which the checks refused, registers nothing).
template <class Self, class Member>
consteval auto Served(const char* Name, Member) {
  if constexpr (std::is_invocable_v<Member, TType<Self>>) {
    return TMemberHandler<std::invoke_result_t<Member, TType<Self>>>{Name, Member{}(TType<Self>{})};
  } else {
    TRowHandler found{Name};
    EachTable<Self>([&](int t, const auto& Table) {
      for (std::size_t r = 0; r < Table.Rows.size(); ++r)
        if (found.Table < 0 && Table.Rows[r].Handler == std::string_view(Name)) found = {Name, t, static_cast<int>(r)};
    });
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

// Every row of Self's handler tables names one of Named (the handlers the form names): a row the
// form does not name would serve nothing.
template <class Self>
consteval bool EveryRowNamed(std::initializer_list<std::string_view> Named) {
  bool every = true;
  EachTable<Self>([&](int, const auto& Table) {
    for (const auto& row : Table.Rows) {
      bool named = false;
      for (std::string_view n : Named) named = named || n == row.Handler;
      every = every && named;
    }
  });
  return every;
}

// A class of generated fields: it names itself TGeneratedFields (a class deriving from two names
// neither).
template <class C>
concept Generated = requires { typename C::TGeneratedFields; } && std::is_same_v<typename C::TGeneratedFields, C>;

// The component Field names is a field of generated fields, not one the window (or a class between
// it and them) declares again: that one would stay null while the generated one is bound.
template <class Self, class Field>
consteval bool OwnField(Field) {
  if constexpr (!std::is_invocable_v<Field, TType<Self>>)
    return false;
  else
    return Generated<typename MemberClass<std::invoke_result_t<Field, TType<Self>>>::type>;
}

// Whether the property of Class that Path leads to holds a component: a name the form gives it
// must then be one of the form's components, or the reader leaves it unset.
template <class Class, class... Path>
consteval bool HoldsAComponent(Path... Steps) {
  using Value = typename decltype(MemberAlong<Class>(Steps...))::type;
  return std::is_pointer_v<Value> && std::is_class_v<std::remove_pointer_t<Value>>;
}

}  // namespace formbinding

// The checks a window's generated constructor makes, where `Self` is the window's class and
// `Window` the window. The generated code places each on the line of the form (or of the part)
// that it checks (#line), and each condition is spelt with a name the form gives, so that a failed
// check is reported on that line, its message saying what is wrong and how to mend it: a compiler
// reports a failed assertion where its condition is written, not where a macro spells the rest.

// An event's path of members as VW_MEMBER steps, and as the form writes it.
#define VW_FORM_PATH_PICK(_1, _2, _3, Name, ...) Name
#define VW_FORM_PATH(...)                                                                                        \
  VW_FORM_PATH_PICK(__VA_ARGS__, VW_FORM_PATH_3, VW_FORM_PATH_2, VW_FORM_PATH_1, )(__VA_ARGS__)
#define VW_FORM_PATH_1(A) VW_MEMBER(A)
#define VW_FORM_PATH_2(A, B) VW_MEMBER(A), VW_MEMBER(B)
#define VW_FORM_PATH_3(A, B, C) VW_MEMBER(A), VW_MEMBER(B), VW_MEMBER(C)
#define VW_FORM_TEXT(...)                                                                                        \
  VW_FORM_PATH_PICK(__VA_ARGS__, VW_FORM_TEXT_3, VW_FORM_TEXT_2, VW_FORM_TEXT_1, )(__VA_ARGS__)
#define VW_FORM_TEXT_1(A) #A
#define VW_FORM_TEXT_2(A, B) #A "." #B
#define VW_FORM_TEXT_3(A, B, C) #A "." #B "." #C

// VW_COMPONENT(Fields, Class, Component, Mend): every class the form names is defined where the
// window's class is compiled, not only declared by its generated header; checked once a class, on the
// line of the first component of it, ahead of everything that uses it, so that the first error says
// which header to include (Mend: "\"ui/choice/Label.h\"", or "the header of TcxLabel" where the form
// compiler found none) rather than an incomplete type somewhere in the generated code. The condition
// is named after the component, in a namespace of the window's fields (two windows' checks may meet
// in one compiler run).
#define VW_COMPONENT(Fields, Class, Component, Mend)                                                             \
  namespace vw_components_of_##Fields {                                                                          \
  constexpr bool Component = formbinding::Defined<::Class>;                                                      \
  static_assert(Component, #Component " is a " #Class ", which is only declared where the window's class is "    \
                           "compiled: include " Mend " in the window's header");                                 \
  }

// VW_EVENT(Handler, Class, Component, Event...): Component (of Class; the window's own events
// have Self) names Handler in its Event (OnClick, or Properties, OnChange). VW_HANDLER checks the
// same and registers the handler: the first event naming it does. A class only declared is refused
// by VW_COMPONENT, and its events are not looked into.
#define VW_EVENT(H, Class, Component, ...)                                                                       \
  {                                                                                                              \
    constexpr formbinding::TEventCheck vw_check =                                                                \
        formbinding::CheckEvent<Class, Self>(#H, VW_MEMBER(H), VW_FORM_PATH(__VA_ARGS__));                       \
    {                                                                                                            \
      constexpr bool Component = vw_check.Event;                                                                 \
      static_assert(Component, #Component "." VW_FORM_TEXT(__VA_ARGS__) " names " #H ", but " #Class             \
                               " has no event " VW_FORM_TEXT(__VA_ARGS__) ": spell the event as " #Class         \
                               " does");                                                                         \
    }                                                                                                            \
    {                                                                                                            \
      constexpr bool H = vw_check.Served;                                                                        \
      static_assert(H, #Component "." VW_FORM_TEXT(__VA_ARGS__) " names " #H                                     \
                       ", which is no public member of the window's class nor a row of its handler "             \
                       "tables: declare " #H " public in the class, taking what the event passes "               \
                       "(TheEventPasses below), or mend the name");                                              \
      static_cast<void>(formbinding::ShowEvent<vw_check.Served || !vw_check.Complete, Class>(                    \
          VW_FORM_PATH(__VA_ARGS__)));                                                                           \
    }                                                                                                            \
    {                                                                                                            \
      constexpr bool H = vw_check.Takes;                                                                         \
      static_assert(H, #Component "." VW_FORM_TEXT(__VA_ARGS__) " names " #H                                     \
                       ", which takes other parameters than the event passes: give it the event's "              \
                       "parameters (TheEventPasses below)");                                                     \
      static_cast<void>(formbinding::ShowParameters<vw_check.Takes, vw_check.Table, Class, Self>(                \
          VW_MEMBER(H), VW_FORM_PATH(__VA_ARGS__)));                                                             \
    }                                                                                                            \
    {                                                                                                            \
      constexpr bool H = vw_check.Alone;                                                                         \
      static_assert(H, #Component "." VW_FORM_TEXT(__VA_ARGS__) " names " #H                                     \
                       ", which is both a member of the window's class and a row of its handler tables, "        \
                       "so the row would serve nothing: rename the member or leave the row out");                \
    }                                                                                                            \
  }
#define VW_HANDLER(H, Class, Component, ...)                                                                     \
  VW_EVENT(H, Class, Component, __VA_ARGS__) formbinding::Register(Window, formbinding::Served<Self>(#H, VW_MEMBER(H)))

// VW_NOT_A_COMPONENT(Class, Component, Value, Property...): Component's Property is given Value, a
// name the form holds no component of; refused where the property holds a component.
#define VW_NOT_A_COMPONENT(Class, Component, Value, ...)                                                         \
  {                                                                                                              \
    constexpr bool Component = !formbinding::HoldsAComponent<Class>(VW_FORM_PATH(__VA_ARGS__));                  \
    static_assert(Component, #Component "." VW_FORM_TEXT(__VA_ARGS__) " = " #Value                               \
                             ": the form holds no component " #Value                                             \
                             ", so the reader would leave it unset: name a component the form holds");           \
  }

// VW_OWN_FIELDS(Field...): every component the window holds is a field of generated fields; one the
// window (or a class between) declares again would stay null while the generated one is bound.
#define VW_OWN_FIELD(F)                                                                                          \
  {                                                                                                              \
    constexpr bool F = formbinding::OwnField<Self>(VW_MEMBER(F));                                                \
    static_assert(F, #F " is declared again by the window's class (or a class between it and its "               \
                        "generated fields), where it would stay null: remove that declaration, the "             \
                        "generated field holds the component");                                                  \
  }
#define VW_OWN_FIELDS(...) __VA_OPT__(VW_FORM_EXPAND(VW_OWN_FIELDS_NEXT(__VA_ARGS__)))
#define VW_OWN_FIELDS_NEXT(F, ...) VW_OWN_FIELD(F) __VA_OPT__(VW_OWN_FIELDS_AGAIN VW_FORM_PARENS(__VA_ARGS__))
#define VW_OWN_FIELDS_AGAIN() VW_OWN_FIELDS_NEXT
#define VW_FORM_PARENS ()
// Rescans enough for some 250 fields a call (the generated code gives at most 100).
#define VW_FORM_EXPAND(...) VW_FORM_EXPAND4(VW_FORM_EXPAND4(VW_FORM_EXPAND4(VW_FORM_EXPAND4(__VA_ARGS__))))
#define VW_FORM_EXPAND4(...) VW_FORM_EXPAND3(VW_FORM_EXPAND3(VW_FORM_EXPAND3(VW_FORM_EXPAND3(__VA_ARGS__))))
#define VW_FORM_EXPAND3(...) VW_FORM_EXPAND2(VW_FORM_EXPAND2(VW_FORM_EXPAND2(VW_FORM_EXPAND2(__VA_ARGS__))))
#define VW_FORM_EXPAND2(...) VW_FORM_EXPAND1(VW_FORM_EXPAND1(VW_FORM_EXPAND1(VW_FORM_EXPAND1(__VA_ARGS__))))
#define VW_FORM_EXPAND1(...) __VA_ARGS__

namespace formbinding {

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
