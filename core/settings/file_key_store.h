// The launcher's key store on this platform: one JSON file per user,
// {"key": {"value name": "text"}}, replaced atomically on every write. A
// store file that cannot be read or parsed is moved aside under a new name
// (said on stderr) before anything is written, never silently replaced.
// The autostart value also has its real effect: writing it writes the XDG
// autostart entry that starts the value's program, deleting it removes the
// entry, and it reads as absent while the entry is missing. Any thread; one
// lock guards the file within the process.
#pragma once

#include <json/value.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/key_store.h"

class FileKeyStore : public KeyStore {
 public:
  // storePath: the JSON file; autostartFolder: where the autostart entry
  // goes.
  FileKeyStore(std::string storePath, std::string autostartFolder);

  // $XDG_CONFIG_HOME/zeb-launcher/registry.json and the user's autostart
  // folder.
  static std::unique_ptr<FileKeyStore> ForUser();

  bool CanWrite(const std::string& key) override;
  std::optional<std::string> ReadString(const std::string& key,
                                        const std::string& valueName) override;
  bool WriteString(const std::string& key, const std::string& valueName,
                   const std::string& value) override;
  bool DeleteValue(const std::string& key, const std::string& valueName) override;

  const std::string& storePath() const { return storePath_; }

 private:
  bool Load(Json::Value& root);  // with mutex_ held

  std::string storePath_;
  std::string autostartFolder_;
  std::mutex mutex_;
  bool stuckReported_ = false;
};
