#!/usr/bin/python3
"""Writes a copy of a PE file with one fault, for the tests that a check or
the ABI check program names it:

  unguarded   as a build without Control Flow Guard leaves it: no GUARD_CF
              characteristic and no guard flags;
  misaligned  a section alignment that is no power of two, which the
              platform's loader refuses (Windows error 193) though every
              header is there.

Usage: damaged_copy.py unguarded|misaligned FILE COPY
"""
import sys

import pefile

if len(sys.argv) != 4 or sys.argv[1] not in ("unguarded", "misaligned"):
    print("usage: damaged_copy.py unguarded|misaligned FILE COPY", file=sys.stderr)
    sys.exit(2)
kind, source, copy = sys.argv[1:]
pe = pefile.PE(source)
if kind == "unguarded":
    pe.OPTIONAL_HEADER.DllCharacteristics &= ~0x4000
    pe.DIRECTORY_ENTRY_LOAD_CONFIG.struct.GuardFlags = 0
else:
    pe.OPTIONAL_HEADER.SectionAlignment = 0x300
pe.write(filename=copy)
