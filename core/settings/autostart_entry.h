// The XDG autostart entry that makes the session start the launcher: the
// real effect of the autostart value on this platform. Any thread; writes
// are atomic, two writers are not coordinated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kAutostartEntryName = "zeb-launcher.desktop";

// $XDG_CONFIG_HOME/autostart (default ~/.config/autostart); empty when no
// home folder is known.
std::string AutostartFolder();

// One Exec argument by the desktop-entry rules: always in double quotes,
// with " ` $ \ escaped by a backslash, "%" doubled, and then the string
// escape of every backslash. Nothing for a text with a control character,
// which the format cannot carry in an argument.
std::optional<std::string> QuoteExecArgument(std::string_view argument);

// The entry's text for starting program; nothing when it cannot be quoted.
std::optional<std::string> AutostartEntryText(std::string_view program);

// Writes folder/kAutostartEntryName (the folder created as needed); false
// when program cannot be quoted or the file cannot be written.
bool WriteAutostartEntry(const std::string& folder, std::string_view program);
// Removes it; true also when there was none.
bool RemoveAutostartEntry(const std::string& folder);
bool AutostartEntryExists(const std::string& folder);
