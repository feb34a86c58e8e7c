/*
 * Keeps one text value in a key store current under a preferred key with an optional fallback.
 * WriteHklmString reads and compares before it writes, while DeleteHklmValue deletes without
 * looking; both pick their target by asking CanWrite, first for key and then for fallbackKey.
 */
#include "core/settings/registry_values.h"

#include <optional>

#include "core/text/utf16_length.h"

int WriteHklmString(KeyStore* store, std::string_view key, std::string_view fallbackKey,
                    std::string_view valueName, std::string_view value) {
  if (store == nullptr) return -1;
  const std::string name(valueName);
  std::optional<std::string> held = store->ReadString(std::string(key), name);
  if (!held && !fallbackKey.empty()) held = store->ReadString(std::string(fallbackKey), name);
  // A match found under fallbackKey also returns 0, so nothing is then written under key, even if
  // it is writable.
  if (held && Utf16Length(*held) <= kCompareLimit && *held == value) return 0;

  std::string target(key);
  if (!store->CanWrite(target)) {
    if (fallbackKey.empty()) return -1;
    target = fallbackKey;
    if (!store->CanWrite(target)) return -1;
  }
  return store->WriteString(target, name, std::string(value)) ? 1 : -1;
}

bool DeleteHklmValue(KeyStore* store, std::string_view key, std::string_view fallbackKey,
                     std::string_view valueName) {
  if (store == nullptr) return false;
  std::string target(key);
  if (!store->CanWrite(target)) {
    if (fallbackKey.empty()) return false;
    target = fallbackKey;
    if (!store->CanWrite(target)) return false;
  }
  return store->DeleteValue(target, std::string(valueName));
}
