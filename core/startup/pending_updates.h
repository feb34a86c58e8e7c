// The appliers of the two lists the launcher's own update leaves in the
// update folder: web-view runtime files ("cef_update.txt") and fonts
// ("font_update.txt"), each a JSON array of names. Every name is checked
// before it is joined to a folder (web-view files below "cef/", fonts as
// plain ".ttf" names); refused names are dropped. A name whose copy fails
// stays in its list, and the list goes once no name is left. Run by the
// hand-over process, and by the font installer on the UI thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kCefUpdateList = "cef_update.txt";
inline constexpr std::string_view kFontUpdateList = "font_update.txt";

struct UpdatePlaces {
  std::string launcherFolder;
  std::string updateFolder;
  // The launcher's own folder below the user's font folder: a font of the
  // launcher's name that the user keeps beside it is never touched.
  std::string fontFolder;
};

// The launcher's own folders; no font folder without a user font folder.
UpdatePlaces DefaultUpdatePlaces();

// A name the web-view list may carry: a safe relative path below "cef/".
bool IsCefUpdateName(std::string_view name);
// A name the font list may carry: a plain file name ending in ".ttf".
bool IsFontUpdateName(std::string_view name);

// Copies update/<name> over <launcher>/<name>, creating its folders, and
// deletes the source once copied. A folder on the way that is a symbolic
// link refuses the name, so nothing is written outside the launcher
// folder. Nothing happens when the list is absent or unreadable.
void ApplyPendingCefUpdate(const UpdatePlaces& places);
void ApplyPendingCefUpdate();

// Copies update/<name> into the font folder and then over
// <launcher>/<name>; the source goes when both copies succeeded. Only a
// failed copy into the font folder keeps the name. Returns the fonts
// placed in the font folder.
std::vector<std::string> ApplyPendingFontUpdate(const UpdatePlaces& places);
std::vector<std::string> ApplyPendingFontUpdate();
