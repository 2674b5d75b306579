#!/usr/bin/env bash
# Checks the Windows package that scripts/package-windows made in dist/, the
# way a church volunteer would use it, under Wine:
#   - the zip holds exactly the programs and README.txt (CRLF line ends), the
#     programs stripped 32-bit Windows executables;
#   - the installer, run silently once for all users and once just for the
#     current user into two folders, installs the zip's very files, an
#     uninstaller, an Add/Remove Programs entry in HKLM or HKCU and a Start
#     menu shortcut to the window in that mode's Start menu;
#   - each installed tessaline-convert.exe converts the sample library to the
#     golden song files;
#   - each silent uninstall removes its own files, entry and shortcut, leaves
#     the other installation alone and leaves a file it did not install.
# Uses $WINEPREFIX when set (one Wine start for the whole test run), else
# build-windows/wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD

# The package holds the 32-bit programs and a 32-bit installer: 32-bit Wine,
# which starts only where the kernel runs 32-bit programs.
source cmake/wine-select win32
export WINEPREFIX=${WINEPREFIX:-$source/build-windows/wine}
# No menu builder: Wine would copy the shortcuts into this Linux user's menus.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine writes Linux file names in the locale's encoding: without a UTF-8
# locale (a bare root shell has none) "Großer Gott" cannot be created.
export LC_ALL=C.UTF-8

version=$(sed -n 's/.*kVersionText = "Tessaline \([^"]*\)".*/\1/p' src/app/Version.h)
name=Tessaline-$version-windows-x86
zip=dist/$name.zip
setup=dist/$name-setup.exe
# The programs of the package: scripts/package-windows' list, with README.txt.
expected=(README.txt tessaline.exe tessaline-convert.exe)
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaline'

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for f in "$zip" "$setup"; do
  [ -f "$f" ] || { echo "check-package: $f is missing; run scripts/package-windows first" >&2; exit 1; }
done

# Start Wine first (making the prefix when there is none) with its services'
# output going nowhere: services started by a later call would keep that
# call's pipe open for as long as the Wine server lives.
wine cmd /c exit </dev/null >/dev/null 2>&1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Wine sees the Linux file system as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

sorted_lines() { printf '%s\n' "$@" | LC_ALL=C sort; }

# -- The zip -------------------------------------------------------------------
unzip -q "$zip" -d "$scratch/zip"
if [ "$(unzip -Z1 "$zip" | LC_ALL=C sort)" = "$(sorted_lines "${expected[@]}")" ]; then
  pass "the zip holds exactly: ${expected[*]}"
else
  fail "the zip holds $(unzip -Z1 "$zip" | tr '\n' ' '), expected ${expected[*]}"
fi

readme=$scratch/zip/README.txt
if [ -s "$readme" ] && [ "$(grep -c '' "$readme")" = "$(grep -c $'\r$' "$readme")" ]; then
  pass "README.txt ends every line with CRLF"
else
  fail "README.txt is empty or has a line without CRLF"
fi

for exe in "$scratch"/zip/*.exe; do
  headers=$(i686-w64-mingw32-objdump -h "$exe")
  if grep -q 'file format pei-i386' <<<"$headers" && ! grep -q '\.debug_' <<<"$headers"; then
    pass "$(basename "$exe") is a stripped 32-bit Windows program"
  else
    fail "$(basename "$exe") is not a stripped 32-bit Windows program"
  fi
done

# -- Install, convert, uninstall ---------------------------------------------
# A value of the uninstall entry in HKLM or HKCU, empty when there is none; the
# 32-bit view, where a 32-bit installer writes on 64-bit Windows too.
entry_value() {
  wine reg query "$1\\$uninstall_key" /v "$2" /reg:32 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_SZ *//p"
}
entry_location() { entry_value "$1" InstallLocation; }

# The uninstaller hands over to a copy of itself in the temporary folder and
# returns at once. It removes its own file before its entry, so wait until
# both are gone (at most a minute).
wait_for_uninstall() {
  local root=$1 folder=$2 i
  for ((i = 0; i < 120; i++)); do
    [ ! -e "$folder/uninstall.exe" ] && [ -z "$(entry_location "$root")" ] && return 0
    sleep 0.5
  done
  return 1
}

