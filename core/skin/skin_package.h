// Chooses and opens the skin package: "resources.zip" beside the launcher
// through its copy in the update folder, else the built-in package. UI
// thread, at start and after an update replaced or removed "resources.zip".
#pragma once

inline constexpr const char* kReplacementPackageCopy = "update/tmp_resources.zip";

// The replacement is never opened in place, so the update can overwrite it
// while the launcher runs: it is copied over update/tmp_resources.zip
// (the folder is created when missing) and the copy is opened. A missing,
// unreadable or damaged replacement gives the built-in package, silently.
void LoadSkinPackage();
