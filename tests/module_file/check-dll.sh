#!/usr/bin/env bash
# Checks the built Windows module as the host's loader will meet it: a PE32
# file for i386, whose export table names the module by its file name and
# exports GetType and InitDLL under those plain names beside the class, and
# which imports exactly the expected DLLs (Windows system DLLs and the host
# library, nothing of the toolchain).
# Usage: check-dll.sh OBJDUMP MODULE.dll EXPECTED_IMPORT...
# Prints each fault found and exits 1 if there was any.
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 OBJDUMP MODULE.dll EXPECTED_IMPORT..." >&2
  exit 2
fi
objdump=$1
module=$2
shift 2
expected_imports=("$@")

headers=$("$objdump" -f "$module") || { echo "FAIL: $objdump -f $module failed" >&2; exit 1; }
private=$("$objdump" -p "$module") || { echo "FAIL: $objdump -p $module failed" >&2; exit 1; }

faults=0
fail() {
  echo "FAIL: $*"
  faults=$((faults + 1))
}
pass() {
  echo "ok: $*"
}

# The format and the machine.
if grep -q 'file format pei-i386$' <<<"$headers"; then
  pass "file format pei-i386"
else
  fail "file format: expected pei-i386, got '$(grep -o 'file format .*' <<<"$headers")'"
fi
if grep -q '^architecture: i386,' <<<"$headers"; then
  pass "architecture i386"
else
  fail "architecture: expected i386, got '$(grep '^architecture' <<<"$headers")'"
fi
magic=$(awk '$1 == "Magic" { print $2, $3 }' <<<"$private")
if [ "$magic" = "010b (PE32)" ]; then
  pass "optional header magic 010b (PE32)"
else
  fail "optional header magic: expected '010b (PE32)', got '$magic'"
fi

# A DLL with an entry point (the C runtime's, which runs DllMain).
characteristics=$(sed -n '/^Characteristics/,/^$/p' <<<"$private")
if grep -qx $'\tDLL' <<<"$characteristics"; then
  pass "characteristics include DLL"
else
  fail "the file is not marked as a DLL: $(tr '\n\t' '  ' <<<"$characteristics")"
fi
entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' <<<"$private")
if [ -n "$entry" ] && [ "$((16#$entry))" -ne 0 ]; then
  pass "entry point at RVA 0x$entry"
else
  fail "no entry point (AddressOfEntryPoint '$entry')"
fi

# The file and the export table both bear the type's GUID as the module's name.
expected_name=376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll
if [ "$(basename "$module")" = "$expected_name" ]; then
  pass "file name $expected_name"
else
  fail "file name: expected '$expected_name', got '$(basename "$module")'"
fi
module_name=$(awk '/^The Export Tables/ { table = 1 } table && $1 == "Name" { print $3; exit }' \
  <<<"$private")
if [ "$module_name" = "$expected_name" ]; then
  pass "export table names the module $module_name"
else
  fail "export table module name: expected '$expected_name', got '$module_name'"
fi
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$private" |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
for name in GetType InitDLL; do
  if grep -qx "$name" <<<"$exports"; then
    pass "exports $name"
  else
    fail "no export named exactly $name; names that contain it: $(grep "$name" <<<"$exports" |
      tr '\n' ' ')"
  fi
done
# The class: its constructors, copy assignment, destructors and virtual table.
for symbol in _ZN23Mev_DX8_MaterialChannelC1Ev _ZN23Mev_DX8_MaterialChannelC1ERKS_ \
  _ZN23Mev_DX8_MaterialChannelaSERKS_ _ZN23Mev_DX8_MaterialChannelD0Ev \
  _ZTV23Mev_DX8_MaterialChannel; do
  if grep -qx "$symbol" <<<"$exports"; then
    pass "exports $symbol"
  else
    fail "the class export $symbol is missing"
  fi
done

# Nothing else: no helper of the module, nothing of the toolchain's runtimes.
unexpected=$(grep -vxE 'GetType|InitDLL|_Z(N|TV|TI|TS)23Mev_DX8_MaterialChannel.*' <<<"$exports" |
  tr '\n' ' ')
if [ -z "$unexpected" ]; then
  pass "exports nothing else ($(wc -l <<<"$exports") names)"
else
  fail "unexpected exports: $unexpected"
fi

# The imported DLLs, compared as sets (Windows compares names without case).
actual_imports=$(awk '$1 == "DLL" && $2 == "Name:" { print tolower($3) }' <<<"$private" | sort -u)
wanted_imports=$(printf '%s\n' "${expected_imports[@]}" | tr '[:upper:]' '[:lower:]' | sort -u)
if [ "$actual_imports" = "$wanted_imports" ]; then
  pass "imports exactly: $(tr '\n' ' ' <<<"$actual_imports")"
else
  fail "imported DLLs: expected $(tr '\n' ' ' <<<"$wanted_imports")but got $(tr '\n' ' ' \
    <<<"$actual_imports")"
fi
# Load-time behaviour: the entry point turns thread notifications off.
if sed -n '/DLL Name: KERNEL32.dll/,/^$/p' <<<"$private" | grep -qw DisableThreadLibraryCalls; then
  pass "imports DisableThreadLibraryCalls from KERNEL32.dll"
else
  fail "DisableThreadLibraryCalls is not imported from KERNEL32.dll"
fi

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in $module"
  exit 1
fi
echo "$module: all checks passed"
