# Cross build for 32-bit Windows. Its programs run under 32-bit Wine, which
# starts only where the kernel runs 32-bit programs (scripts/starts-program).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TESSALINE_MINGW_TRIPLE i686-w64-mingw32)
set(TESSALINE_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
