#!/usr/bin/env bash
# `cmake --install` of a built tree into a scratch DESTDIR puts every file a
# Linux desktop and shell look for where they look, and each passes its
# format's own checker: desktop-file-validate, appstreamcli, man's warnings.
# The converter's manual page and its bash completion name every option its
# --help names, so neither falls behind the program.
#   tests/package/check-install.sh BUILD_FOLDER
set -uo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

share=$root/usr/share
expected=(
  usr/bin/tessaline
  usr/bin/tessaline-convert
  usr/share/man/man1/tessaline.1
  usr/share/man/man1/tessaline-convert.1
  usr/share/bash-completion/completions/tessaline-convert
  usr/share/applications/tessaline.desktop
  usr/share/metainfo/tessaline.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/tessaline.svg
)
for size in 16 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tessaline.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "$file was not installed"
done
for program in tessaline tessaline-convert; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
# Nothing installed that this check does not know of: a new file gets its
# place here, and in the Debian package's check, on purpose.
while IFS= read -r file; do
  printf '%s\n' "${expected[@]}" | grep -qxF "$file" || fail "unexpected file installed: $file"
done < <(cd "$root" && find . -type f -printf '%P\n')

# The desktop starts the window with the file it was given, and the metainfo
# names that very desktop file.
desktop=$share/applications/tessaline.desktop
desktop-file-validate "$desktop" >"$scratch/desktop.out" 2>&1 || fail "desktop-file-validate: $(cat "$scratch/desktop.out")"
[ -s "$scratch/desktop.out" ] && fail "desktop-file-validate: $(cat "$scratch/desktop.out")"
grep -qx 'Exec=tessaline %f' "$desktop" || fail "the desktop file does not start 'tessaline %f'"
grep -qx 'Icon=tessaline' "$desktop" || fail "the desktop file's icon is not tessaline"
metainfo=$share/metainfo/tessaline.metainfo.xml
grep -q '<launchable type="desktop-id">tessaline.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch tessaline.desktop"
grep -q '<id>tessaline</id>' "$metainfo" || fail "the metainfo's id is not the desktop file's name"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo does not name the MIT licence"
# Its one warning is the id, which is the desktop file's name and no reversed
# domain: the project has no domain of its own to name it by. Any other
# warning or error fails.
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.out" 2>&1
if grep -E '^[EW]:' "$scratch/appstream.out" | grep -v ' cid-desktopapp-is-not-rdns tessaline$' | grep -q .; then
  fail "appstreamcli validate: $(cat "$scratch/appstream.out")"
fi

# The icon is an SVG drawing of the size the PNGs are drawn on.
grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">' \
  "$share/icons/hicolor/scalable/apps/tessaline.svg" || fail "tessaline.svg is not a 64-unit SVG drawing"

# Manual pages: man formats them without a warning, and the converter's names
# each option of its --help.
for page in tessaline tessaline-convert; do
  if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1" >"$scratch/$page.txt" 2>"$scratch/$page.err"; then
    fail "man $page: $(cat "$scratch/$page.err")"
  fi
  [ -s "$scratch/$page.err" ] && fail "man $page warns: $(cat "$scratch/$page.err")"
done
grep -q '^EXAMPLES' "$scratch/tessaline-convert.txt" || fail "tessaline-convert.1 has no EXAMPLES"
grep -q 'SONGS_DB' "$scratch/tessaline.txt" || fail "tessaline.1 does not say that it opens a library given on its command line"
options=$("$root/usr/bin/tessaline-convert" --help | grep -oE -- '(^|[ |[])--?[a-zA-Z][a-zA-Z-]*' | grep -oE -- '--?[a-zA-Z][a-zA-Z-]*' | sort -u)
[ -n "$options" ] || fail "tessaline-convert --help names no option"
for option in $options; do
  grep -qF -- "$option" "$scratch/tessaline-convert.txt" || fail "tessaline-convert.1 does not describe $option"
done

# Bash completion, as bash-completion loads it, offers every long option of
# --help and the code pages after --code-page.
completion=$share/bash-completion/completions/tessaline-convert
complete_words() {
  # The words of a command line, the last one being completed.
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _tessaline_convert tessaline-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' complete "$completion" "$@"
}
offered=$(complete_words tessaline-convert --)
for option in $options; do
  case $option in --*) printf '%s\n' "$offered" | grep -qxF -- "$option" || fail "completion does not offer $option" ;; esac
done
pages=$(complete_words tessaline-convert --code-page 125)
[ "$(printf '%s\n' "$pages" | wc -l)" = 9 ] && printf '%s\n' "$pages" | grep -qx 1251 ||
  fail "completion after --code-page 125 offered: $pages"

if ((failures)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "installed files checked: ${#expected[@]}"
