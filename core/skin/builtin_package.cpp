#include "core/skin/builtin_package.h"

// The package's checksum, written by the packer: a changed package changes
// this file's preprocessed text, so a compiler cache never hands back an
// object that still holds the old bytes.
#include "builtin_package_stamp.h"

asm(".section .rodata.launcher_builtin_package,\"a\",@progbits\n"
    ".balign 16\n"
    "launcher_builtin_package_begin:\n"
    ".incbin \"" BUILTIN_PACKAGE_FILE
    "\"\n"
    "launcher_builtin_package_end:\n"
    ".byte 0\n"
    ".previous\n"
    "# package " BUILTIN_PACKAGE_STAMP "\n");

extern "C" const uint8_t launcher_builtin_package_begin[];
extern "C" const uint8_t launcher_builtin_package_end[];

std::span<const uint8_t> BuiltinPackage() {
  return {launcher_builtin_package_begin, launcher_builtin_package_end};
}
