/*
 * Checks that a callback bound to an owner does nothing once that owner is destroyed, whether it
 * is called directly, converted to another callback type or waiting in a loop's queue. Each owner
 * has its own identity, which copying and assignment do not pass on.
 */
#include "base/support_weak_callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/thread_registry.h"
#include "manual_loop.h"

namespace {

struct Owner : nbase::SupportWeakCallback {
  int calls = 0;
};

TEST(WeakCallback, CallsThroughOnlyWhileTheOwnerLives) {
  auto owner = std::make_unique<Owner>();
  // Captures the unique_ptr by reference, so after the reset the body would dereference null. The
  // later result of 0 therefore shows that the body was skipped.
  std::function<int(int)> twice = owner->ToWeakCallback([&owner](int n) {
    ++owner->calls;
    return 2 * n;
  });
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(owner->calls, 1);
  owner.reset();
  EXPECT_EQ(twice(21), 0);  // value-initialised, and the owner is not touched
}

TEST(WeakCallback, AConvertedCallbackStaysBoundToTheSameOwner) {
  auto owner = std::make_unique<Owner>();
  const nbase::WeakCallback<nbase::Closure> closure = owner->ToWeakCallback([] {});
  EXPECT_FALSE(closure.Expired());
  owner.reset();
  EXPECT_TRUE(closure.Expired());
}

TEST(SupportWeakCallback, ACopyIsAnOwnerOfItsOwn) {
  auto original = std::make_unique<Owner>();
  auto boundToOriginal = original->ToWeakCallback([] {});
  auto copy = std::make_unique<Owner>(*original);
  auto boundToCopy = copy->ToWeakCallback([] {});
  // If the copy shared the original's identity, ending it would either expire both callbacks or
  // neither.
  copy.reset();
  EXPECT_FALSE(boundToOriginal.Expired());
  EXPECT_TRUE(boundToCopy.Expired());
  *original = Owner();  // assignment keeps the owner's identity
  EXPECT_FALSE(boundToOriginal.Expired());
}

TEST(WeakCallback, APostedTaskIsSkippedOnceItsOwnerIsGone) {
  ManualLoop m;
  ASSERT_TRUE(nbase::RegisterThread(0));
  auto owner = std::make_unique<Owner>();
  std::string ran;
  nbase::PostTaskToThread(0, owner->ToWeakCallback([&ran] { ran += "kept "; }));
  m.loop.RunUntilIdle();
  // Accepted while the owner lives. The owner is checked when the task runs, not when it is
  // posted, so the reset below still stops it.
  nbase::PostTaskToThread(0, owner->ToWeakCallback([&ran] { ran += "dropped "; }));
  owner.reset();
  m.loop.RunUntilIdle();
  EXPECT_EQ(ran, "kept ");
}

}  // namespace
