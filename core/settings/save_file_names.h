// The names of the files in the save folder. Constant data.
#pragma once

#include <string_view>

inline constexpr std::string_view kSettingFileName = "setting.json";
inline constexpr std::string_view kEnvConfigFileName = "EnvConfig.json";
inline constexpr std::string_view kDownloadLogFileName = "Log.json";
inline constexpr std::string_view kGroupIdFileName = "gid.txt";
inline constexpr std::string_view kExtraConfigFileName = "extra_config.txt";
inline constexpr std::string_view kKeyStoreFileName = "registry.json";
inline constexpr std::string_view kDownloadTraceFileName = "dltrace.log";
// What the gate sends for the game, handed on to the game's save folder.
inline constexpr std::string_view kTransToGameFileName = "TransToGame";
// The game's own log in its save folder.
inline constexpr std::string_view kGameLogFileName = "log.txt";
