#pragma once
// Binding a window's fields to the components its description made, and nothing else: a field is
// either bound to a component of its class or the window's load fails, naming the form, the
// component and the class expected. A window's named components are bound by the fields its
// generated header declares (see docs/program.md); the few a window reaches by a computed name (a
// row of buttons "Button" + i, a table of one-command buttons) are bound through BindComponent.
#include <string_view>
#include <type_traits>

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

// Whether a handler's member takes exactly what the event passes: the reader accepts nothing else.
template <class Event, class R, class C, class... A>
consteval bool Handles(R (C::*)(A...)) {
  return std::is_same_v<typename Event::Signature, R(A...)>;
}

}  // namespace formbinding

// A window whose form names handlers that a table registers (a row of one-command buttons, of
// window openers) rather than members lists their names, so that the generated registration can
// still check every handler its form names at compile time:
//   static constexpr std::string_view kTableHandlers[] = {"BitBtn5Click", "BitBtn6Click"};
template <class Self>
consteval bool ServedByTable(std::string_view Name) {
  if constexpr (requires { Self::kTableHandlers; }) {
    for (std::string_view served : Self::kTableHandlers)
      if (served == Name) return true;
  }
  return false;
}
