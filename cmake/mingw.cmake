# What the two Windows toolchain files share: a cross build with Debian's
# mingw-w64 (scripts/setup-windows) for TESSALINE_MINGW_TRIPLE, tested under
# the Wine of TESSALINE_WINE_ARCH. The posix thread model, because std::thread
# and std::mutex need it (the default alternative is win32); the runtime is
# linked statically, so each .exe stands alone without a DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TESSALINE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSALINE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSALINE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSALINE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest, and the tests' discovery, start the Windows programs through Wine in
# the build's own prefix (cmake/wine-run makes it on first use).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${TESSALINE_WINE_ARCH} ${CMAKE_BINARY_DIR}/wine)
