#!/usr/bin/env python3
"""Reads a built Morunami.exe and checks what a Windows user gets.

    check_exe.py EXE --imports LIST [--source-dir DIR] [--nm NM --addr2line A2L]

Checks the version record, the MAINICON icon group, the manifest, the PE flags
(dynamic base, no-execute, high-entropy VA on 64-bit, large-address-aware on
32-bit), zero time stamps, no debugging sections, the size, the debug link to
the separate debugging file beside the exe, no build path in the file, and that
every import is one of the functions in LIST (those Windows 7 SP1 has without
updates). Prints each problem and exits 1 if there is any.
"""
import argparse
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

MAX_SIZE = 1024 * 1024
VERSION = (1, 1, 6, 16)
VERSION_TEXT = "1.1.6.16"
PRODUCT_TEXT = "V1R6"
LANGUAGE, CODE_PAGE = 0x0411, 932

MACHINE_I386, MACHINE_AMD64 = 0x14C, 0x8664
FILE_LARGE_ADDRESS_AWARE = 0x0020
DLL_HIGH_ENTROPY_VA, DLL_DYNAMIC_BASE, DLL_NX_COMPAT = 0x0020, 0x0040, 0x0100
DIR_IMPORT, DIR_RESOURCE, DIR_RELOC, DIR_DEBUG = 1, 2, 5, 6
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

NS_ASM1 = "urn:schemas-microsoft-com:asm.v1"
NS_ASM3 = "urn:schemas-microsoft-com:asm.v3"
NS_DPI_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
NS_DPI_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"


class PeError(Exception):
    """The file is not a PE image this reader understands."""


class Section:
    def __init__(self, name, rva, virtual_size, raw_offset, raw_size):
        self.name, self.rva, self.virtual_size = name, rva, virtual_size
        self.raw_offset, self.raw_size = raw_offset, raw_size


