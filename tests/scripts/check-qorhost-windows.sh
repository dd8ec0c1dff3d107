#!/usr/bin/env bash
# Checks scripts/qorhost-windows.sh, the one command that draws a preview
# from a native shell. Without a Windows build it runs nothing and names
# what is missing: the build's qorhost.exe, Wine, a display. Given a
# Windows build (BUILD), it draws a preview and a sheet through it and
# passes qorhost's exit status on.
# Usage: check-qorhost-windows.sh WRAPPER [BUILD]
set -uo pipefail
wrapper=${1:?usage: check-qorhost-windows.sh WRAPPER [BUILD]}
build=${2:-}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-qorhost-windows.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}
says() {
  grep -Fq -- "$2" "$1" || fail "$(basename "$1") does not say: $2"
}

# A PATH without wine and Xvfb: only what the script needs to get as far
# as its check.
mkdir -p "$scratch/bin" "$scratch/empty"
for tool in dirname realpath; do
  ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
env -u DISPLAY PATH="$scratch/bin" "$(command -v bash)" "$wrapper" --build "$scratch/empty" \
  preview -o "$scratch/x.png" >"$scratch/missing.out" 2>"$scratch/missing.err"
status=$?
[ "$status" -eq 1 ] || fail "with nothing there: exit status $status, expected 1"
says "$scratch/missing.err" "cannot run qorhost under Wine; missing:"
says "$scratch/missing.err" "the Windows build's qorhost ($scratch/empty/bin/qorhost.exe)"
says "$scratch/missing.err" "wine: scripts/install-deps.sh installs it"
says "$scratch/missing.err" "an X display: DISPLAY is not set and there is no Xvfb"
[ ! -s "$scratch/missing.out" ] || fail "with nothing there it printed on standard output"
[ ! -e "$scratch/x.png" ] || fail "with nothing there a picture was written"

"$(command -v bash)" "$wrapper" --build >"$scratch/usage.out" 2>"$scratch/usage.err"
status=$?
[ "$status" -eq 2 ] || fail "--build without a folder: exit status $status, expected 2"
says "$scratch/usage.err" "usage:"

if [ -n "$build" ]; then
  "$wrapper" --build "$build" preview --size 32 -o "$scratch/preview.png" \
    >"$scratch/preview.out" 2>"$scratch/preview.err"
  status=$?
  [ "$status" -eq 0 ] || fail "preview: exit status $status, expected 0: $(cat "$scratch/preview.err")"
  says "$scratch/preview.out" "preview written to $scratch/preview.png (32 x 32)"
  [ "$(head -c 8 "$scratch/preview.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "preview.png is no PNG"
  # qorhost's own refusal and status come through.
  "$wrapper" --build "$build" sheet -o "$scratch/sheet.jpg" >"$scratch/refused.out" \
    2>"$scratch/refused.err"
  status=$?
  [ "$status" -eq 2 ] || fail "a refused sheet: exit status $status, expected 2"
  says "$scratch/refused.err" "qorhost: -o takes"
fi

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "qorhost-windows.sh: every case passed"
