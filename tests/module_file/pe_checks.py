#!/usr/bin/python3
"""The checks of the MSVC-ABI build's PE files, read with pefile (Debian's
python3-pefile, for the system's python3). Each prints one line per check,
"ok: ..." or "FAIL: ...", and exits 1 when any failed, 2 on a bad call or a
file that is not a PE file.

  pe_checks.py module FILE MAX_BYTES HOST_LIBRARY.dll VERSION
      the module as a host built the platform's usual way meets it: a PE32
      DLL for i386 of at most MAX_BYTES, whose export table names the module
      by its file name and holds GetType, InitDLL and the whole class under
      the platform's decorated names and nothing else, which imports only
      four KERNEL32.dll functions and the host library, and which carries the
      project's version (as "version" checks it)
  pe_checks.py gnu-module FILE EXPECTED_IMPORT...
      the GNU Windows build's module (a test vehicle): a PE32 DLL for i386
      with an entry point, whose export table names the module by its file
      name and holds GetType, InitDLL and the class's GNU-mangled names and
      nothing else, which imports exactly the DLLs given, and
      DisableThreadLibraryCalls from KERNEL32.dll
  pe_checks.py host-imports FILE HOST_LIBRARY.dll LIST...
      what FILE imports from the host library against an exact list: every
      name imported must stand in a LIST and every name listed must be
      imported, but for "~ NAME", which the optimiser may leave out; empty
      lines and lines starting with # are skipped
  pe_checks.py version FILE MAJOR.MINOR.PATCH
      the VERSIONINFO resource: fixed file and product versions, FileVersion,
      ProductVersion and OriginalFilename
  pe_checks.py hardening FILE with-pdb|without-pdb
      DYNAMIC_BASE, NX_COMPAT, no exception handlers (NO_SEH) or a table of
      safe ones, a load configuration naming a stack cookie inside the image,
      and a debug directory naming the .pdb by file name alone (or none)
  pe_checks.py guard-cf FILE
      Control Flow Guard: the GUARD_CF characteristic, a load configuration
      with the guard's fields, flags that say the code is instrumented and the
      table of call targets is there, a check pointer inside the image that
      holds the address of code, and a table of targets, each in code, that
      holds every exported function
"""
import os
import re
import struct
import sys

import pefile

MACHINE_I386 = 0x14C
PE32_MAGIC = 0x10B
FILE_DLL = 0x2000
DYNAMIC_BASE = 0x40
NX_COMPAT = 0x100
NO_SEH = 0x400
GUARD_CF = 0x4000
GUARD_CF_INSTRUMENTED = 0x100
GUARD_CF_FUNCTION_TABLE_PRESENT = 0x400
GUARD_CF_FUNCTION_TABLE_SIZE_SHIFT = 28
# Where the guard's fields end in a 32-bit load configuration: GuardFlags,
# the last of them, lies at 88.
GUARD_FIELDS_END = 92
SECTION_EXECUTABLE = 0x20000000
DEBUG_TYPE_CODEVIEW = 2

MODULE_FILE_NAME = "376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll"
CLASS = "Mev_DX8_MaterialChannel"
MODULE_EXPORTS = [
    "GetType", "InitDLL",
    f"??0{CLASS}@@QAE@XZ",  # default constructor
    f"??0{CLASS}@@QAE@ABV0@@Z",  # copy constructor
    f"??4{CLASS}@@QAEAAV0@ABV0@@Z",  # copy assignment
    f"??1{CLASS}@@UAE@XZ",  # destructor
    f"??_7{CLASS}@@6B@",  # table of virtual operations
    f"?CallChannel@{CLASS}@@UAEXXZ",
    f"?OneTimeInitialize@{CLASS}@@UAEXXZ",
    f"?DoDependencyInit@{CLASS}@@UAEXPAVQor_List@@@Z",
    f"?SaveChannel@{CLASS}@@UAE_NAAVQorFileSaver@@@Z",
    f"?LoadChannel@{CLASS}@@UAE_NAAVQorFileLoader@@PAVQor_ChannelGroup@@@Z",
    f"?SetMaterial@{CLASS}@@UAEXXZ",
    f"?GetMaterial@{CLASS}@@UAE?AU_D3DMATERIAL8@@XZ",
    f"?SetMaterialStruct@{CLASS}@@UAEXUD3DXVECTOR3@@00M@Z",
    f"?SetNewMaterial@{CLASS}@@UAEXU_D3DMATERIAL8@@@Z",
    f"?GetMaterialValue@{CLASS}@@UAEMH@Z",
    f"?SetMaterialValue@{CLASS}@@UAEXHM@Z",
    f"?SetInternalMaterialValue@{CLASS}@@UAEXHM@Z",
    f"?GetInternalMaterialValue@{CLASS}@@UAEMH@Z",
]
KERNEL32_IMPORTS = ["DisableThreadLibraryCalls", "GetProcessHeap", "HeapAlloc", "HeapFree"]