class PeImage:
    """The parts of a PE image the checks need, read from its bytes."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ" or len(data) < 0x40:
            raise PeError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        (self.machine, count, self.timestamp, symbols, symbol_count, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", data, opt)[0]
        if magic not in (0x10B, 0x20B):
            raise PeError("unknown optional header 0x%x" % magic)
        self.is64 = magic == 0x20B
        self.dll_characteristics = struct.unpack_from("<H", data, opt + 70)[0]
        dirs = opt + (112 if self.is64 else 96)
        dir_count = struct.unpack_from("<I", data, dirs - 4)[0]
        self.directories = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(dir_count)]
        strings = symbols + 18 * symbol_count if symbols else None
        self.sections = []
        for i in range(count):
            at = opt + optional_size + 40 * i
            raw_name = data[at:at + 8].rstrip(b"\0").decode("latin-1")
            vsize, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append(Section(self._long_name(raw_name, strings), rva, vsize,
                                         raw_offset, raw_size))

    def _long_name(self, name, strings):
        # Names over 8 characters stand in the COFF string table as "/offset".
        if not name.startswith("/") or strings is None:
            return name
        at = strings + int(name[1:])
        return self.data[at:self.data.index(b"\0", at)].decode("latin-1")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        for s in self.sections:
            if s.rva <= rva < s.rva + max(s.virtual_size, s.raw_size):
                return s.raw_offset + rva - s.rva
        raise PeError("address 0x%x is in no section" % rva)

    def section(self, name):
        return next((s for s in self.sections if s.name == name), None)

    def section_bytes(self, name):
        s = self.section(name)
        return None if s is None else self.data[s.raw_offset:s.raw_offset + s.raw_size]

    def c_string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        """{dll (lower case): [function names, or '#ordinal']}"""
        rva, _ = self.directory(DIR_IMPORT)
        result = {}
        if not rva:
            return result
        at = self.offset(rva)
        width, ordinal_flag = (8, 1 << 63) if self.is64 else (4, 1 << 31)
        while True:
            lookup, _, _, name, first_thunk = struct.unpack_from("<IIIII", self.data, at)
            if not name:
                return result
            functions = result.setdefault(self.c_string(name).lower(), [])
            thunk = self.offset(lookup or first_thunk)
            while True:
                entry = int.from_bytes(self.data[thunk:thunk + width], "little")
                if not entry:
                    break
                if entry & ordinal_flag:
                    functions.append("#%d" % (entry & 0xFFFF))
                else:
                    functions.append(self.c_string((entry & 0x7FFFFFFF) + 2))
                thunk += width
            at += 20

    def resources(self):
        """{(type, name): bytes} of the first language of each resource, and
        the time stamps of the resource directories."""
        rva, _ = self.directory(DIR_RESOURCE)
        if not rva:
            return {}, []
        base = self.offset(rva)
        stamps = []

        def entries(table):
            stamps.append(struct.unpack_from("<I", self.data, base + table + 4)[0])
            named, numbered = struct.unpack_from("<HH", self.data, base + table + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        found = {}
        for kind, names in entries(0):
            for name, languages in entries(names & 0x7FFFFFFF):
                for _, leaf in entries(languages & 0x7FFFFFFF):
                    data_rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    at = self.offset(data_rva)
                    found.setdefault((kind, name), self.data[at:at + size])
        return found, stamps


def check_header(pe, bits):
    problems = []
    machine = MACHINE_AMD64 if bits == 64 else MACHINE_I386
    if pe.machine != machine:
        problems.append("machine 0x%x, expected 0x%x" % (pe.machine, machine))
    if pe.timestamp:
        problems.append("PE header time stamp is 0x%x, not 0" % pe.timestamp)
    wanted = [("dynamic base", pe.dll_characteristics, DLL_DYNAMIC_BASE),
              ("no-execute (NX) compatible", pe.dll_characteristics, DLL_NX_COMPAT)]
    if bits == 64:
        wanted.append(("high-entropy VA", pe.dll_characteristics, DLL_HIGH_ENTROPY_VA))
    else:
        wanted.append(("large-address-aware", pe.characteristics, FILE_LARGE_ADDRESS_AWARE))
    problems += ["not " + what for what, flags, bit in wanted if not flags & bit]
    if pe.directory(DIR_RELOC)[0] == 0:
        problems.append("no base relocations: the system cannot move it (dynamic base is void)")
    debug_rva, debug_size = pe.directory(DIR_DEBUG)
    if debug_rva:
        at = pe.offset(debug_rva)
        for i in range(debug_size // 28):
            stamp = struct.unpack_from("<I", pe.data, at + 28 * i + 4)[0]
            if stamp:
                problems.append("debug directory time stamp is 0x%x, not 0" % stamp)
    return problems


def check_sections(pe, size):
    problems = ["debugging section %s" % s.name for s in pe.sections
                if s.name.startswith((".debug", ".zdebug", ".stab"))]
    if size > MAX_SIZE:
        problems.append("%d bytes, more than %d" % (size, MAX_SIZE))
    return problems


def check_debug_link(pe, exe_path):
    """The debugger finds the debugging file through the link: its name beside
    the exe and the CRC-32 of its bytes."""
    link = pe.section_bytes(".gnu_debuglink")
    if link is None:
        return ["no debug link (.gnu_debuglink)"], None
    name = link[:link.index(b"\0")].decode("utf-8")
    crc_at = (len(name) + 1 + 3) & ~3
    crc = struct.unpack_from("<I", link, crc_at)[0]
    path = os.path.join(os.path.dirname(exe_path), name)
    if os.path.basename(name) != name:
        return ["debug link names a path (%s), not a file beside the exe" % name], None
    if not os.path.isfile(path):
        return ["debugging file %s is missing" % path], None
    with open(path, "rb") as f:
        actual = zlib.crc32(f.read())
    if actual != crc:
        return ["debugging file %s has CRC 0x%08x, the link says 0x%08x"
                % (path, actual, crc)], None
    return [], path


def check_debug_file(path, nm, addr2line):
    """A crash address in wWinMain resolves to its source line."""
    with open(path, "rb") as f:
        debug = PeImage(f.read())
    if debug.section(".debug_info") is None:
        return ["%s holds no .debug_info" % path]
    if not nm or not addr2line:
        return []
    symbols = subprocess.run([nm, path], capture_output=True, text=True, check=True).stdout
    address = next((line.split()[0] for line in symbols.splitlines()
                    if line.split()[-1] in ("wWinMain", "wWinMain@16", "_wWinMain@16")), None)
    if address is None:
        return ["%s has no symbol wWinMain" % path]
    where = subprocess.run([addr2line, "-e", path, "0x" + address],
                           capture_output=True, text=True, check=True).stdout.strip()
    if not where.replace("\\", "/").split(":")[0].endswith("app/main.cpp"):
        return ["wWinMain's address resolves to %r, not to app/main.cpp" % where]
    return []


def check_build_paths(data, source_dir):
    if not source_dir:
        return []
    path = os.path.realpath(source_dir)
    needles = [path.encode("utf-8"), path.encode("utf-16-le")]
    return ["holds the build path %s" % path] if any(n in data for n in needles) else []


def parse_version_node(data, at):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, children, length)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    p = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[p:p + value_bytes]
    p = (p + value_bytes + 3) & ~3
    children = []
    while p < end:
        child = parse_version_node(data, p)
        if child[3] == 0:
            break
        children.append(child)
        p = (p + child[3] + 3) & ~3
    return key, value, children, length


def check_version(record):
    if record is None:
        return ["no version record"]
    key, fixed, children, _ = parse_version_node(record, 0)
    problems = []
    if key != "VS_VERSION_INFO" or len(fixed) < 52:
        return ["malformed version record"]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    unpack = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    if signature != 0xFEEF04BD:
        problems.append("version record without its fixed part")
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        if unpack(ms, ls) != VERSION:
            problems.append("%s version %s, expected %s" % (what, unpack(ms, ls), VERSION))
    tree = {child[0]: child for child in children}
    table_key = "%04X%04X" % (LANGUAGE, CODE_PAGE)
    tables = {t[0].upper(): t for t in tree.get("StringFileInfo", ("", b"", [], 0))[2]}
    if table_key not in tables:
        problems.append("no string table %s (Japanese, code page 932)" % table_key)
    else:
        strings = {s[0]: s[1].decode("utf-16-le").rstrip("\0") for s in tables[table_key][2]}
        for name, wanted in (("FileVersion", VERSION_TEXT), ("ProductVersion", PRODUCT_TEXT)):
            if strings.get(name) != wanted:
                problems.append("%s text %r, expected %r" % (name, strings.get(name), wanted))
    variables = {v[0]: v[1] for v in tree.get("VarFileInfo", ("", b"", [], 0))[2]}
    translation = variables.get("Translation", b"")
    if translation[:4] != struct.pack("<HH", LANGUAGE, CODE_PAGE):
        problems.append("translation %s, expected 0x0411 / 932" % translation.hex())
    return problems


def check_icon(resources):
    group = resources.get((RT_GROUP_ICON, "MAINICON"))
    if group is None:
        return ["no icon group MAINICON"]
    count = struct.unpack_from("<H", group, 4)[0]
    problems = []
    sizes = set()
    for i in range(count):
        entry = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        width, height, bits, icon_id = entry[0], entry[1], entry[5], entry[7]
        width, height = width or 256, height or 256
        sizes.add((width, height, bits))
        image = resources.get((RT_ICON, icon_id))
        if image is None:
            problems.append("MAINICON names icon %d, which is missing" % icon_id)
            continue
        header = struct.unpack_from("<IiiHH", image)
        if header[1:3] != (width, 2 * height) or header[4] != bits:
            problems.append("icon %d is %dx%d at %d bits, its entry says %dx%d at %d bits" %
                            (icon_id, header[1], header[2] // 2, header[4], width, height, bits))
    if sizes != {(32, 32, 24), (16, 16, 24)}:
        problems.append("MAINICON holds %s, expected 32x32 and 16x16 at 24 bits" % sorted(sizes))
    return problems


def check_manifest(text):
    if text is None:
        return ["no manifest"]
    root = ET.fromstring(text)
    problems = []
    controls = [a for a in root.iter("{%s}assemblyIdentity" % NS_ASM1)
                if a.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0":
        problems.append("manifest does not ask for common controls 6.0.0.0")
    levels = [e.get("level") for e in root.iter("{%s}requestedExecutionLevel" % NS_ASM3)]
    if levels != ["asInvoker"]:
        problems.append("execution level %s, expected asInvoker" % levels)
    for ns, tag, wanted in ((NS_DPI_2005, "dpiAware", "true/pm"),
                            (NS_DPI_2016, "dpiAwareness", "PerMonitorV2, PerMonitor")):
        found = [(e.text or "").strip() for e in root.iter("{%s}%s" % (ns, tag))]
        if found != [wanted]:
            problems.append("manifest %s is %s, expected %r" % (tag, found, wanted))
    return problems


def check_resources(pe):
    resources, stamps = pe.resources()
    problems = ["resource directory time stamp 0x%x, not 0" % s for s in set(stamps) if s]
    problems += check_version(resources.get((RT_VERSION, 1)))
    problems += check_icon(resources)
    problems += check_manifest(resources.get((RT_MANIFEST, 1)))
    return problems


def read_allowed_imports(path):
    """{dll: set of functions} from lines "dll function" ('#' starts a comment)."""
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                allowed.setdefault(line[0].lower(), set()).add(line[1])
    return allowed


def check_imports(imports, allowed):
    problems = []
    for dll, functions in sorted(imports.items()):
        if dll not in allowed:
            problems.append("imports from %s, which it did not use before" % dll)
            continue
        problems += ["imports %s!%s, not on the list of Windows 7 SP1 functions" % (dll, f)
                     for f in functions if f not in allowed[dll]]
    return problems


def check_exe(path, bits, allowed, source_dir=None, nm=None, addr2line=None):
    with open(path, "rb") as f:
        data = f.read()
    pe = PeImage(data)
    problems = check_header(pe, bits)
    problems += check_sections(pe, len(data))
    problems += check_resources(pe)
    problems += check_imports(pe.imports(), allowed)
    problems += check_build_paths(data, source_dir)
    link_problems, debug_path = check_debug_link(pe, path)
    problems += link_problems
    if debug_path:
        problems += check_debug_file(debug_path, nm, addr2line)
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--bits", type=int, choices=(32, 64), required=True)
    parser.add_argument("--imports", required=True, help="the allowed imports")
    parser.add_argument("--source-dir")
    parser.add_argument("--nm")
    parser.add_argument("--addr2line")
    parser.add_argument("--list-imports", action="store_true", help="print the imports and stop")
    args = parser.parse_args(argv)
    if args.list_imports:
        with open(args.exe, "rb") as f:
            for dll, functions in sorted(PeImage(f.read()).imports().items()):
                print("%s: %s" % (dll, " ".join(sorted(functions))))
        return 0
    problems = check_exe(args.exe, args.bits, read_allowed_imports(args.imports),
                         args.source_dir, args.nm, args.addr2line)
    for p in problems:
        print("%s: %s" % (args.exe, p))
    if not problems:
        print("%s: %d bytes; version record, icon, manifest, flags, sections, imports and debug "
              "link as expected" % (args.exe, os.path.getsize(args.exe)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
