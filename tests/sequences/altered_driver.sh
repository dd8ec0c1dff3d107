#!/usr/bin/env bash
# A sequence driver whose output is altered as a build with a fault would
# alter it, for the comparer's own test:
#   altered_driver.sh DRIVER MODE [DRIVER ARGUMENTS...]
# MODE quiet-returned: each returned float that is a signalling NaN comes
#   back quiet, as on 32-bit x86;
# MODE quiet-stored: each signalling NaN in a channel's stored values is
#   made quiet;
# MODE after-struct: after a SetMaterialStruct, the next line that shows a
#   channel's material has its first digit changed.
set -euo pipefail
driver=$1
mode=$2
shift 2
"$driver" "$@" | awk -v mode="$mode" '
  function quiet(word,   digit, value) {
    # 7F8..7FB / FF8..FFB: signalling when the payload is not zero.
    digit = substr(word, 3, 1)
    if (index("7F", substr(word, 1, 1)) == 0 || substr(word, 2, 1) != "F" ||
        index("89AB", digit) == 0) return word
    if (digit == "8" && substr(word, 4) == "00000") return word
    value = index("89AB", digit)
    return substr(word, 1, 2) substr("CDEF", value, 1) substr(word, 4)
  }
  mode == "quiet-returned" && /^  returns r:/ {
    print "  returns r:" quiet(substr($2, 3)); next
  }
  mode == "quiet-stored" && /^  channel [01] material/ {
    for (i = 5; i <= NF; i++) if (length($i) == 8 && $i ~ /^[0-9A-F]+$/) $i = quiet($i)
    print "  " $0; next
  }
  mode == "after-struct" && /^op [0-9]+ [0-9A-F]+ SetMaterialStruct$/ { pending = 1 }
  mode == "after-struct" && pending && /^  channel [01] material/ {
    sub(/material [0-9A-F]/, "material Z"); pending = 0
  }
  { print }'