class Report:
    """The lines of one check run, and its faults."""

    def __init__(self):
        self.faults = 0

    def expect(self, holds, description):
        print(("ok: " if holds else "FAIL: ") + description)
        if not holds:
            self.faults += 1
        return holds

    def fail(self, description):
        return self.expect(False, description)


def read(path):
    try:
        return pefile.PE(path)
    except (OSError, pefile.PEFormatError) as error:
        print(f"error: {path} cannot be read as a PE file: {error}", file=sys.stderr)
        sys.exit(2)


def exported_names(pe):
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    return [s.name.decode() for s in (exports.symbols if exports else []) if s.name]


def imported_names(pe, dll):
    """The names pe imports from dll (compared without case, as the loader does), or None."""
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        if entry.dll.decode().lower() == dll.lower():
            return sorted({i.name.decode() for i in entry.imports if i.name})
    return None


def in_image(pe, va):
    base = pe.OPTIONAL_HEADER.ImageBase
    return base <= va < base + pe.OPTIONAL_HEADER.SizeOfImage


def in_code(pe, va):
    section = pe.get_section_by_rva(va - pe.OPTIONAL_HEADER.ImageBase)
    return section is not None and bool(section.Characteristics & SECTION_EXECUTABLE)


def finish(report, path, passed_text):
    if report.faults:
        print(f"{report.faults} fault(s) in {path}")
        return 1
    print(f"{path}: {passed_text}")
    return 0


def check_version(pe, path, version, report):
    match = re.fullmatch(r"(\d+)\.(\d+)\.(\d+)", version)
    if not match:
        print(f'error: version "{version}" is not MAJOR.MINOR.PATCH', file=sys.stderr)
        sys.exit(2)
    wanted_fixed = f"{version}.0"
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        report.fail(f"{path} carries no VERSIONINFO resource with fixed file information")
        return
    info = fixed[0]
    for name, ms, ls in (("file version", info.FileVersionMS, info.FileVersionLS),
                         ("product version", info.ProductVersionMS, info.ProductVersionLS)):
        got = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        report.expect(got == wanted_fixed,
                      f"fixed {name} {got}" if got == wanted_fixed
                      else f"fixed {name}: expected {wanted_fixed}, got {got}")
    strings = {}
    for file_info in getattr(pe, "FileInfo", []):
        for entry in file_info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key, value in (("FileVersion", version), ("ProductVersion", version),
                       ("OriginalFilename", os.path.basename(path))):
        got = strings.get(key, "")
        report.expect(got == value, f'{key} "{value}"' if got == value
                      else f'{key}: expected "{value}", got "{got}"')


