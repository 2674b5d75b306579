#!/bin/bash
# Run by check-deb.sh inside the fresh root, as root, with the package, the
# sample library and its golden files in /tmp/check.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
cd /tmp/check
failures=0
pass() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Nothing but the package itself: apt must find every library it needs.
apt-get install -y ./tessaline_*.deb >apt.log 2>&1 || { cat apt.log >&2; exit 1; }
pass "apt-get install ./$(ls tessaline_*.deb) installed $(grep -c '^Setting up ' apt.log) packages"
dpkg -L tessaline >files.txt

# The packaged converter writes the golden files.
if tessaline-convert --code-page 1252 --quiet samples/Songs.DB out && diff -r out golden >diff.txt 2>&1; then
  pass "tessaline-convert writes the golden files of the sample library"
else
  fail "tessaline-convert: $(cat diff.txt)"
fi
[[ "$(tessaline-convert --version | sed -n 1p)" =~ ^tessaline-convert\ \(Tessaline\)\ [0-9.]+$ ]] && pass "tessaline-convert --version" ||
  fail "tessaline-convert --version said: $(tessaline-convert --version 2>&1)"

# The window, under a virtual display whose screen Xvfb keeps in a file.
apt-get install -y --no-install-recommends xvfb xauth >>apt.log 2>&1 || { cat apt.log >&2; exit 1; }
mkdir -p screen home
HOME=/tmp/check/home xvfb-run -a -s "-screen 0 1024x768x24 -fbdir /tmp/check/screen" \
  tessaline /tmp/check/samples/Songs.DB >window.log 2>&1 &
runner=$!
rows=0
for _ in $(seq 1 60); do
  sleep 0.5
  [ -f screen/Xvfb_screen0 ] || continue
  rows=$(perl grid-rows.pl screen/Xvfb_screen0)
  ((rows >= 10)) && break
done
if ((rows >= 10)); then
  pass "the window shows the sample library's rows in its grid ($((rows + 1)) row bands)"
else
  fail "the window's grid shows no rows (${rows} changes of row colour); its output: $(cat window.log)"
fi
# xvfb-run ends its server when the window ends. (minbase has no pkill.)
for process in /proc/[0-9]*; do
  if [ "$(cat "$process/comm" 2>/dev/null)" = tessaline ]; then kill "${process#/proc/}" 2>/dev/null || true; fi
done
wait "$runner" 2>/dev/null || true

apt-get purge -y tessaline >>apt.log 2>&1 || { cat apt.log >&2; exit 1; }
left=()
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A folder stays where another package still has files in it.
  [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <files.txt
if ((${#left[@]})); then
  fail "apt-get purge left ${left[*]}"
else
  pass "apt-get purge leaves no file of the package"
fi
dpkg-query -W -f='${Status}' tessaline 2>/dev/null | grep -q installed && fail "tessaline is still known to dpkg"

exit $((failures > 0))
