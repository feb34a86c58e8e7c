#include "core/settings/registry_values.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fake_key_store.h"

namespace {

using coretest::FakeKeyStore;

const std::string kKey(kAutostartKey);
const std::string kFallback(kAutostartFallbackKey);
const std::string kName(kAutostartValueName);

int Write(FakeKeyStore& store, const std::string& value) {
  return WriteHklmString(&store, kKey, kFallback, kName, value);
}

TEST(WriteHklmString, ComparesBeforeWriting) {
  FakeKeyStore store;
  EXPECT_EQ(Write(store, "/opt/launcher.exe"), 1);
  EXPECT_EQ(store.values[std::pair(kKey, kName)], "/opt/launcher.exe");
  EXPECT_EQ(Write(store, "/opt/launcher.exe"), 0);
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(Write(store, "/srv/launcher.exe"), 1);
  EXPECT_EQ(store.values[std::pair(kKey, kName)], "/srv/launcher.exe");
}

TEST(WriteHklmString, ValueOnlyUnderTheFallbackCountsAsHeld) {
  FakeKeyStore store;
  // The comparison also reads the second key, so an equal value there is enough to skip the write.
  store.values[std::pair(kFallback, kName)] = "/opt/launcher.exe";
  EXPECT_EQ(Write(store, "/opt/launcher.exe"), 0);
  EXPECT_EQ(store.writes, 0);
}

TEST(WriteHklmString, ALongHeldValueIsWrittenAgain) {
  FakeKeyStore store;
  // A held text of 129 characters can still be recognised as equal. At 130 it no longer is, so the
  // same text is written again and the result is 1, not 0.
  const std::string fits(129, 'a');
  const std::string tooLong(130, 'a');
  store.values[std::pair(kKey, kName)] = fits;
  EXPECT_EQ(Write(store, fits), 0);
  store.values[std::pair(kKey, kName)] = tooLong;
  EXPECT_EQ(Write(store, tooLong), 1);
}

TEST(WriteHklmString, FallsBackToTheSecondKeyAndFailsWithoutAny) {
  FakeKeyStore store;
  store.readOnlyKeys = {kKey};
  EXPECT_EQ(Write(store, "x"), 1);
  EXPECT_EQ(store.values[std::pair(kFallback, kName)], "x");
  EXPECT_FALSE(store.values.contains(std::pair(kKey, kName)));

  EXPECT_EQ(WriteHklmString(&store, kKey, "", kName, "y"), -1);
  store.readOnlyKeys = {kKey, kFallback};
  EXPECT_EQ(Write(store, "y"), -1);

  FakeKeyStore failing;
  failing.failWrites = true;
  EXPECT_EQ(Write(failing, "x"), -1);
  EXPECT_EQ(WriteHklmString(nullptr, kKey, kFallback, kName, "x"), -1);
}

TEST(DeleteHklmValue, UsesTheFallbackOnlyWhenTheFirstKeyCannotBeWritten) {
  FakeKeyStore store;
  store.values[std::pair(kKey, kName)] = "a";
  store.values[std::pair(kFallback, kName)] = "b";
  EXPECT_TRUE(DeleteHklmValue(&store, kKey, kFallback, kName));
  EXPECT_FALSE(store.values.contains(std::pair(kKey, kName)));
  EXPECT_TRUE(store.values.contains(std::pair(kFallback, kName)));

  store.readOnlyKeys = {kKey};
  store.values[std::pair(kKey, kName)] = "a";
  // True means that the delete went through under one key, not that the value is gone from both:
  // the first key still holds "a".
  EXPECT_TRUE(DeleteHklmValue(&store, kKey, kFallback, kName));
  EXPECT_TRUE(store.values.contains(std::pair(kKey, kName)));
  EXPECT_FALSE(store.values.contains(std::pair(kFallback, kName)));

  EXPECT_FALSE(DeleteHklmValue(nullptr, kKey, kFallback, kName));
}

}  // namespace