def module(path, max_bytes, host_library, version):
    pe = read(path)
    report = Report()
    report.expect(pe.FILE_HEADER.Machine == MACHINE_I386, "machine i386")
    report.expect(pe.OPTIONAL_HEADER.Magic == PE32_MAGIC, "optional header magic 0x10B (PE32)")
    report.expect(pe.FILE_HEADER.Characteristics & FILE_DLL, "characteristics include DLL")
    entry = pe.OPTIONAL_HEADER.AddressOfEntryPoint
    report.expect(entry != 0, f"entry point at RVA 0x{entry:X}")
    size = os.path.getsize(path)
    report.expect(size <= int(max_bytes), f"size {size} bytes (at most {max_bytes})"
                  if size <= int(max_bytes) else f"size {size} bytes, more than {max_bytes}")

    report.expect(os.path.basename(path) == MODULE_FILE_NAME, f"file name {MODULE_FILE_NAME}")
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    name = pe.get_string_at_rva(exports.struct.Name).decode() if exports else ""
    report.expect(name == MODULE_FILE_NAME, f"export table names the module {name}"
                  if name == MODULE_FILE_NAME
                  else f"export table module name: expected '{MODULE_FILE_NAME}', got '{name}'")
    names = exported_names(pe)
    for wanted in MODULE_EXPORTS:
        report.expect(wanted in names, f"exports {wanted}" if wanted in names
                      else f"no export named exactly {wanted}")
    unexpected = [n for n in names if n not in MODULE_EXPORTS]
    report.expect(not unexpected, f"exports nothing else ({len(names)} names)" if not unexpected
                  else f"{len(unexpected)} unexpected exports, the first: {' '.join(unexpected[:5])}")
    gnu = [n for n in names if n.startswith("_Z")]
    report.expect(not gnu, "no GNU-mangled export" + (f" ({' '.join(gnu[:5])})" if gnu else ""))

    dlls = sorted({e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])})
    wanted_dlls = sorted({"kernel32.dll", os.path.basename(host_library).lower()})
    report.expect(dlls == wanted_dlls, f"imports exactly: {' '.join(dlls)}" if dlls == wanted_dlls
                  else f"imported DLLs: expected {' '.join(wanted_dlls)} but got {' '.join(dlls)}")
    kernel32 = imported_names(pe, "KERNEL32.dll") or []
    report.expect(kernel32 == sorted(KERNEL32_IMPORTS),
                  f"imports from KERNEL32.dll: {' '.join(kernel32)}"
                  if kernel32 == sorted(KERNEL32_IMPORTS)
                  else f"KERNEL32.dll imports: expected {' '.join(sorted(KERNEL32_IMPORTS))} "
                       f"but got {' '.join(kernel32)}")
    # Which names it imports from the host library is checked name for name
    # by "host-imports".
    check_version(pe, path, version, report)
    return finish(report, path, "all checks passed")


GNU_CLASS_EXPORTS = [
    "_ZN23Mev_DX8_MaterialChannelC1Ev",  # default constructor
    "_ZN23Mev_DX8_MaterialChannelC1ERKS_",  # copy constructor
    "_ZN23Mev_DX8_MaterialChannelaSERKS_",  # copy assignment
    "_ZN23Mev_DX8_MaterialChannelD0Ev",  # deleting destructor
    "_ZTV23Mev_DX8_MaterialChannel",  # table of virtual operations
]
GNU_CLASS_NAMES = re.compile(r"_Z(N|TV|TI|TS)23Mev_DX8_MaterialChannel.*")


