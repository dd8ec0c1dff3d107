#!/usr/bin/env bash
# Checks the native module's dynamic symbol table: GetType and InitDLL under
# their plain names, the channel class with its table of virtual operations,
# and nothing else (nothing of the host library, no helper of the module).
set -euo pipefail
module=${1:?usage: check-module-exports.sh MODULE.so}

symbols=$(nm -D --defined-only "$module" | awk '{print $3}' | c++filt)
status=0
for required in GetType InitDLL "vtable for Mev_DX8_MaterialChannel" \
    "Mev_DX8_MaterialChannel::Mev_DX8_MaterialChannel()" \
    "Mev_DX8_MaterialChannel::Mev_DX8_MaterialChannel(Mev_DX8_MaterialChannel const&)" \
    "Mev_DX8_MaterialChannel::operator=(Mev_DX8_MaterialChannel const&)" \
    "Mev_DX8_MaterialChannel::~Mev_DX8_MaterialChannel()"; do
  if ! grep -qxF "$required" <<<"$symbols"; then
    echo "missing export: $required"
    status=1
  fi
done
unexpected=$(grep -vxE 'GetType|InitDLL|(vtable|typeinfo|typeinfo name) for Mev_DX8_MaterialChannel|Mev_DX8_MaterialChannel::.*' <<<"$symbols" || true)
if [ -n "$unexpected" ]; then
  echo "unexpected exports:"
  echo "$unexpected"
  status=1
fi
[ $status -eq 0 ] && echo "module exports: $(wc -l <<<"$symbols") symbols, all of them GetType, InitDLL or the channel class"
exit $status
