# SQLite for the Windows build: the single-file source that
# scripts/setup-windows makes from Debian's source package (no Debian package
# ships SQLite built for mingw), compiled here with the cross compiler into a
# static library under the name the Linux build finds (SQLite::SQLite3).
set(TESSALINE_SQLITE_SOURCE_DIR /usr/local/src/tessaline-sqlite CACHE PATH
    "Folder with sqlite3.c and sqlite3.h for the Windows build")
if(NOT EXISTS ${TESSALINE_SQLITE_SOURCE_DIR}/sqlite3.c)
  message(FATAL_ERROR "No sqlite3.c in ${TESSALINE_SQLITE_SOURCE_DIR}: run scripts/setup-windows")
endif()

enable_language(C)
add_library(tessaline_sqlite3 STATIC ${TESSALINE_SQLITE_SOURCE_DIR}/sqlite3.c)
target_include_directories(tessaline_sqlite3 SYSTEM PUBLIC ${TESSALINE_SQLITE_SOURCE_DIR})
# Not our code: its warnings are SQLite's to answer, not ours.
target_compile_options(tessaline_sqlite3 PRIVATE -w)
target_compile_definitions(tessaline_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
add_library(SQLite::SQLite3 ALIAS tessaline_sqlite3)
