# Warnings every target of ours compiles with.
add_library(launcher_warnings INTERFACE)
target_compile_options(launcher_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
  $<$<BOOL:${LAUNCHER_WERROR}>:-Werror>)

# GCC 12 at -O3 reports -Wrestrict on ordinary std::string appends
# ("text" + str), a known false positive of that compiler's inliner
# (GCC bug 105329); the warning stays on for every other compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(launcher_warnings INTERFACE -Wno-restrict)
endif()