def gnu_module(path, *expected_imports):
    pe = read(path)
    report = Report()
    report.expect(pe.FILE_HEADER.Machine == MACHINE_I386,
                  f"machine i386 (0x{pe.FILE_HEADER.Machine:04X})")
    report.expect(pe.OPTIONAL_HEADER.Magic == PE32_MAGIC,
                  f"optional header magic 0x{pe.OPTIONAL_HEADER.Magic:X} (PE32 is 0x10B)")
    report.expect(pe.FILE_HEADER.Characteristics & FILE_DLL, "characteristics include DLL")
    entry = pe.OPTIONAL_HEADER.AddressOfEntryPoint
    report.expect(entry != 0, f"entry point at RVA 0x{entry:X}")
    name = os.path.basename(path)
    report.expect(name == MODULE_FILE_NAME, f"file name {MODULE_FILE_NAME}" if name == MODULE_FILE_NAME
                  else f"file name: expected '{MODULE_FILE_NAME}', got '{name}'")
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    table_name = pe.get_string_at_rva(exports.struct.Name).decode() if exports else ""
    report.expect(table_name == MODULE_FILE_NAME, f"export table names the module {table_name}"
                  if table_name == MODULE_FILE_NAME
                  else f"export table module name: expected '{MODULE_FILE_NAME}', got '{table_name}'")
    names = exported_names(pe)
    for wanted in ("GetType", "InitDLL"):
        containing = " ".join(n for n in names if wanted in n)
        report.expect(wanted in names, f"exports {wanted}" if wanted in names
                      else f"no export named exactly {wanted}; names that contain it: {containing}")
    for wanted in GNU_CLASS_EXPORTS:
        report.expect(wanted in names, f"exports {wanted}" if wanted in names
                      else f"the class export {wanted} is missing")
    unexpected = [n for n in names
                  if n not in ("GetType", "InitDLL") and not GNU_CLASS_NAMES.fullmatch(n)]
    report.expect(not unexpected, f"exports nothing else ({len(names)} names)" if not unexpected
                  else f"unexpected exports: {' '.join(unexpected)}")
    dlls = sorted({e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])})
    wanted_dlls = sorted({d.lower() for d in expected_imports})
    report.expect(dlls == wanted_dlls, f"imports exactly: {' '.join(dlls)}" if dlls == wanted_dlls
                  else f"imported DLLs: expected {' '.join(wanted_dlls)} but got {' '.join(dlls)}")
    # Load-time behaviour: the entry point turns thread notifications off.
    report.expect("DisableThreadLibraryCalls" in (imported_names(pe, "KERNEL32.dll") or []),
                  "imports DisableThreadLibraryCalls from KERNEL32.dll")
    return finish(report, path, "all checks passed")


def host_imports(path, host_library, lists):
    pe = read(path)
    host_library = os.path.basename(host_library)
    file_name = os.path.basename(path)
    entries = []
    for list_path in lists:
        with open(list_path, encoding="utf-8") as listed:
            entries += [line.strip() for line in listed
                        if line.strip() and not line.strip().startswith("#")]
    wanted = sorted({e for e in entries if not e.startswith("~")})
    allowed = set(wanted) | {e[1:].strip() for e in entries if e.startswith("~")}
    imported = imported_names(pe, host_library)
    if not imported:
        print(f"FAIL: {file_name} imports nothing from {host_library}")
        return 1
    report = Report()
    for name in imported:
        if name not in allowed:
            report.fail(f"imports {name} from {host_library}, which is not on the list")
    for name in wanted:
        if name not in imported:
            report.fail(f"does not import {name} from {host_library}, which is on the list")
    if report.faults:
        print(f"{report.faults} difference(s) between {file_name}'s imports from {host_library} "
              "and the list")
        return 1
    print(f"ok: {file_name} imports from {host_library} exactly the {len(wanted)} names on the "
          f"list and {len(imported) - len(wanted)} of its {len(allowed) - len(wanted)} optional ones")
    return 0


def version_only(path, version):
    pe = read(path)
    report = Report()
    check_version(pe, path, version, report)
    return 1 if report.faults else 0


def hardening(path, pdb_wanted):
    pe = read(path)
    report = Report()
    characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
    report.expect(characteristics & DYNAMIC_BASE, "DYNAMIC_BASE")
    report.expect(characteristics & NX_COMPAT, "NX_COMPAT")
    load_config = getattr(pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
    config = load_config.struct if load_config else None
    if characteristics & NO_SEH:
        report.expect(True, "no exception handlers (NO_SEH)")
    else:
        handlers = config.SEHandlerCount if config else 0
        report.expect(handlers != 0, f"a table of safe exception handlers (SafeSEH), {handlers} entries")
    if report.expect(config is not None, "a load configuration"):
        cookie = config.SecurityCookie
        report.expect(in_image(pe, cookie),
                      f"the load configuration names the stack cookie inside the image (0x{cookie:X})")
    pdbs = [d.entry.PdbFileName.rstrip(b"\0").decode()
            for d in getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])
            if d.struct.Type == DEBUG_TYPE_CODEVIEW and hasattr(d.entry, "PdbFileName")]
    pdb = pdbs[0] if pdbs else ""
    if pdb_wanted == "with-pdb":
        wanted = os.path.splitext(os.path.basename(path))[0] + ".pdb"
        report.expect(pdb == wanted, f"the debug directory names the .pdb by file name alone ('{pdb}')")
    else:
        report.expect(pdb == "", f"no debug directory names a .pdb ('{pdb}')")
    return finish(report, path, "all checks passed")


