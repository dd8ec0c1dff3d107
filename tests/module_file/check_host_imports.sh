#!/usr/bin/env bash
# Compares what a PE file imports from the host library with an exact list:
# every name the file imports from HOST_LIBRARY.dll must stand in one of the
# LIST files, and every name in them must be imported, except a name marked
# "~ NAME": the optimiser's choice, which the file may import or not. Lines
# of a list that are empty or start with # are skipped.
# Usage: check_host_imports.sh OBJDUMP FILE HOST_LIBRARY.dll LIST...
# Prints each difference and exits 1 if there was any, 2 on a bad call.
set -uo pipefail
if [ $# -lt 4 ]; then
  echo "usage: $0 OBJDUMP FILE HOST_LIBRARY.dll LIST..." >&2
  exit 2
fi
objdump=$1
file=$2
host_library=$(basename "$3")
shift 3

private=$("$objdump" -p "$file") || { echo "FAIL: $objdump -p $file failed"; exit 1; }
# The import directory lists each DLL under "DLL Name:", its names below
# (llvm-objdump: hint, name; GNU objdump: address, hint, name), until an
# empty line; DLL names compare without case, as the loader does.
imported=$(awk -v dll="$(tr '[:upper:]' '[:lower:]' <<<"$host_library")" '
  $1 == "DLL" && $2 == "Name:" { inside = (tolower($3) == dll); next }
  /^$/ { inside = 0 }
  inside && (NF == 2 || NF == 3) && $(NF - 1) ~ /^[0-9]+$/ { print $NF }' <<<"$private" | sort -u)
entries=$(cat "$@" | grep -vE '^[[:space:]]*(#|$)')
wanted=$(grep -v '^~' <<<"$entries" | sort -u)
allowed=$( (echo "$wanted"; grep '^~' <<<"$entries" | sed 's/^~[[:space:]]*//') | sort -u)

if [ -z "$imported" ]; then
  echo "FAIL: $(basename "$file") imports nothing from $host_library"
  exit 1
fi
extra=$(comm -23 <(echo "$imported") <(echo "$allowed"))
missing=$(comm -13 <(echo "$imported") <(echo "$wanted"))
faults=0
while read -r name; do
  [ -n "$name" ] || continue
  echo "FAIL: imports $name from $host_library, which is not on the list"
  faults=$((faults + 1))
done <<<"$extra"
while read -r name; do
  [ -n "$name" ] || continue
  echo "FAIL: does not import $name from $host_library, which is on the list"
  faults=$((faults + 1))
done <<<"$missing"
if [ "$faults" -ne 0 ]; then
  echo "$faults difference(s) between $(basename "$file")'s imports from $host_library and the list"
  exit 1
fi
optional_count=$(($(wc -l <<<"$allowed") - $(wc -l <<<"$wanted")))
optional_imported=$(($(wc -l <<<"$imported") - $(wc -l <<<"$wanted")))
echo "ok: $(basename "$file") imports from $host_library exactly the $(wc -l <<<"$wanted") names on the list" \
  "and $optional_imported of its $optional_count optional ones"
