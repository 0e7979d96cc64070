#!/usr/bin/env python3
"""Shows that check_exe.py catches what it is there to catch: each case spoils
one thing in a copy of the built exe (or its debugging file) and expects the
check to name it. The unspoiled copy passes.

    check_exe_test.py EXE OBJCOPY
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exe  # noqa: E402

EXE = OBJCOPY = None
IMPORTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "windows7-imports.txt")


def header_offsets(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return {"timestamp": pe + 8, "characteristics": pe + 22, "dll": pe + 24 + 70}


def clear_bits(field, bits):
    def spoil(data):
        at = header_offsets(data)[field]
        value = struct.unpack_from("<H", data, at)[0]
        struct.pack_into("<H", data, at, value & ~bits)
    return spoil


def set_timestamp(data):
    struct.pack_into("<I", data, header_offsets(data)["timestamp"], 0x5F5E1000)


def replace_once(old, new):
    assert len(old) == len(new)

    def spoil(data):
        at = data.find(old)
        assert at >= 0 and data.find(old, at + 1) < 0, "%r is not in the file once" % old
        data[at:at + len(old)] = new
    return spoil


def utf16(text):
    return text.encode("utf-16-le")


class CheckExeCatchesFaults(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.exe = os.path.join(self.folder, "Morunami.exe")
        shutil.copy(EXE, self.exe)
        shutil.copy(EXE + ".debug", self.exe + ".debug")
        with open(self.exe, "rb") as f:
            self.bits = 64 if check_exe.PeImage(f.read()).is64 else 32
        self.allowed = check_exe.read_allowed_imports(IMPORTS)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def check(self):
        return check_exe.check_exe(self.exe, self.bits, self.allowed)

    def spoil(self, how):
        with open(self.exe, "rb") as f:
            data = bytearray(f.read())
        how(data)
        with open(self.exe, "wb") as f:
            f.write(data)

    def assertNamed(self, problems, expected):
        self.assertTrue(any(expected in p for p in problems),
                        "expected a problem with %r, got %s" % (expected, problems))

    def test_unspoiled_copy_passes(self):
        self.assertEqual(self.check(), [])

    def test_spoiled_exe_fails(self):
        flag = (("characteristics", check_exe.FILE_LARGE_ADDRESS_AWARE, "large-address-aware")
                if self.bits == 32 else ("dll", check_exe.DLL_HIGH_ENTROPY_VA, "high-entropy VA"))
        cases = [
            ("address space flag cleared", clear_bits(flag[0], flag[1]), flag[2]),
            ("no ASLR", clear_bits("dll", check_exe.DLL_DYNAMIC_BASE), "dynamic base"),
            ("executable data", clear_bits("dll", check_exe.DLL_NX_COMPAT), "no-execute"),
            ("time stamp in the header", set_timestamp, "time stamp"),
            ("another product version",
             replace_once(utf16("V1R6"), utf16("V1R7")), "ProductVersion"),
            ("another translation",
             replace_once(utf16("041103A4"), utf16("040903A4")), "string table"),
            # The resource name, counted, not the program's own L"MAINICON".
            ("icon group renamed",
             replace_once(b"\x08\0" + utf16("MAINICON"), b"\x08\0" + utf16("MAINICOX")),
             "MAINICON"),
            ("system-aware only", replace_once(b">true/pm<", b">true   <"), "dpiAware"),
            ("no per-monitor v2", replace_once(b"PerMonitorV2,", b"PerMonitor  ,"), "dpiAwareness"),
            ("elevation asked", replace_once(b'"asInvoker"', b'"asInvokeX"'), "execution level"),
            ("common controls 5", replace_once(b'version="6.0.0.0"', b'version="5.8.0.0"'),
             "common controls"),
        ]
        for name, how, expected in cases:
            with self.subTest(name):
                shutil.copy(EXE, self.exe)
                self.spoil(how)
                self.assertNamed(self.check(), expected)

    def test_debugging_sections_fail(self):
        # What the link step writes before the debugging sections are split off.
        with open(EXE + ".debug", "rb") as f:
            data = f.read()
        self.assertNamed(check_exe.check_sections(check_exe.PeImage(data), len(data)),
                         "debugging section .debug_info")
        self.assertNamed(check_exe.check_sections(check_exe.PeImage(data), check_exe.MAX_SIZE + 1),
                         "more than")

    def test_lost_or_stale_debugging_file_fails(self):
        with open(self.exe + ".debug", "ab") as f:
            f.write(b"\0")
        self.assertNamed(self.check(), "has CRC")
        os.remove(self.exe + ".debug")
        self.assertNamed(self.check(), "is missing")

    def test_no_debug_link_fails(self):
        subprocess.run([OBJCOPY, "--remove-section=.gnu_debuglink", self.exe], check=True)
        self.assertNamed(self.check(), "no debug link")

    def test_imports_off_the_list_fail(self):
        imports = {"kernel32.dll": ["GetLastError", "SetDefaultDllDirectories"],
                   "shcore.dll": ["GetDpiForMonitor"]}
        problems = check_exe.check_imports(imports, self.allowed)
        self.assertNamed(problems, "kernel32.dll!SetDefaultDllDirectories")
        self.assertNamed(problems, "from shcore.dll")
        self.assertFalse(any("GetLastError" in p for p in problems))

    def test_build_path_in_file_fails(self):
        folder = "/tmp/some checkout/morunami"
        for encoded in (folder.encode("utf-8"), folder.encode("utf-16-le")):
            with self.subTest(encoded=encoded[:8]):
                data = b"MZ..." + encoded + b"/app/main.cpp"
                self.assertNamed(check_exe.check_build_paths(data, folder), "build path")
        self.assertEqual(check_exe.check_build_paths(b"./app/main.cpp", folder), [])


if __name__ == "__main__":
    EXE, OBJCOPY = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
