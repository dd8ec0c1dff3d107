#!/usr/bin/python3
"""Writes a copy of a PE file as a build without Control Flow Guard leaves it:
no GUARD_CF characteristic and no guard flags. For the test that the guard's
check can fail.

Usage: without_guard_cf.py FILE COPY
"""
import sys

import pefile

pe = pefile.PE(sys.argv[1])
pe.OPTIONAL_HEADER.DllCharacteristics &= ~0x4000
pe.DIRECTORY_ENTRY_LOAD_CONFIG.struct.GuardFlags = 0
pe.write(filename=sys.argv[2])
