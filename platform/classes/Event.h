#pragma once
// The event field of the class library's objects (`OnClick`, `OnChange`, ...).
//
// A window made from its description holds hundreds of components, each with dozens of events of
// which it sets one or two, if any. A std::function is four pointers wide even when empty; an event
// is one: null when no handler is set, else the handler held on the heap in a block of its size. Otherwise it is used as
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

// A handler on the heap: how to call it and how to copy or free it, then the callable itself, in
// one block sized to it. A handler that holds one pointer, as most do ([this]), takes three words
// where a std::function on the heap took four and a header, which moved it up a size class. The
// two are function pointers written into the block, not a table per handler type: a virtual table
// or a static table of pointers per lambda would add to the program's relocated data, which every
// start writes, and the property tables' accessors alone are some 3,000 lambdas.
template <class R, class... A>
struct Handler {
  using Invoker = R (*)(const Handler*, A&&...);
  // Copies the handler (Copy) or frees it (null).
  using Manager = Handler* (*)(Handler*, bool Copy);
  Invoker invoke;
  Manager manage;
};

template <class F, class R, class... A>
struct HandlerOf final : Handler<R, A...> {
  template <class G>
    requires(!std::is_same_v<std::remove_cvref_t<G>, HandlerOf>)
  explicit HandlerOf(G&& Callable) : Handler<R, A...>{&Invoke, &Manage}, callable(std::forward<G>(Callable)) {}
  HandlerOf(const HandlerOf&) = default;

  static R Invoke(const Handler<R, A...>* Self, A&&... Args) {
    F& f = static_cast<const HandlerOf*>(Self)->callable;
    if constexpr (std::is_void_v<R>)
      std::invoke(f, std::forward<A>(Args)...);
    else
      return std::invoke(f, std::forward<A>(Args)...);
  }
  static Handler<R, A...>* Manage(Handler<R, A...>* Self, bool Copy) {
    auto* self = static_cast<HandlerOf*>(Self);
    if (Copy) return new HandlerOf(*self);
    delete self;
    return nullptr;
  }

  // Called through a const event, as a std::function is, on a callable of its own.
  mutable F callable;
};

}  // namespace event_detail

template <class R, class... A>
class TEvent<R(A...)> {
  using Handler = event_detail::Handler<R, A...>;

 public:
  using Signature = R(A...);

  TEvent() noexcept = default;
  TEvent(std::nullptr_t) noexcept {}
  TEvent(const TEvent& Other) : FHandler(Other.FHandler ? Other.FHandler->manage(Other.FHandler, true) : nullptr) {}
  TEvent(TEvent&& Other) noexcept : FHandler(std::exchange(Other.FHandler, nullptr)) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && !std::is_null_pointer_v<std::remove_cvref_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  TEvent(F&& Callable) {
    if (!event_detail::IsNull(Callable))
      FHandler = new event_detail::HandlerOf<std::decay_t<F>, R, A...>(std::forward<F>(Callable));
  }
  ~TEvent() { Reset(); }

  TEvent& operator=(const TEvent& Other) {
    TEvent(Other).Swap(*this);
    return *this;
  }
  TEvent& operator=(TEvent&& Other) noexcept {
    TEvent(std::move(Other)).Swap(*this);
    return *this;
  }
  TEvent& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && !std::is_null_pointer_v<std::remove_cvref_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  TEvent& operator=(F&& Callable) {
    TEvent(std::forward<F>(Callable)).Swap(*this);
    return *this;
  }

  void Swap(TEvent& Other) noexcept { std::swap(FHandler, Other.FHandler); }

  explicit operator bool() const noexcept { return FHandler != nullptr; }
  friend bool operator==(const TEvent& Event, std::nullptr_t) noexcept { return !Event; }

  R operator()(A... Args) const {
    if (!FHandler) throw std::bad_function_call();
    return FHandler->invoke(FHandler, std::forward<A>(Args)...);
  }

  // The handler as a std::function: empty when none is set.
  std::function<R(A...)> AsFunction() const {
    if (!FHandler) return nullptr;
    return [Event = *this](A... Args) -> R { return Event(std::forward<A>(Args)...); };
  }

 private:
  void Reset() noexcept {
    if (Handler* h = std::exchange(FHandler, nullptr)) h->manage(h, false);
  }

  Handler* FHandler = nullptr;
};
