#!/usr/bin/env bash
# Checks a DLL or program of the MSVC-ABI build for what the platform's
# usual build gives one: relocatable (DYNAMIC_BASE) and non-executable data
# (NX_COMPAT); no exception handlers (NO_SEH) or a table of safe ones; a load
# configuration that names the stack cookie inside the image; and a debug
# directory that names its .pdb by file name alone, with no build folder
# (PDB: with-pdb), or none (without-pdb: build types without debug info).
# Usage: check-hardening.sh READOBJ FILE with-pdb|without-pdb
# Prints each fault found and exits 1 if there was any.
set -uo pipefail
if [ $# -ne 3 ] || { [ "$3" != with-pdb ] && [ "$3" != without-pdb ]; }; then
  echo "usage: $0 READOBJ FILE with-pdb|without-pdb" >&2
  exit 2
fi
readobj=$1
file=$2
pdb_wanted=$3
report=$("$readobj" --file-headers --coff-load-config --coff-debug-directory "$file") ||
  { echo "FAIL: $readobj could not read $file"; exit 1; }

faults=0
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; faults=$((faults + 1)); fi
}
field() { awk -v name="$1:" '$1 == name { print $2; exit }' <<<"$report"; }

check "DYNAMIC_BASE" grep -q 'IMAGE_DLL_CHARACTERISTICS_DYNAMIC_BASE' <<<"$report"
check "NX_COMPAT" grep -q 'IMAGE_DLL_CHARACTERISTICS_NX_COMPAT' <<<"$report"
handlers=$(field SEHandlerCount)
if grep -q 'IMAGE_DLL_CHARACTERISTICS_NO_SEH' <<<"$report"; then
  echo "ok: no exception handlers (NO_SEH)"
else
  check "a table of safe exception handlers (SafeSEH), $handlers entries" test -n "$handlers" -a "${handlers:-0}" != 0
fi

cookie=$(field SecurityCookie)
base=$(field ImageBase)
size=$(field SizeOfImage)
if [ -z "$cookie" ]; then
  check "a load configuration" false
else
  check "the load configuration names the stack cookie inside the image ($cookie)" \
    test "$((cookie))" -ge "$((base))" -a "$((cookie))" -lt "$((base + size))"
fi

pdb=$(awk '$1 == "PDBFileName:" { print $2; exit }' <<<"$report")
if [ "$pdb_wanted" = with-pdb ]; then
  check "the debug directory names the .pdb by file name alone ('$pdb')" \
    test -n "$pdb" -a "$pdb" = "$(basename "$file" | sed 's/\.[^.]*$//').pdb"
else
  check "no debug directory names a .pdb ('$pdb')" test -z "$pdb"
fi

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in $file"
  exit 1
fi
echo "$file: all checks passed"
