#!/usr/bin/python3
"""Checks that a DLL or program of the MSVC-ABI build carries Control Flow Guard.

Read with pefile (Debian's python3-pefile, for the system's python3): the
GUARD_CF characteristic; a load configuration long enough to hold the guard's
fields; guard flags that say the code is instrumented and the table of valid
call targets is there; the check pointer inside the image, holding the address
of code; and a table of call targets, each in code, that holds every exported
function.

Usage: check_guard_cf.py FILE
Prints one line per check and exits 1 when any failed, 2 when FILE cannot be
read as a PE file.
"""
import struct
import sys

import pefile

DLLCHARACTERISTICS_GUARD_CF = 0x4000
GUARD_CF_INSTRUMENTED = 0x100
GUARD_CF_FUNCTION_TABLE_PRESENT = 0x400
GUARD_CF_FUNCTION_TABLE_SIZE_SHIFT = 28
# Where the guard's fields end in a 32-bit load configuration: GuardFlags
# is the last of them, at 88.
GUARD_FIELDS_END = 92
SECTION_EXECUTABLE = 0x20000000


def main(argv):
    if len(argv) != 2:
        print("usage: check_guard_cf.py FILE", file=sys.stderr)
        return 2
    path = argv[1]
    try:
        pe = pefile.PE(path)
    except (OSError, pefile.PEFormatError) as error:
        print(f"error: {path} cannot be read as a PE file: {error}", file=sys.stderr)
        return 2

    faults = []

    def check(passed, description):
        print(("ok: " if passed else "FAIL: ") + description)
        if not passed:
            faults.append(description)
        return passed

    base = pe.OPTIONAL_HEADER.ImageBase
    size = pe.OPTIONAL_HEADER.SizeOfImage

    def code_section(va):
        rva = va - base
        section = pe.get_section_by_rva(rva)
        return section is not None and section.Characteristics & SECTION_EXECUTABLE

    characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
    check(characteristics & DLLCHARACTERISTICS_GUARD_CF,
          f"the GUARD_CF characteristic (DllCharacteristics 0x{characteristics:04X})")

    load_config = getattr(pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
    if not check(load_config is not None, "a load configuration"):
        return finish(path, faults)
    config = load_config.struct
    if not check(config.Size >= GUARD_FIELDS_END,
                 f"the load configuration holds the guard's fields ({config.Size} bytes, "
                 f"at least {GUARD_FIELDS_END})"):
        return finish(path, faults)

    flags = config.GuardFlags
    check(flags & GUARD_CF_INSTRUMENTED, f"guard flags: instrumented (0x{flags:08X})")
    check(flags & GUARD_CF_FUNCTION_TABLE_PRESENT,
          f"guard flags: a table of call targets (0x{flags:08X})")

    pointer = config.GuardCFCheckFunctionPointer
    if check(base <= pointer < base + size,
             f"the check pointer lies inside the image (0x{pointer:08X})"):
        target = pe.get_dword_at_rva(pointer - base)
        check(target is not None and code_section(target),
              f"the check pointer holds the address of code (0x{target or 0:08X})")

    count = config.GuardCFFunctionCount
    stride = 4 + (flags >> GUARD_CF_FUNCTION_TABLE_SIZE_SHIFT)
    table = config.GuardCFFunctionTable
    targets = set()
    if check(count > 0 and base <= table < base + size,
             f"a table of {count} call targets inside the image (0x{table:08X})"):
        data = pe.get_data(table - base, count * stride)
        targets = {struct.unpack_from("<I", data, i * stride)[0] for i in range(count)}
        outside = sorted(rva for rva in targets if not code_section(base + rva))
        check(not outside, "every call target lies in code"
              + (f" (not: {', '.join(f'0x{rva:X}' for rva in outside)})" if outside else ""))

    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    functions = [symbol for symbol in (exports.symbols if exports else [])
                 if code_section(base + symbol.address)]
    missing = [symbol.name.decode() for symbol in functions if symbol.address not in targets]
    check(not missing, f"each of the {len(functions)} exported functions is a call target"
          + (f" (not: {', '.join(missing)})" if missing else ""))
    return finish(path, faults)


def finish(path, faults):
    if faults:
        print(f"{len(faults)} fault(s) in {path}")
        return 1
    print(f"{path}: Control Flow Guard is on")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
