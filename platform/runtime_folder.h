// The per-user runtime folder that holds the named locks and the window
// table's endpoints: $XDG_RUNTIME_DIR/launcher, or /tmp/launcher-<uid> when
// the variable is unset. Created mode 0700 and refused unless it is a real
// folder owned by this user. Any thread.
#pragma once

#include <string>

// The folder's path, created on demand; empty when it cannot be made safe.
std::string RuntimeFolder();
