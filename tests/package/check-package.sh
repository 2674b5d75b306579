#!/usr/bin/env bash
# Checks a Windows package that scripts/package-windows made in dist/, the
# way a church volunteer would use it, under Wine:
#
#   tests/package/check-package.sh x64|x86
#
#   - the zip holds exactly the programs, README.txt, LICENSE.txt and
#     THIRD-PARTY-NOTICES.txt (the texts with CRLF line ends, the licences
#     the repository's), the programs stripped Windows executables of the
#     package's architecture;
#   - the installer, run silently once for all users and once just for the
#     current user into two folders, installs the zip's very files, an
#     uninstaller, an Add/Remove Programs entry in HKLM (in the registry view
#     of the package's architecture) or HKCU and a Start menu shortcut to the
#     window in that mode's Start menu;
#   - each installed tessaline-convert.exe converts the sample library to the
#     golden song files;
#   - each silent uninstall removes its own files, entry and shortcut, leaves
#     the other installation alone and leaves a file it did not install;
#   - while the installed window runs, a silent install over it and a silent
#     uninstall fail and change nothing; once it is closed both work;
#   - x64 only: installing it for all users over an x86 installation replaces
#     that (its files, entry and shortcut go) and uninstalls cleanly. Where
#     32-bit programs do not start, the x86 installation is stood in for by
#     an x64 one whose entry is moved to the 32-bit view, where an x86
#     installer writes it.
# x64 runs under 64-bit Wine on every machine; x86 needs 32-bit Wine, which
# starts only where the kernel runs 32-bit programs. The installed window is
# started too, so the check runs on a virtual display of its own (Xvfb), in
# $WINEPREFIX when set, else in a prefix of the package check's own whose
# graphics driver draws there (build-windows-x64/wine-package or
# build-windows/wine-package; the build's test prefix has none).
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD

arch=${1:-}
case "$arch" in
  x64) wine_arch=win64 build=build-windows-x64 view=64 format=pei-x86-64 objdump=x86_64-w64-mingw32-objdump ;;
  x86) wine_arch=win32 build=build-windows view=32 format=pei-i386 objdump=i686-w64-mingw32-objdump ;;
  *) echo "usage: check-package.sh x64|x86" >&2; exit 2 ;;
esac
if [ -z "${TESSALINE_CHECK_ON_DISPLAY:-}" ]; then
  export TESSALINE_CHECK_ON_DISPLAY=1
  # -a: the first free display number, so that parallel runs never meet.
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
source cmake/wine-select "$wine_arch"
export WINEPREFIX=${WINEPREFIX:-$source/$build/wine-package}
# No menu builder: Wine would copy the shortcuts into this Linux user's menus.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine writes Linux file names in the locale's encoding: without a UTF-8
# locale (a bare root shell has none) "Großer Gott" cannot be created.
export LC_ALL=C.UTF-8

