// Helpers of the game road's on-screen tests: the main window's controls
// as the probe lists them, the install folder form and the folder chooser,
// and the check of a game folder against the served version map.
#pragma once

#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "core/files/md5.h"
#include "core/versions/version_map_io.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {

// The controls of a window by name; of two of one name the visible one.
inline std::map<std::string, Json::Value> ControlsOf(ui::ProbeClient& probe,
                                                     const std::string& windowClass) {
  std::map<std::string, Json::Value> controls;
  const auto reply = probe.ListControls(windowClass);
  if (!reply) return controls;
  for (const Json::Value& control : *reply) {
    const std::string name = control["name"].asString();
    auto [at, added] = controls.emplace(name, control);
    if (!added && !at->second["visible"].asBool()) at->second = control;
  }
  return controls;
}

// What the main button and the asset views show.
struct MainLook {
  std::string caption;
  bool enabled = false;
  int view = -1;
  std::map<std::string, Json::Value> controls;
  Json::Value Control(const std::string& name) const {
    const auto it = controls.find(name);
    return it == controls.end() ? Json::Value() : it->second;
  }
  std::string Text(const std::string& name) const { return Control(name)["text"].asString(); }
  bool Enabled(const std::string& name) const { return Control(name)["enabled"].asBool(); }
};

inline MainLook LookOf(ui::ProbeClient& probe) {
  MainLook look;
  look.controls = ControlsOf(probe, "Launcher");
  look.caption = look.controls["btn_game"]["textId"].asString();
  look.enabled = look.controls["btn_game"]["enabled"].asBool();
  look.view = look.controls["tab_assets"].get("selectedIndex", -1).asInt();
  return look;
}

inline bool HasKitWindow(ui::ProbeClient& probe, const std::string& windowClass) {
  return WindowEntry(probe, windowClass).has_value();
}

// Answers the folder chooser with a folder, once it is open (it opens on
// the display a moment after the click).
inline bool AnswerFolderChooser(ui::ProbeClient& probe, const std::string& folder,
                                std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  return testsupport::WaitUntil(
      [&] {
        Json::Value request;
        request["op"] = "folder";
        request["path"] = folder;
        const auto reply = probe.Ask(request);
        return reply && (*reply)["ok"].asBool();
      },
      timeout);
}

// A launcher folder that is not on its first run: its settings file with
// the game folder, the close choice made and the automatic update as given.
inline void WriteEnvConfig(const fs::path& launcher, const fs::path& game, bool autoUpdate) {
  fs::create_directories(launcher / "save");
  std::ofstream(launcher / "save/EnvConfig.json")
      << "{\"closeToHide\": false, \"autoUpdate\": " << (autoUpdate ? "true" : "false")
      << ", \"gamePath\": \"" << game.string() << "\"}";
}

// The settings' switch that keeps a continue or an update from starting
// the game at its end, as an override of the service's settings.
inline Json::Value KeepTheGameFromStarting() {
  Json::Value overrides;
  overrides["DisableAutoEnterGame"] = true;
  return overrides;
}

// Whether a telemetry log holds a launcher detail with this action id
// (the bodies are logged with their quotes escaped).
inline bool HasLauncherDetail(const std::string& log, const std::string& actionId) {
  for (size_t at = log.find("action_id"); at != std::string::npos;
       at = log.find("action_id", at + 1)) {
    const std::string after = log.substr(at + 9, 12);
    const size_t id = after.find(actionId);
    if (id != std::string::npos && after.find_first_of("0123456789") == id) return true;
  }
  return false;
}

// Empty when every file of the served map is in the game folder with its
// md5 and the folder's map is the served one; else what differs.
inline std::string DifferencesFromServedMap(const fs::path& game, const fs::path& served) {
  VersionMap map;
  std::string errors;
  if (!LoadVersionMapFile((served / "version_map.txt").string(), map, errors)) {
    return "the served map cannot be read: " + errors;
  }
  std::string differences;
  for (const auto& [name, entry] : map) {
    if (name == "version") continue;
    std::string md5;
    int64_t size = 0;
    if (!FileMd5Hex((game / name).string(), md5, size) || md5 != entry.md5) {
      differences += name + " ";
    }
  }
  std::string local;
  std::string servedMd5;
  int64_t size = 0;
  if (!FileMd5Hex((game / "version_map.txt").string(), local, size) ||
      !FileMd5Hex((served / "version_map.txt").string(), servedMd5, size) || local != servedMd5) {
    differences += "version_map.txt";
  }
  return differences;
}

}  // namespace formstest
