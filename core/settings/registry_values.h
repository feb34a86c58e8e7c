// Text values in the key store (the registry's stand-in): the
// compare-then-write rule of the autostart and font values, its removal,
// and the autostart names. Any thread; the store locks for itself.
#pragma once

#include <string>
#include <string_view>

#include "platform/key_store.h"

inline constexpr std::string_view kAutostartKey =
    "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kAutostartFallbackKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kAutostartValueName = "ZEBLauncher";

// A stored text longer than this many UTF-16 code units does not fit the
// comparison buffer and so counts as different from any value.
inline constexpr size_t kCompareLimit = 129;

// Sets valueName under key (or fallbackKey, which may be empty, when key
// cannot be written) to value. 0 when the value already holds exactly
// value, 1 when it was written, -1 when no key can be written, the write
// failed or store is null. The stored value is looked up under key and,
// when key has none, under fallbackKey; the store cannot tell a missing key
// from a missing value.
int WriteHklmString(KeyStore* store, std::string_view key, std::string_view fallbackKey,
                    std::string_view valueName, std::string_view value);

// Deletes valueName under key, or under fallbackKey only when key cannot be
// written. False when neither can or the store is null.
bool DeleteHklmValue(KeyStore* store, std::string_view key, std::string_view fallbackKey,
                     std::string_view valueName);
