/*
 * Gives every update state its mode and builds patch paths from the version texts held by the
 * launcher context, so those must be loaded first.
 */
#include "core/context/state.h"

#include <algorithm>

#include "core/context/launcher_context.h"
#include "core/files/path_text.h"
#include "core/versions/version_file_names.h"

State::State() : State(StateMode::GameFiles) {}

State::State(StateMode stateMode) : mode(stateMode) {
  // Runs at construction, so errorShown is cleared even if ChangeState then drops the state.
  LauncherContext::Instance().errorShown = false;
}

std::string State::BuildPatchPath(std::string_view name) const {
  const LauncherContext& context = LauncherContext::Instance();
  std::string version;
  if (mode == StateMode::LauncherFiles) {
    version = context.launcherVersion.Get();
    std::replace(version.begin(), version.end(), '.', '_');
  } else {
    version = context.localGameVersion.Get();
  }
  return std::string(kPatchFolderName).append("/").append(version).append("/").append(name);
}
