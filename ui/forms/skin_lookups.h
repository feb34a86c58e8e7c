// What the forms and views take from the skins by name, gathered from
// their own lists, so the skin test checks the shipped skins against what
// the code looks up rather than against a copy.
#pragma once

#include <string_view>
#include <vector>

namespace ui {

struct SkinLookup {
  std::string_view skinFile;  // relative to the theme folder
  std::vector<std::string_view> controls;
};

// Every skin file a form or view builds, with the controls it finds in it.
std::vector<SkinLookup> FormSkinLookups();
// The language keys the forms' code reads (texts that no skin names).
std::vector<std::string_view> FormTextIds();

}  // namespace ui
