#!/usr/bin/env bash
# The Debian package passes lintian without an error, and works on a fresh Debian 12 (bookworm, minbase) made with
# mmdebstrap from this machine's apt sources and package cache:
#   - `apt-get install ./tessaline_*.deb` brings everything it needs;
#   - the installed tessaline-convert writes the golden files of the sample
#     library;
#   - the installed window, given the sample library on its command line,
#     starts under Xvfb and shows the library's rows in its grid (read off
#     the screen: the grid's two row colours alternate once per row);
#   - `apt-get purge` leaves no file of the package behind.
#
#   tests/package/check-deb.sh [DEB]   dist/tessaline_*_<arch>.deb when none is given
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
started=$(date +%s)

arch=$(dpkg --print-architecture)
deb=${1:-$(ls -1 dist/tessaline_*_"$arch".deb 2>/dev/null | tail -n 1)}
[ -f "$deb" ] || { echo "check-deb: no package; run scripts/package-linux first" >&2; exit 1; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")

echo "== lintian $(basename "$deb")"
lintian --fail-on error "$deb"

scratch=$(mktemp -d /tmp/tessaline-check-deb.XXXXXX)
# The root has this machine's package cache mounted in it: it must be
# unmounted before the root goes, or removing the root would empty the cache.
cleanup() {
  local mounted
  mounted=$(findmnt -rn -o TARGET | grep -F "$scratch/" | sort -r || true)
  [ -z "$mounted" ] || printf '%s\n' "$mounted" | xargs -r -n1 umount -l 2>/dev/null || true
  if findmnt -rn -o TARGET | grep -qF "$scratch/"; then
    echo "check-deb: $scratch still has mounts; left in place" >&2
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
mkdir -p "$scratch/check/samples" "$scratch/check/golden"
cp "$deb" "$scratch/check/"
cp samples/Songs.DB samples/Songs.MB "$scratch/check/samples/"
cp tests/golden/sample/* "$scratch/check/golden/"
cp tests/package/deb-inside.sh tests/package/grid-rows.pl "$scratch/check/"

# This machine's apt sources, the binary ones: the root reaches the mirror
# this machine does.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] || continue
  case $file in
    *.sources) grep -q '^Types:.*\bdeb\b' "$file" && sources+=("$file") ;;
    *) grep -q '^deb ' "$file" && sources+=("$file") ;;
  esac
done
((${#sources[@]})) || { echo "check-deb: this machine has no apt sources" >&2; exit 1; }
# The apt options this machine needs for them (a mirror's dates, a proxy).
aptopts=()
for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
  [ -f "$file" ] && grep -qE '^\s*Acquire::' "$file" && aptopts+=("--aptopt=$file")
done

# The machine's package cache serves the root's downloads and keeps the new
# ones, so that the next check downloads nothing.
cache=/var/cache/apt/archives
mkdir -p "$cache/partial"

echo "== Debian 12 root for $(basename "$deb")"
mmdebstrap --variant=minbase --mode=root --format=directory \
  "${aptopts[@]}" \
  --skip=essential/unlink --skip=cleanup/apt/cache \
  --setup-hook="mkdir -p \"\$1$cache\" && mount --bind $cache \"\$1$cache\"" \
  --customize-hook="copy-in $scratch/check /tmp" \
  --customize-hook='chroot "$1" bash /tmp/check/deb-inside.sh' \
  --customize-hook="umount \"\$1$cache\"" \
  bookworm "$scratch/root" "${sources[@]}"

echo "check-deb: passed in $(($(date +%s) - started)) s"