def guard_cf(path):
    pe = read(path)
    report = Report()
    characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
    report.expect(characteristics & GUARD_CF,
                  f"the GUARD_CF characteristic (DllCharacteristics 0x{characteristics:04X})")
    load_config = getattr(pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
    if not report.expect(load_config is not None, "a load configuration"):
        return finish(report, path, "Control Flow Guard is on")
    config = load_config.struct
    if not report.expect(config.Size >= GUARD_FIELDS_END,
                         f"the load configuration holds the guard's fields ({config.Size} bytes, "
                         f"at least {GUARD_FIELDS_END})"):
        return finish(report, path, "Control Flow Guard is on")
    flags = config.GuardFlags
    report.expect(flags & GUARD_CF_INSTRUMENTED, f"guard flags: instrumented (0x{flags:08X})")
    report.expect(flags & GUARD_CF_FUNCTION_TABLE_PRESENT,
                  f"guard flags: a table of call targets (0x{flags:08X})")
    base = pe.OPTIONAL_HEADER.ImageBase
    pointer = config.GuardCFCheckFunctionPointer
    if report.expect(in_image(pe, pointer), f"the check pointer lies inside the image (0x{pointer:08X})"):
        target = pe.get_dword_at_rva(pointer - base)
        report.expect(target is not None and in_code(pe, target),
                      f"the check pointer holds the address of code (0x{target or 0:08X})")
    count = config.GuardCFFunctionCount
    stride = 4 + (flags >> GUARD_CF_FUNCTION_TABLE_SIZE_SHIFT)
    table = config.GuardCFFunctionTable
    targets = set()
    if report.expect(count > 0 and in_image(pe, table),
                     f"a table of {count} call targets inside the image (0x{table:08X})"):
        data = pe.get_data(table - base, count * stride)
        targets = {struct.unpack_from("<I", data, i * stride)[0] for i in range(count)}
        outside = sorted(rva for rva in targets if not in_code(pe, base + rva))
        report.expect(not outside, "every call target lies in code"
                      + (f" (not: {', '.join(f'0x{rva:X}' for rva in outside)})" if outside else ""))
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    functions = [s for s in (exports.symbols if exports else []) if in_code(pe, base + s.address)]
    missing = [(s.name or b"#%d" % s.ordinal).decode() for s in functions if s.address not in targets]
    report.expect(not missing, f"each of the {len(functions)} exported functions is a call target"
                  + (f" (not: {', '.join(missing)})" if missing else ""))
    return finish(report, path, "Control Flow Guard is on")


COMMANDS = {
    "module": (module, 4, 4),
    "gnu-module": (gnu_module, 2, None),
    "host-imports": (lambda path, dll, *lists: host_imports(path, dll, lists), 3, None),
    "version": (version_only, 2, 2),
    "hardening": (hardening, 2, 2),
    "guard-cf": (guard_cf, 1, 1),
}


def main(argv):
    command = COMMANDS.get(argv[1]) if len(argv) > 1 else None
    arguments = argv[2:]
    if (command is None or len(arguments) < command[1]
            or (command[2] is not None and len(arguments) > command[2])
            or (argv[1] == "hardening" and arguments[1] not in ("with-pdb", "without-pdb"))):
        print("usage:\n" + __doc__.split("\n\n", 1)[1], file=sys.stderr, end="")
        return 2
    return command[0](*arguments)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
