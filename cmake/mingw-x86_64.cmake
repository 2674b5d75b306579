# Cross build for 64-bit Windows. Its programs run under 64-bit Wine, which
# every machine here starts.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TESSALINE_MINGW_TRIPLE x86_64-w64-mingw32)
set(TESSALINE_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