# The Start menu's programs folder of all users or of the current one, as a
# Linux path.
start_menu() {
  local windows
  windows=$(wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r')
  printf '%s/Microsoft/Windows/Start Menu/Programs' "$(wine winepath.exe -u "$windows" 2>/dev/null)"
}

modes=(AllUsers CurrentUser)
declare -A root=([AllUsers]=HKLM [CurrentUser]=HKCU)
declare -A shortcut=([AllUsers]="$(start_menu ProgramData)/Tessaline.lnk"
                     [CurrentUser]="$(start_menu APPDATA)/Tessaline.lnk")
installed=("${expected[@]}" uninstall.exe)

for mode in "${modes[@]}"; do
  folder=$scratch/$mode
  if wine "$setup" /S "/$mode" "/D=$(windows_path "$folder")"; then
    pass "$mode: the silent install ends well"
  else
    fail "$mode: the silent install failed with status $?"
  fi
  if [ "$(ls -A "$folder" 2>/dev/null | LC_ALL=C sort)" = "$(sorted_lines "${installed[@]}")" ]; then
    pass "$mode: installed exactly ${installed[*]}"
  else
    fail "$mode: installed $(ls -A "$folder" 2>/dev/null | tr '\n' ' '), expected ${installed[*]}"
  fi
  for f in "${expected[@]}"; do
    cmp -s "$folder/$f" "$scratch/zip/$f" || fail "$mode: the installed $f differs from the zip's"
  done
  location=$(entry_location "${root[$mode]}")
  uninstall=$(entry_value "${root[$mode]}" UninstallString)
  if [ "$location" = "$(windows_path "$folder")" ] &&
     [ "$uninstall" = "\"$(windows_path "$folder")\\uninstall.exe\"" ]; then
    pass "$mode: the Add/Remove Programs entry in ${root[$mode]} names the folder and its uninstaller"
  else
    fail "$mode: the entry in ${root[$mode]} names '$location' and '$uninstall', expected the folder $(windows_path "$folder")"
  fi

  # A shell link names its target in the Windows path's letters.
  if [ -f "${shortcut[$mode]}" ] &&
     grep -aqF "$(windows_path "$folder")\tessaline.exe" <(tr -d '\0' <"${shortcut[$mode]}"); then
    pass "$mode: the Start menu has a shortcut to the installed window"
  else
    fail "$mode: no shortcut to $(windows_path "$folder")\tessaline.exe at ${shortcut[$mode]}"
  fi

  out=$scratch/songs-$mode
  wine "$folder/tessaline-convert.exe" --code-page 1252 "$(windows_path "$source/samples/Songs.DB")" \
    "$(windows_path "$out")" >"$scratch/convert.txt" 2>&1 || fail "$mode: the conversion failed: $(cat "$scratch/convert.txt")"
  first_line=$(head -n 1 "$scratch/convert.txt" | tr -d '\r')
  [ "$first_line" = "12 songs written." ] || fail "$mode: the converter's first line is '$first_line'"
  if diff -r "$out" tests/golden/sample >"$scratch/diff.txt" 2>&1; then
    pass "$mode: the installed converter writes the golden files of the sample library"
  else
    fail "$mode: the converted songs differ from tests/golden/sample: $(cat "$scratch/diff.txt")"
  fi
done

# Something of the user's in the per-user folder, which the uninstaller did
# not install and must leave where it is, with the folder around it.
mkdir -p "$scratch/CurrentUser"
echo "my own notes" >"$scratch/CurrentUser/notes.txt"

for mode in "${modes[@]}"; do
  folder=$scratch/$mode
  wine "$folder/uninstall.exe" /S || fail "$mode: the silent uninstall failed with status $?"
  wait_for_uninstall "${root[$mode]}" "$folder" ||
    fail "$mode: uninstall.exe or the entry in ${root[$mode]} is still there after a minute"

  [ ! -e "${shortcut[$mode]}" ] || fail "$mode: the uninstall left the Start menu shortcut"
  left=$(ls -A "$folder" 2>/dev/null || true)
  if [ "$mode" = CurrentUser ] && [ "$left" = notes.txt ]; then
    pass "$mode: the uninstall removed what it installed and left notes.txt and its folder"
  elif [ "$mode" = AllUsers ] && [ ! -e "$folder" ]; then
    pass "$mode: the uninstall removed what it installed and its folder"
  else
    fail "$mode: after the uninstall the folder holds: $(tr '\n' ' ' <<<"$left")"
  fi
  # The other installation, if still there, keeps its entry.
  for other in "${modes[@]}"; do
    if [ "$other" != "$mode" ] && [ -e "$scratch/$other/uninstall.exe" ] &&
       [ "$(entry_location "${root[$other]}")" != "$(windows_path "$scratch/$other")" ]; then
      fail "$mode: uninstalling it removed the entry of the $other installation"
    fi
  done
done
if [ -z "$(entry_location HKLM)$(entry_location HKCU)" ]; then
  pass "no uninstall entry is left"
else
  fail "an uninstall entry is left"
fi

if ((failures)); then
  echo "check-package: $failures failures" >&2
  exit 1
fi
echo "check-package: the Windows package works"
