// Callbacks bound to an owner's life: once the owner is destroyed, a weak
// callback does nothing. Threads, windows and views derive from
// SupportWeakCallback, so work posted on their behalf is dropped with them.
//
// The check is safe only where the owner cannot be destroyed while the
// callback runs: run a weak callback on the thread that destroys its owner,
// or destroy the owner only after that thread has stopped (a worker thread
// object deleted after Stop). Binding, copying and Expired: any thread.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace nbase {

// Lives exactly as long as its owner; only its expiry matters.
struct WeakFlag {};

template <typename F>
class WeakCallback {
 public:
  WeakCallback(std::weak_ptr<const WeakFlag> flag, F callable)
      : flag_(std::move(flag)), callable_(std::move(callable)) {}

  // A weak lambda becomes a weak Closure, bound to the same owner.
  template <typename G>
  requires(!std::same_as<G, F> && std::constructible_from<F, const G&>)
      WeakCallback(const WeakCallback<G>& other)
      : flag_(other.flag_), callable_(other.callable_) {}

  bool Expired() const { return flag_.expired(); }

  // Calls through while the owner lives; afterwards does nothing and gives a
  // value-initialised result.
  template <typename... Args>
  std::invoke_result_t<F&, Args...> operator()(Args&&... args) {
    using Result = std::invoke_result_t<F&, Args...>;
    if (Expired()) {
      if constexpr (std::is_void_v<Result>) {
        return;
      } else {
        return Result{};
      }
    }
    return std::invoke(callable_, std::forward<Args>(args)...);
  }

 private:
  template <typename>
  friend class WeakCallback;

  std::weak_ptr<const WeakFlag> flag_;
  F callable_;
};

class SupportWeakCallback {
 public:
  SupportWeakCallback() = default;
  // A copy is an owner of its own; callbacks bound to the original stay
  // bound to the original.
  SupportWeakCallback(const SupportWeakCallback&) {}
  SupportWeakCallback& operator=(const SupportWeakCallback&) { return *this; }
  virtual ~SupportWeakCallback() = default;

  template <typename F>
  WeakCallback<std::decay_t<F>> ToWeakCallback(F&& callable) const {
    return WeakCallback<std::decay_t<F>>(flag_, std::forward<F>(callable));
  }

  std::weak_ptr<const WeakFlag> GetWeakFlag() const { return flag_; }

 private:
  std::shared_ptr<const WeakFlag> flag_ = std::make_shared<WeakFlag>();
};

}  // namespace nbase
