// The launcher's own font files, built into the executable from Debian's
// free fonts, by their resource id. Read-only data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct EmbeddedFont {
  std::span<const uint8_t> bytes;
  // The family fontconfig sees in the file, and whether it is the bold
  // face, so the launcher's own family names can be aliased to it.
  const char* family = "";
  bool bold = false;
};

// Nothing for an id that is not built in.
std::optional<EmbeddedFont> FindEmbeddedFont(int resourceId);
