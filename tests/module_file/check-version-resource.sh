#!/usr/bin/env bash
# Checks that a Windows DLL or program carries the VERSIONINFO resource of
# the given version, as Windows shows it in the file's properties: the fixed
# file and product versions MAJOR.MINOR.PATCH.0 and the "FileVersion",
# "ProductVersion" and "OriginalFilename" strings. Reads the resource with
# llvm-readobj, so it runs without Windows.
# Usage: check-version-resource.sh READOBJ FILE MAJOR.MINOR.PATCH
# Prints one line a check ("ok: ..." or "FAIL: ...") and exits 1 on a fault.
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 READOBJ FILE MAJOR.MINOR.PATCH" >&2
  exit 2
fi
readobj=$1
file=$2
version=$3
if ! [[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]]; then
  echo "error: version \"$version\" is not MAJOR.MINOR.PATCH" >&2
  exit 2
fi
wanted_fixed="${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.${BASH_REMATCH[3]}.0"

resources=$("$readobj" --coff-resources "$file") || {
  echo "FAIL: $readobj --coff-resources $file failed"
  exit 1
}
# The bytes of the VERSIONINFO entry, as one string of hex digits.
hex=$(awk '/Type: VERSIONINFO/ { found = 1 } found && /Data \(/ { data = 1; next }
  data && /^ *\) *$/ { exit } data { sub(/\|.*/, ""); sub(/^ *[0-9A-F]+: /, ""); gsub(/ /, ""); printf "%s", $0 }' \
  <<<"$resources")
hex=${hex,,}
if [ -z "$hex" ]; then
  echo "FAIL: $file carries no VERSIONINFO resource"
  exit 1
fi

faults=0
# VS_FIXEDFILEINFO starts with its signature 0xFEEF04BD, little-endian, on a
# byte boundary; the file version and the product version follow the
# structure's own version, each as two little-endian words MS and LS.
fixed=-1
for ((at = 0; at + 8 <= ${#hex}; at += 2)); do
  if [ "${hex:at:8}" = "bd04effe" ]; then
    fixed=$at
    break
  fi
done
word() {  # word OFFSET: the little-endian 32-bit word at that hex offset
  local w=${hex:$1:8}
  echo $((16#${w:6:2}${w:4:2}${w:2:2}${w:0:2}))
}
dotted() {  # dotted OFFSET: the version of the MS and LS words there
  local ms ls
  ms=$(word "$1")
  ls=$(word $(($1 + 8)))
  echo "$((ms >> 16)).$((ms & 0xFFFF)).$((ls >> 16)).$((ls & 0xFFFF))"
}
if [ "$fixed" -lt 0 ] || [ $((fixed + 48)) -gt ${#hex} ]; then
  echo "FAIL: the VERSIONINFO resource of $file has no fixed file information"
  exit 1
fi
for part in "file version:16" "product version:32"; do
  name=${part%%:*}
  got=$(dotted $((fixed + ${part##*:})))
  if [ "$got" = "$wanted_fixed" ]; then
    echo "ok: fixed $name $got"
  else
    echo "FAIL: fixed $name: expected $wanted_fixed, got $got"
    faults=$((faults + 1))
  fi
done

# The strings are UTF-16 on 2-byte boundaries, each key followed by its
# value: one line for every run of printable code units, so that a key's
# value is the line after it.
text=$(awk 'function value(digits,  n, i) {
    n = 0
    for (i = 1; i <= length(digits); i++) n = n * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
    return n
  }
  { for (i = 1; i + 3 <= length($0); i += 4) {
    unit = value(substr($0, i + 2, 2) substr($0, i, 2))
    printf "%s", (unit >= 32 && unit < 127) ? sprintf("%c", unit) : "\n" } }' <<<"$hex" | grep -v '^$')
for pair in "FileVersion=$version" "ProductVersion=$version" "OriginalFilename=$(basename "$file")"; do
  key=${pair%%=*}
  value=${pair#*=}
  got=$(grep -m1 -xF -A1 "$key" <<<"$text" | sed -n 2p)
  if [ "$got" = "$value" ]; then
    echo "ok: $key \"$value\""
  else
    echo "FAIL: $key: expected \"$value\", got \"$got\""
    faults=$((faults + 1))
  fi
done
exit $((faults != 0))
