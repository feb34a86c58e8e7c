// An in-memory key store for tests: values under keys, keys that refuse
// writing, a switch that makes every write fail, and a count of writes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/key_store.h"

namespace coretest {

class FakeKeyStore : public KeyStore {
 public:
  bool CanWrite(const std::string& key) override { return !readOnlyKeys.contains(key); }

  std::optional<std::string> ReadString(const std::string& key,
                                        const std::string& valueName) override {
    const auto it = values.find({key, valueName});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }

  bool WriteString(const std::string& key, const std::string& valueName,
                   const std::string& value) override {
    if (!CanWrite(key) || failWrites) return false;
    ++writes;
    values[{key, valueName}] = value;
    return true;
  }

  bool DeleteValue(const std::string& key, const std::string& valueName) override {
    if (!CanWrite(key)) return false;
    values.erase({key, valueName});
    return true;
  }

  std::map<std::pair<std::string, std::string>, std::string> values;
  std::set<std::string> readOnlyKeys;
  bool failWrites = false;
  int writes = 0;
};

}  // namespace coretest