version=$(scripts/version-of "$build")
name=Tessaline-$version-windows-$arch
zip=dist/$name.zip
setup=dist/$name-setup.exe
# The programs of the package: scripts/package-windows' list, with README.txt.
texts=(README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
expected=("${texts[@]}" tessaline.exe tessaline-convert.exe)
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
# The Wine server started here draws on this display, which ends with the
# check: so does the server, and whatever still runs in it.
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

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

for text in "${texts[@]}"; do
  file=$scratch/zip/$text
  if [ -s "$file" ] && [ "$(grep -c '' "$file")" = "$(grep -c $'\r$' "$file")" ]; then
    pass "$text ends every line with CRLF"
  else
    fail "$text is empty or has a line without CRLF"
  fi
done
# The licences are the repository's, line for line.
for pair in LICENSE.txt:LICENSE THIRD-PARTY-NOTICES.txt:THIRD-PARTY-NOTICES.txt; do
  if tr -d '\r' <"$scratch/zip/${pair%%:*}" | cmp -s - "${pair#*:}"; then
    pass "${pair%%:*} is the repository's ${pair#*:}"
  else
    fail "${pair%%:*} differs from the repository's ${pair#*:}"
  fi
done

for exe in "$scratch"/zip/*.exe; do
  headers=$("$objdump" -h "$exe")
  if grep -q "file format $format" <<<"$headers" && ! grep -q '\.debug_' <<<"$headers"; then
    pass "$(basename "$exe") is a stripped $arch Windows program"
  else
    fail "$(basename "$exe") is not a stripped $arch Windows program ($format)"
  fi
done

# -- Install, convert, uninstall ---------------------------------------------
# A value of the uninstall entry in HKLM or HKCU, empty when there is none; in
# the registry view VIEW, else in the package's own (the 32-bit view is where
# a 32-bit installer writes on 64-bit Windows).
entry_value() {
  wine reg query "$1\\$uninstall_key" /v "$2" "/reg:${3:-$view}" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_SZ *//p"
}
entry_location() { entry_value "$1" InstallLocation "${2:-}"; }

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
  # The summary names the page the library was read in, then what was written.
  summary=$(head -n 2 "$scratch/convert.txt" | tr -d '\r')
  expected_summary=$'Read in Windows-1252 (Western European), chosen with --code-page.\n12 songs written.'
  [ "$summary" = "$expected_summary" ] || fail "$mode: the converter's summary starts '$summary'"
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
# Both views of HKLM: the x64 package must not leave one in the other either.
no_entry_left() { [ -z "$(entry_location HKLM 32)$(entry_location HKLM 64)$(entry_location HKCU)" ]; }
if no_entry_left; then
  pass "no uninstall entry is left"
else
  fail "an uninstall entry is left"
fi

