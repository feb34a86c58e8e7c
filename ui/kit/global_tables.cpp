/*
 * Holds the colour and class tables behind one shared pointer to constant data. Lookups take their
 * own reference and search it; a load or a single addition fills a fresh table and then swaps the
 * pointer, so a published table is not modified. Fonts live in their own table, which a load
 * begins and commits alongside.
 */
#include "ui/kit/global_tables.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "core/skin/resource_store.h"
#include "ui/kit/kit_font.h"

namespace ui {
namespace {

struct Tables {
  std::map<std::string, ArgbColor, std::less<>> colors;
  std::map<std::string, std::string, std::less<>> classes;
};

// Starts with an empty table rather than null, so lookups need no null check before the first
// load.
std::shared_ptr<const Tables>& Current() {
  static std::shared_ptr<const Tables> tables = std::make_shared<const Tables>();
  return tables;
}

bool IsTrue(const char* text) { return std::string_view(text) == "true"; }

}  // namespace

std::optional<ArgbColor> ParseColorValue(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  ArgbColor value = 0;
  for (char c : text.substr(1)) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<ArgbColor>(digit);
  }
  // Six digits leave the top byte zero, so full opacity is added: "#102030" becomes 0xFF102030.
  // With eight digits the first two are already the alpha.
  if (text.size() == 7) value |= 0xFF000000u;
  return value;
}

std::optional<ArgbColor> FindGlobalColor(std::string_view nameOrValue) {
  const auto tables = Current();
  // Names are tried first, so an entry whose name looks like a colour value wins over parsing it.
  auto found = tables->colors.find(nameOrValue);
  if (found != tables->colors.end()) return found->second;
  return ParseColorValue(nameOrValue);
}

std::optional<std::string> FindGlobalClass(std::string_view name) {
  const auto tables = Current();
  auto found = tables->classes.find(name);
  if (found == tables->classes.end()) return std::nullopt;
  return found->second;
}

bool LoadGlobalXml() {
  auto tables = std::make_shared<Tables>();
  // Begin and commit run whether or not the XML can be read, and the new table is published either
  // way, so a failed load does not keep the old colours and classes.
  BeginKitFontTable();
  std::string bytes;
  pugi::xml_document doc;
  bool ok = GetResFileData("global.xml", bytes) &&
            doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (ok) {
    for (pugi::xml_node node : doc.document_element().children()) {
      const std::string_view element = node.name();
      if (element == "Font") {
        // A missing attribute reads as an empty string in pugixml, so an absent size becomes 0 and
        // an absent flag false.
        RegisterKitFont(
            node.attribute("id").value(), node.attribute("name").value(),
            std::atoi(node.attribute("size").value()), IsTrue(node.attribute("bold").value()),
            IsTrue(node.attribute("underline").value()), IsTrue(node.attribute("italic").value()),
            IsTrue(node.attribute("default").value()));
      } else if (element == "Color" || element == "TextColor") {
        // An unreadable value adds no entry; of two valid colours with the same name, the later
        // one stays.
        if (auto color = ParseColorValue(node.attribute("value").value())) {
          tables->colors[node.attribute("name").value()] = *color;
        }
      } else if (element == "Class") {
        tables->classes[node.attribute("name").value()] = node.attribute("value").value();
      }
    }
  }
  CommitKitFontTable();
  Current() = std::move(tables);
  return ok;
}

void ClearGlobalTables() {
  RemoveAllKitFonts();
  Current() = std::make_shared<const Tables>();
}

void AddGlobalColor(const std::string& name, ArgbColor color) {
  // Copies the whole table for one entry, so many additions in a row cost a copy each.
  auto tables = std::make_shared<Tables>(*Current());
  tables->colors[name] = color;
  Current() = std::move(tables);
}

void AddGlobalClass(const std::string& name, const std::string& attributes) {
  auto tables = std::make_shared<Tables>(*Current());
  tables->classes[name] = attributes;
  Current() = std::move(tables);
}

}  // namespace ui
