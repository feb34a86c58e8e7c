// The launcher's fixed folders, relative to the working folder (which the
// entry point makes the executable's folder), and the executable's own
// folder. Each text is built once; any thread, the first call included.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kBaseFolder = ".";

const std::string& SaveFolder();         // "./save"
const std::string& UpdateFolder();       // "./update"
const std::string& ExceptionFolder();    // "./exception"
const std::string& PreDownloadFolder();  // "./update/predownload"

// The running executable's absolute folder with a trailing "/", or "./"
// when it cannot be determined.
const std::string& ExecutableFolder();

// ExecutableFolder() directly followed by "Emberfall Game".
const std::string& DefaultGameFolder();
