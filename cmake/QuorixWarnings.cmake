# The compiler's warnings for every target of the project. A developer's
# build warns; QUORIX_WERROR (on in scripts/setup.sh test) makes every
# warning an error, so that what CI builds stays free of them.

option(QUORIX_WERROR "Treat every compiler warning as an error (scripts/setup.sh test turns it on)" OFF)

if(MSVC)
  # The sources are UTF-8 and hold Cyrillic literals: /utf-8 reads them so
  # whatever the system's code page. /W4 warns of a shadowed name too.
  add_compile_options(/W4 /permissive- /utf-8)
  if(QUORIX_WERROR)
    add_compile_options(/WX)
  endif()
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wshadow)
  if(QUORIX_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
