#!/usr/bin/env bash
# cmake/check-layers.cmake, which the build runs over src/, on small trees:
# it must stop an include from a layer above or beside, and let the rest be.
set -uo pipefail
check=$(dirname "$0")/../../cmake/check-layers.cmake
cmake=${1:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# expect OUTCOME FILE INCLUDE [PATTERN]: a tree of one file that includes
# one header; OUTCOME is "pass" or "fail", PATTERN what the failure names.
expect() {
  local outcome=$1 file=$2 header=$3 pattern=${4:-}
  local tree=$scratch/tree
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include "%s"\n#include <vector>\n' "$header" >"$tree/$file"
  local status=0
  "$cmake" -DSOURCE_DIR="$tree" -P "$check" >"$scratch/out" 2>&1 || status=$?
  if [ "$outcome" = pass ] && ((status != 0)); then
    echo "FAIL: $file including $header was refused: $(cat "$scratch/out")" >&2
    failures=$((failures + 1))
  elif [ "$outcome" = fail ] && ((status == 0)); then
    echo "FAIL: $file including $header was let through" >&2
    failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! grep -q "$pattern" "$scratch/out"; then
    echo "FAIL: $file including $header said '$(cat "$scratch/out")', expected '$pattern'" >&2
    failures=$((failures + 1))
  fi
}

expect pass os/Env.cpp compat/SysUtils.h
expect pass library/paradox/Format.cpp library/SongTable.h
expect pass ui/qt/SongGrid.cpp app/SongGridRecords.h
expect pass cli/main.cpp app/Version.h
expect pass app/ImportRun.cpp sys/stat.h
expect fail os/Env.cpp text/CodePage.h 'os/Env.cpp includes "text/CodePage.h"'
expect fail compat/System.cpp os/Env.h
expect fail library/Table.cpp app/ImportRun.h
expect fail ui/qt/SongGrid.cpp ui/win32/SongListView.h 'beside'
expect fail cli/main.cpp ui/qt/TdlImportAccess.h
expect fail shell/Thing.cpp os/Env.h 'in no layer'

if ((failures > 0)); then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all cases passed"
