#pragma once
// The event field of the class library's objects (`OnClick`, `OnChange`, ...).
//
// A window made from its description holds hundreds of components, each with dozens of events of
// which it sets one or two, if any. A std::function is four pointers wide even when empty; an event
// is one: null when no handler is set, else the handler held on the heap. Otherwise it is used as
// a std::function is: set from a lambda, a function or another event, tested with `if (OnX)`,
// called as `OnX(Sender)` (calling an unset one raises std::bad_function_call), copied deeply,
// cleared with nullptr. An empty std::function or function pointer given to it leaves it unset.
//
// A std::function made from an event always holds it, set or not: pass `AsFunction()` where an
// interface takes a std::function, so that an unset event stays an empty one.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class Sig>
class TEvent;

namespace event_detail {

template <class T>
struct IsEvent : std::false_type {};
template <class S>
struct IsEvent<TEvent<S>> : std::true_type {};

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

// Whether a callable given to an event stands for no handler at all.
template <class F>
bool IsNull(const F& f) noexcept {
  if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>)
    return f == nullptr;
  else if constexpr (IsStdFunction<F>::value || IsEvent<F>::value)
    return !f;
  else
    return false;
}

}  // namespace event_detail

template <class R, class... A>
class TEvent<R(A...)> {
 public:
  using Signature = R(A...);

  TEvent() noexcept = default;
  TEvent(std::nullptr_t) noexcept {}
  TEvent(const TEvent& Other)
      : FHandler(Other.FHandler ? std::make_unique<std::function<R(A...)>>(*Other.FHandler) : nullptr) {}
  TEvent(TEvent&& Other) noexcept : FHandler(std::move(Other.FHandler)) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && !std::is_null_pointer_v<std::remove_cvref_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  TEvent(F&& Handler) {
    if (!event_detail::IsNull(Handler)) FHandler = std::make_unique<std::function<R(A...)>>(std::forward<F>(Handler));
  }

  TEvent& operator=(const TEvent& Other) {
    TEvent(Other).Swap(*this);
    return *this;
  }
  TEvent& operator=(TEvent&& Other) noexcept {
    TEvent(std::move(Other)).Swap(*this);
    return *this;
  }
  TEvent& operator=(std::nullptr_t) noexcept {
    FHandler.reset();
    return *this;
  }
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && !std::is_null_pointer_v<std::remove_cvref_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  TEvent& operator=(F&& Handler) {
    TEvent(std::forward<F>(Handler)).Swap(*this);
    return *this;
  }

  void Swap(TEvent& Other) noexcept { FHandler.swap(Other.FHandler); }

  explicit operator bool() const noexcept { return FHandler != nullptr; }
  friend bool operator==(const TEvent& Event, std::nullptr_t) noexcept { return !Event; }

  R operator()(A... Args) const {
    if (!FHandler) throw std::bad_function_call();
    return (*FHandler)(std::forward<A>(Args)...);
  }

  // The handler as a std::function: empty when none is set.
  std::function<R(A...)> AsFunction() const {
    if (!FHandler) return nullptr;
    return *FHandler;
  }

 private:
  // A std::function on the heap rather than a holder class per handler type: each lambda held would
  // add a virtual table to the program's relocated data, which every start writes, and the property
  // tables' accessors, held the same way, are some 3,000 lambdas.
  std::unique_ptr<std::function<R(A...)>> FHandler;
};
