// The launcher's fixed folders, relative to the working folder (which the
// entry point makes the executable's folder), and the executable's own
// folder. Each text is built once; any thread, the first call included.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kBaseFolder = ".";

// Folder names, each below the launcher's folder (the game's save folder
// shares the name of the launcher's).
inline constexpr std::string_view kSaveFolderName = "save";
inline constexpr std::string_view kUpdateFolderName = "update";
inline constexpr std::string_view kExceptionFolderName = "exception";
inline constexpr std::string_view kPreDownloadFolderName = "predownload";  // below update
inline constexpr std::string_view kWebRuntimeFolderName = "cef";
inline constexpr std::string_view kWebDataFolderName = "cef_temp";
inline constexpr std::string_view kDependenceFolderName = "dependence";
// The launcher's own folder in the user's configuration folder and in the
// user's font folder: what the launcher writes there is kept apart from
// the user's own files.
inline constexpr std::string_view kLauncherUserFolderName = "zeb-launcher";

const std::string& SaveFolder();         // "./save"
const std::string& UpdateFolder();       // "./update"
const std::string& ExceptionFolder();    // "./exception"
const std::string& PreDownloadFolder();  // "./update/predownload"

// The running executable's absolute folder with a trailing "/", or "./"
// when it cannot be determined.
const std::string& ExecutableFolder();

// ExecutableFolder() directly followed by "Emberfall Game".
const std::string& DefaultGameFolder();
