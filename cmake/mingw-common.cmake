# Shared by the MinGW-w64 toolchain files; they set YURAPON_MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${YURAPON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${YURAPON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${YURAPON_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${YURAPON_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs run under Wine through our wrapper, which owns the prefix
# and starts a program again when Wine itself failed it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/run-windows-test)
