# Applies LAUNCHER_SANITIZE to everything built after this point.
if(LAUNCHER_SANITIZE)
  set(_flags -fsanitize=${LAUNCHER_SANITIZE} -fno-omit-frame-pointer -g)
  if(LAUNCHER_SANITIZE MATCHES "undefined")
    list(APPEND _flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_flags})
  add_link_options(-fsanitize=${LAUNCHER_SANITIZE})
endif()
