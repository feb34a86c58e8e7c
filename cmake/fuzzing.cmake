# LAUNCHER_FUZZ builds the libFuzzer targets in tests/fuzz/ with clang:
# everything is compiled with coverage for the fuzzer and with
# AddressSanitizer and UndefinedBehaviorSanitizer; only the targets link
# libFuzzer's main. The g++ configurations never set it.
if(LAUNCHER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LAUNCHER_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(LAUNCHER_SANITIZE)
    message(FATAL_ERROR "LAUNCHER_FUZZ brings its own sanitizers; leave LAUNCHER_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