# -- While Tessaline runs -----------------------------------------------------
# A running program's file can be neither replaced nor deleted: the installer
# and the uninstaller must see it before they change anything, ask to close
# it (Retry looks again, Cancel changes nothing), and silently fail with
# nothing changed. The window runs on the check's virtual display, and
# press-button.exe answers the pages and boxes as a user's clicks would.
# Whether a program whose name matches the pattern runs in the prefix (Wine
# 8's tasklist lists nothing; its debugger lists the processes).
running() { wine winedbg.exe --command "info proc" </dev/null 2>/dev/null | tr -d '\r' | grep -qiE "'($1)'"; }
wait_until() {
  local i
  for ((i = 0; i < 120; i++)); do "$@" && return 0; sleep 0.5; done
  return 1
}
press=$scratch/press-button.exe
"${objdump%objdump}gcc" -municode -O2 -o "$press" tests/package/press-button.c
# Prints what the dialog showed; fails the check when it did not come.
press() { wine "$press" "$1" "$2" </dev/null 2>&1 | tr -d '\r' || fail "running: no dialog with '$1' and a button '$2'"; }
folder=$scratch/Running
wine "$setup" /S /CurrentUser "/D=$(windows_path "$folder")" || fail "running: the first install failed"
# What installing or uninstalling would change: the files, the entry, the shortcut.
installation() {
  (cd "$folder" 2>/dev/null && find . -type f | LC_ALL=C sort | xargs -r -d '\n' md5sum)
  entry_location HKCU
  [ ! -f "${shortcut[CurrentUser]}" ] || echo "shortcut"
}
before=$(installation)
wine "$folder/tessaline.exe" </dev/null >/dev/null 2>&1 &
window=$!
if wait_until running 'tessaline\.exe'; then
  status=0
  wine "$setup" /S /CurrentUser "/D=$(windows_path "$folder")" || status=$?
  if [ "$status" -eq 2 ] && [ "$(installation)" = "$before" ]; then
    pass "running: installing silently over the running window fails (status 2) and changes nothing"
  else
    fail "running: installing silently over the running window ended with status $status; before: $before; after: $(installation)"
  fi
  # In place (_?=) the uninstaller's own exit code comes back; started plainly
  # it hands over to a copy of itself in the temporary folder and returns 0
  # at once, as NSIS documents.
  status=0
  wine "$folder/uninstall.exe" /S "_?=$(windows_path "$folder")" || status=$?
  if [ "$status" -eq 2 ] && [ "$(installation)" = "$before" ]; then
    pass "running: uninstalling silently while the window runs fails (status 2) and removes nothing"
  else
    fail "running: uninstalling silently while the window runs ended with status $status; after: $(installation)"
  fi
  # As "Apps" starts it: the copy finds the window running too.
  wine "$folder/uninstall.exe" /S || true
  # NSIS 3 names the copy Un_A.exe (Au_.exe before).
  wait_until eval "! running 'Un_[A-Z]\.exe|Au_\.exe'" || fail "running: the uninstaller's copy did not end within a minute"
  if [ "$(installation)" = "$before" ]; then
    pass "running: the uninstaller started as Apps starts it removes nothing either"
  else
    fail "running: the uninstaller started as Apps starts it changed: $(installation)"
  fi

  # The user uninstalls, is told, and cancels.
  wine "$folder/uninstall.exe" "_?=$(windows_path "$folder")" </dev/null >/dev/null 2>&1 &
  uninstaller=$!
  press "Uninstall" "Uninstall" >/dev/null
  box=$(press "Tessaline is running" "Cancel")
  status=0
  wait "$uninstaller" || status=$?
  if grep -qF "$(windows_path "$folder")\tessaline.exe" <<<"$box" && [ "$status" -eq 2 ] &&
     [ "$(installation)" = "$before" ]; then
    pass "running: the uninstaller names the running window, and Cancel ends it (status 2) with nothing removed"
  else
    fail "running: the uninstaller's box said '$box', Cancel ended it with status $status; after: $(installation)"
  fi

  # The user installs over it: the licence first; Retry while the window
  # still runs asks again, Retry once it is closed installs.
  wine "$setup" /CurrentUser "/D=$(windows_path "$folder")" </dev/null >/dev/null 2>&1 &
  installer=$!
  licence=$(press "Setup" "I Agree")
  if grep -qF "$(head -n 1 LICENSE)" <<<"$licence" && grep -qF "Copyright (c) 2026 The Tessaline authors" <<<"$licence"; then
    pass "running: the installer shows the licence first"
  else
    fail "running: the installer's first page showed: $licence"
  fi
  press "Setup" "Next >" >/dev/null
  press "Setup" "Install" >/dev/null
  press "Tessaline is running" "Retry" >/dev/null
  # Asked again while the window still runs (press-button returned only once
  # the first box was gone, and the window closes only after this).
  box=$(press "Tessaline is running" -)
  if grep -qF "$(windows_path "$folder")\tessaline.exe" <<<"$box"; then
    pass "running: Retry while the window still runs asks again"
  else
    fail "running: after Retry with the window running the installer showed: $box"
  fi
  # The user closes the window (taskkill sends WM_CLOSE), then clicks Retry.
  wine taskkill.exe /im tessaline.exe </dev/null >/dev/null 2>&1 || true
  wait_until eval "! running 'tessaline\.exe'" || fail "running: the window did not close"
  wait "$window" 2>/dev/null || true
  press "Tessaline is running" "Retry" >/dev/null
  press "Setup" "Finish" >/dev/null
  status=0
  wait "$installer" || status=$?
  if [ "$status" -eq 0 ] && [ "$(installation)" = "$before" ]; then
    pass "running: Retry once the window is closed installs over it"
  else
    fail "running: Retry once the window is closed ended with status $status; after: $(installation)"
  fi
else
  fail "running: the installed window did not start"
fi
# Closed (above, or now if the check went wrong before it): both work silently.
wine taskkill.exe /f /im tessaline.exe </dev/null >/dev/null 2>&1 || true
wait "$window" 2>/dev/null || true
if wine "$setup" /S /CurrentUser "/D=$(windows_path "$folder")" && [ "$(installation)" = "$before" ]; then
  pass "running: once the window is closed, installing silently over it works"
else
  fail "running: once the window is closed, installing silently over it failed or changed the installation"
fi
wine "$folder/uninstall.exe" /S || fail "running: once the window is closed, the uninstall failed with status $?"
if wait_for_uninstall HKCU "$folder" && [ ! -e "$folder" ] && [ ! -e "${shortcut[CurrentUser]}" ]; then
  pass "running: once the window is closed, uninstalling removes it all"
