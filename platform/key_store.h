// The launcher's registry: text values under keys, per user. Reads,
// writes and deletes report success; nothing throws. Any thread.
#pragma once

#include <optional>
#include <string>

class KeyStore {
 public:
  virtual ~KeyStore() = default;

  // False when the key cannot be opened for writing.
  virtual bool CanWrite(const std::string& key) = 0;
  virtual std::optional<std::string> ReadString(const std::string& key,
                                                const std::string& valueName) = 0;
  virtual bool WriteString(const std::string& key, const std::string& valueName,
                           const std::string& value) = 0;
  // False when the key cannot be opened; deleting a missing value succeeds.
  virtual bool DeleteValue(const std::string& key, const std::string& valueName) = 0;
};
