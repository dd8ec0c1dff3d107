#!/usr/bin/env bash
# Checks the module of the MSVC-ABI build as a host built the platform's
# usual way meets it: a PE32 DLL for i386 of at most MAX_BYTES, whose export
# table names the module by its file name and holds GetType and InitDLL
# undecorated, the whole class under the platform's decorated names and
# nothing else (no GNU-mangled name), and which imports only the listed
# KERNEL32.dll functions and the host library; and which carries the
# VERSIONINFO resource of the project's VERSION (check-version-resource.sh).
# Usage: check-msvc-dll.sh OBJDUMP READOBJ MODULE.dll MAX_BYTES HOST_LIBRARY.dll VERSION
# Prints each fault found and exits 1 if there was any.
set -uo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 OBJDUMP READOBJ MODULE.dll MAX_BYTES HOST_LIBRARY.dll VERSION" >&2
  exit 2
fi
objdump=$1
readobj=$2
module=$3
max_bytes=$4
host_library=$5
version=$6

headers=$("$readobj" --file-headers "$module") || { echo "FAIL: $readobj --file-headers $module failed"; exit 1; }
private=$("$objdump" -p "$module") || { echo "FAIL: $objdump -p $module failed"; exit 1; }

faults=0
fail() {
  echo "FAIL: $*"
  faults=$((faults + 1))
}
pass() {
  echo "ok: $*"
}
expect() {  # expect DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# The format, the machine, a DLL with an entry point, and the size.
expect "machine i386" grep -q 'Machine: IMAGE_FILE_MACHINE_I386' <<<"$headers"
expect "optional header magic 0x10B (PE32)" grep -q 'Magic: 0x10B' <<<"$headers"
expect "characteristics include DLL" grep -q 'IMAGE_FILE_DLL' <<<"$headers"
entry=$(awk '$1 == "AddressOfEntryPoint:" { print $2 }' <<<"$headers")
expect "entry point at RVA $entry" test -n "$entry" -a "$((entry))" -ne 0
size=$(stat -c %s "$module")
if [ "$size" -le "$max_bytes" ]; then
  pass "size $size bytes (at most $max_bytes)"
else
  fail "size $size bytes, more than $max_bytes"
fi

# The file and the export table both bear the type's GUID as the module's name.
expected_name=376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll
expect "file name $expected_name" test "$(basename "$module")" = "$expected_name"
module_name=$(awk '$1 == "DLL" && $2 == "name:" { print $3; exit }' <<<"$private")
if [ "$module_name" = "$expected_name" ]; then
  pass "export table names the module $module_name"
else
  fail "export table module name: expected '$expected_name', got '$module_name'"
fi

exports=$(sed -n '/^Export Table:/,/^$/p' <<<"$private" | awk 'NF == 3 && $1 ~ /^[0-9]+$/ { print $3 }')
class='Mev_DX8_MaterialChannel'
wanted_exports=(
  GetType InitDLL
  "??0$class@@QAE@XZ"                 # default constructor
  "??0$class@@QAE@ABV0@@Z"            # copy constructor
  "??4$class@@QAEAAV0@ABV0@@Z"        # copy assignment
  "??1$class@@UAE@XZ"                 # destructor
  "??_7$class@@6B@"                   # table of virtual operations
  "?CallChannel@$class@@UAEXXZ"
  "?OneTimeInitialize@$class@@UAEXXZ"
  "?DoDependencyInit@$class@@UAEXPAVQor_List@@@Z"
  "?SaveChannel@$class@@UAE_NAAVQorFileSaver@@@Z"
  "?LoadChannel@$class@@UAE_NAAVQorFileLoader@@PAVQor_ChannelGroup@@@Z"
  "?SetMaterial@$class@@UAEXXZ"
  "?GetMaterial@$class@@UAE?AU_D3DMATERIAL8@@XZ"
  "?SetMaterialStruct@$class@@UAEXUD3DXVECTOR3@@00M@Z"
  "?SetNewMaterial@$class@@UAEXU_D3DMATERIAL8@@@Z"
  "?GetMaterialValue@$class@@UAEMH@Z"
  "?SetMaterialValue@$class@@UAEXHM@Z"
  "?SetInternalMaterialValue@$class@@UAEXHM@Z"
  "?GetInternalMaterialValue@$class@@UAEMH@Z"
)
for name in "${wanted_exports[@]}"; do
  if grep -qxF "$name" <<<"$exports"; then
    pass "exports $name"
  else
    fail "no export named exactly $name"
  fi
done
unexpected=$(grep -vxF -f <(printf '%s\n' "${wanted_exports[@]}") <<<"$exports")
if [ -z "$unexpected" ]; then
  pass "exports nothing else ($(wc -l <<<"$exports") names)"
else
  fail "$(wc -l <<<"$unexpected") unexpected exports, the first: $(head -n 5 <<<"$unexpected" | tr '\n' ' ')"
fi
gnu=$(grep -E '^_Z' <<<"$exports" | tr '\n' ' ')
expect "no GNU-mangled export" test -z "$gnu"

# The imports: the host library and a handful of KERNEL32.dll functions.
imported_dlls=$(awk '$1 == "DLL" && $2 == "Name:" { print tolower($3) }' <<<"$private" | sort -u)
wanted_dlls=$(printf '%s\n' kernel32.dll "$(basename "$host_library")" | tr '[:upper:]' '[:lower:]' | sort -u)
if [ "$imported_dlls" = "$wanted_dlls" ]; then
  pass "imports exactly: $(tr '\n' ' ' <<<"$imported_dlls")"
else
  fail "imported DLLs: expected $(tr '\n' ' ' <<<"$wanted_dlls")but got $(tr '\n' ' ' <<<"$imported_dlls")"
fi
kernel32=$(sed -n '/DLL Name: KERNEL32.dll/,/^$/p' <<<"$private" | awk 'NF == 2 && $1 ~ /^[0-9]+$/ { print $2 }' | sort)
wanted_kernel32=$(printf '%s\n' DisableThreadLibraryCalls GetProcessHeap HeapAlloc HeapFree | sort)
if [ "$kernel32" = "$wanted_kernel32" ]; then
  pass "imports from KERNEL32.dll: $(tr '\n' ' ' <<<"$kernel32")"
else
  fail "KERNEL32.dll imports: expected $(tr '\n' ' ' <<<"$wanted_kernel32")but got $(tr '\n' ' ' <<<"$kernel32")"
fi
# Which names it imports from the host library is checked name for name
# by tests/module_file/check_host_imports.sh.

# The version, where Windows shows it in the file's properties.
version_report=$("$(dirname "$0")/check-version-resource.sh" "$readobj" "$module" "$version")
version_status=$?
echo "$version_report"
faults=$((faults + $(grep -c '^FAIL' <<<"$version_report")))
if [ "$version_status" -ne 0 ] && ! grep -q '^FAIL' <<<"$version_report"; then
  fail "the version resource could not be checked"
fi

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in $module"
  exit 1
fi
echo "$module: all checks passed"