else
  fail "running: once the window is closed, the uninstall left: $(installation)"
fi

# -- x64 over x86 ------------------------------------------------------------
# The x86 installation is stood in for on every machine, so that this runs
# where 32-bit programs do not start too: the x64 package installed for all
# users, its entry then moved to HKLM's 32-bit view, where the x86 installer
# writes it. What the x64 installer acts on is that entry and the uninstaller
# it names.
if [ "$arch" = x64 ]; then
  # For everyone, without a folder given, it goes to the 64-bit Program Files.
  program_files=$(wine cmd /c echo "%ProgramW6432%" </dev/null 2>/dev/null | tr -d '\r')
  wine "$setup" /S /AllUsers || fail "x64 default folder: the install failed"
  if [ "$(entry_location HKLM 64)" = "$program_files\Tessaline" ]; then
    pass "x64 for all users: installs into $program_files\Tessaline"
  else
    fail "x64 for all users: installed into '$(entry_location HKLM 64)', expected $program_files\Tessaline"
  fi
  default_folder=$(wine winepath.exe -u "$program_files\Tessaline" 2>/dev/null)
  wine "$default_folder/uninstall.exe" /S || fail "x64 default folder: the uninstall failed"
  wait_for_uninstall HKLM "$default_folder" || fail "x64 default folder: the uninstall did not end within a minute"

  old=$scratch/Tessaline-x86 new=$scratch/Tessaline-x64
  key="HKLM\\$uninstall_key"
  wine "$setup" /S /AllUsers "/D=$(windows_path "$old")" || fail "x86 stand-in: the install failed"
  for value in DisplayName InstallLocation UninstallString; do
    wine reg add "$key" /v "$value" /d "$(entry_value HKLM "$value" 64)" /reg:32 /f >/dev/null 2>&1
  done
  wine reg delete "$key" /reg:64 /f >/dev/null 2>&1
  if [ "$(entry_location HKLM 32)" = "$(windows_path "$old")" ] && [ -z "$(entry_location HKLM 64)" ]; then
    pass "x86 stand-in: installed for all users, its entry in the 32-bit view"
  else
    fail "x86 stand-in: the entry names '$(entry_location HKLM 32)' (32-bit view) and '$(entry_location HKLM 64)' (64-bit view)"
  fi

  wine "$setup" /S /AllUsers "/D=$(windows_path "$new")" || fail "x64 over x86: the install failed"
  if [ ! -e "$old" ] && [ -z "$(entry_location HKLM 32)" ] &&
     [ "$(entry_location HKLM 64)" = "$(windows_path "$new")" ]; then
    pass "x64 over x86: the x86 installation is gone (folder and entry), the x64 entry names the new folder"
  else
    fail "x64 over x86: the old folder holds '$(ls -A "$old" 2>/dev/null | tr '\n' ' ')', entries name '$(entry_location HKLM 32)' (32-bit view) and '$(entry_location HKLM 64)' (64-bit view)"
  fi
  if grep -aqF "$(windows_path "$new")\tessaline.exe" <(tr -d '\0' <"${shortcut[AllUsers]}" 2>/dev/null); then
    pass "x64 over x86: the Start menu shortcut opens the x64 window"
  else
    fail "x64 over x86: no shortcut to $(windows_path "$new")\tessaline.exe"
  fi

  wine "$new/uninstall.exe" /S || fail "x64 over x86: the silent uninstall failed with status $?"
  wait_for_uninstall HKLM "$new" || fail "x64 over x86: the uninstall did not end within a minute"
  if no_entry_left && [ ! -e "$new" ] && [ ! -e "${shortcut[AllUsers]}" ]; then
    pass "x64 over x86: uninstalling leaves nothing behind, of either"
  else
    fail "x64 over x86: after uninstalling, an entry, the folder or the shortcut is left"
  fi
fi

if ((failures)); then
  echo "check-package: $failures failures" >&2
  exit 1
fi
echo "check-package: the Windows package works"
