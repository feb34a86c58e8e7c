#include "platform/embedded_fonts.h"

// The build passes the files' paths (LAUNCHER_FONT_*); .incbin keeps the
// bytes out of the compiler and the build graph re-runs it when they change.
// clang-format off
#define LAUNCHER_EMBED(name, path)                              \
  asm(".pushsection .rodata.launcher_fonts,\"a\",@progbits\n"   \
      ".balign 16\n"                                            \
      ".globl " #name "_begin\n"                                \
      ".hidden " #name "_begin\n"                               \
      #name "_begin:\n"                                         \
      ".incbin \"" path "\"\n"                                  \
      ".globl " #name "_end\n"                                  \
      ".hidden " #name "_end\n"                                 \
      #name "_end:\n"                                           \
      ".popsection\n");                                         \
  extern "C" const uint8_t name##_begin[];                      \
  extern "C" const uint8_t name##_end[];
// clang-format on

LAUNCHER_EMBED(launcher_font_loma, LAUNCHER_FONT_LOMA)
LAUNCHER_EMBED(launcher_font_loma_bold, LAUNCHER_FONT_LOMA_BOLD)
LAUNCHER_EMBED(launcher_font_cjk, LAUNCHER_FONT_CJK)

namespace {

std::span<const uint8_t> Bytes(const uint8_t* begin, const uint8_t* end) {
  return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace

std::optional<EmbeddedFont> FindEmbeddedFont(int resourceId) {
  // One CJK face serves the three CJK names: Debian has no small free
  // TrueType (not collection) CJK font with a bold face.
  switch (resourceId) {
    case 138:
      return EmbeddedFont{Bytes(launcher_font_loma_begin, launcher_font_loma_end), "Loma", false};
    case 139:
      return EmbeddedFont{Bytes(launcher_font_loma_bold_begin, launcher_font_loma_bold_end), "Loma",
                          true};
    case 142:
      return EmbeddedFont{Bytes(launcher_font_cjk_begin, launcher_font_cjk_end),
                          "Droid Sans Fallback", true};
    case 143:
    case 144:
      return EmbeddedFont{Bytes(launcher_font_cjk_begin, launcher_font_cjk_end),
                          "Droid Sans Fallback", false};
    default:
      return std::nullopt;
  }
}
