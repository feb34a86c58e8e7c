// Opens a web link in the user's browser through xdg-open, the desktop's
// own opener. Only http and https links leave the launcher this way, so a
// link from a server or a skin can never start a program or open a file.
// Any thread; returns once the opener has been started.
#pragma once

#include <string_view>

// True when url starts with "http://" or "https://" (scheme in any case),
// has something after it and holds no control character.
bool IsOpenableLink(std::string_view url);

// Starts xdg-open with url as its one argument; false when the link is
// refused or the opener cannot be started. The opener's own outcome is not
// waited for.
bool OpenLink(std::string_view url);
