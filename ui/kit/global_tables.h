// The tables "global.xml" fills: colours by name and classes (named
// attribute lists), with the fonts of kit_font.h. A load builds new tables
// and publishes them whole, so no reader meets a half-filled one. UI
// thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/render_context.h"

namespace ui {

// "#AARRGGBB" or "#RRGGBB" (opaque); nothing for another text.
std::optional<ArgbColor> ParseColorValue(std::string_view text);
// A colour name of the table, else a colour value; nothing when neither.
std::optional<ArgbColor> FindGlobalColor(std::string_view nameOrValue);
// The attribute list of a class; nothing when the table has no such class.
std::optional<std::string> FindGlobalClass(std::string_view name);

// Reads "global.xml" of the theme folder: its Font elements (id, name,
// size, bold, underline, italic, default), Color elements (name, value)
// and Class elements (name, value: a name="value" list), in place of all
// three tables. False, with empty tables, when the file is missing or is
// not XML.
bool LoadGlobalXml();
// Empties the font, colour and class tables.
void ClearGlobalTables();

// For code and tests: one entry added to a copy that then takes the
// table's place.
void AddGlobalColor(const std::string& name, ArgbColor color);
void AddGlobalClass(const std::string& name, const std::string& attributes);

}  // namespace ui
