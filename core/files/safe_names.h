// The one check for names from outside (version maps, patch and update
// lists, md5 and version texts) before they are joined to a folder; a name
// that fails is an error of the reply that carried it. Any thread.
#pragma once

#include <string_view>

// A relative path that stays below the folder it is joined to: "/"-separated
// segments, none empty, "." or ".."; no leading or trailing "/"; no "\",
// ":" or ASCII control character (0x00-0x1F, 0x7F). Other characters are
// allowed as well-formed UTF-8; other bytes are not.
bool IsSafeRelativePath(std::string_view name);

// Exactly 32 lowercase hex digits.
bool IsMd5Text(std::string_view text);

// Three decimal numbers joined by "_", each within the 32-bit range so
// that it also reads as a version text ("1_2_3", "2024_10_01").
bool IsVersionFolderName(std::string_view text);
