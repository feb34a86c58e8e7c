// The skin package's common configuration (titles, links, text overrides).
#include "core/launcher_context.h"

// Nothing to read until the skin package is built into the launcher.
bool LauncherContext::LoadCommonConfig() { return false; }
