#!/usr/bin/env bash
# scripts/starts-program tells a program the kernel starts from one it
# refuses, on any machine: a file of no format the kernel knows stands in for
# a 32-bit program on a machine that refuses those.
set -uo pipefail
probe=$(dirname "$0")/../../scripts/starts-program
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Binary (it holds NUL bytes, so no shell takes it for a script) and
# executable, but of no format a kernel runs.
printf '\0\0\0\0TSL\0not a program\0' >"$scratch/refused"
chmod +x "$scratch/refused"
printf 'plain text\n' >"$scratch/not-executable"

failures=0
# expect STATUS [PATTERN] -- PROGRAM [ARGS...]: the probe's status, and a text
# its standard error must hold.
expect() {
  local want=$1 pattern=$2
  shift 3
  local status=0
  "$probe" "$@" 2>"$scratch/err" || status=$?
  if ((status != want)); then
    echo "FAIL: starts-program $* ended with $status, expected $want" >&2
    failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! grep -q "$pattern" "$scratch/err"; then
    echo "FAIL: starts-program $* said '$(cat "$scratch/err")', expected '$pattern'" >&2
    failures=$((failures + 1))
  else
    echo "ok: starts-program $* -> $status"
  fi
}

expect 0 '' -- /bin/true
expect 0 '' -- /bin/false                      # started, and answered "no"
expect 0 '' -- /bin/sh -c 'echo noise; echo more >&2; exit 3'
expect 1 'Exec format error' -- "$scratch/refused" --version
expect 1 'does not start here' -- "$scratch/missing"
expect 1 'does not start here' -- "$scratch/not-executable"
expect 2 'usage' --

# What it tells of 32-bit programs on this machine, for the log.
if [ -x /usr/lib/wine/wine ]; then
  if "$probe" /usr/lib/wine/wine --version 2>/dev/null; then
    echo "this machine starts 32-bit Wine"
  else
    echo "this machine does not start 32-bit Wine"
  fi
fi
exit $((failures > 0))
