#!/usr/bin/env python3
"""The release zips: what is in each, the read-me as Windows' Notepad reads
it, the checksum file over both, and the same bytes every time.

    package_test.py EXE README

EXE is the build's exe (32- or 64-bit); its zip is named after its machine.
"""
import hashlib
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import package_zip  # noqa: E402

EXE = README = None
VERSION = "1.1.6.16"
EPOCH = 1765000000
OTHER_MACHINE = {0x14C: 0x8664, 0x8664: 0x14C}


def machine_offset(data):
    return struct.unpack_from("<I", data, 0x3C)[0] + 4


class ReleasePackage(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        # A copy, so that touching it leaves the build alone.
        self.exe = shutil.copy(EXE, os.path.join(tempfile.mkdtemp(dir=self.folder), "Morunami.exe"))
        self.zip = package_zip.write_package(self.exe, README, self.folder, VERSION, EPOCH)
        with open(EXE, "rb") as f:
            self.flavour = package_zip.flavour(f.read())
        self.name = "Morunami-1.1.6.16-%s.zip" % self.flavour

    def other_machine_copy(self):
        """The build's exe with the other machine in its header, for the second zip."""
        with open(EXE, "rb") as f:
            data = bytearray(f.read())
        at = machine_offset(data)
        struct.pack_into("<H", data, at, OTHER_MACHINE[struct.unpack_from("<H", data, at)[0]])
        path = os.path.join(tempfile.mkdtemp(dir=self.folder), "Morunami.exe")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_holds_the_exe_and_the_readme(self):
        self.assertEqual(os.path.basename(self.zip), self.name)
        with zipfile.ZipFile(self.zip) as z:
            self.assertEqual(z.namelist(), ["Morunami.exe", "ReadMe.txt"])
            self.assertIsNone(z.testzip())
            with open(EXE, "rb") as f:
                self.assertEqual(z.read("Morunami.exe"), f.read())

    def test_readme_reads_in_notepad_japanese_first(self):
        with zipfile.ZipFile(self.zip) as z:
            data = z.read("ReadMe.txt")
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "no UTF-8 byte-order mark")
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""), "a line end that is not CR LF")
        text = data[3:].decode("utf-8")
        japanese, english = text.index("日本語"), text.index("English")
        self.assertLess(japanese, english)
        for part in (text[japanese:english], text[english:]):
            for needed in ("Morunami.ini", "Ctrl+Z", "Ctrl+S", "Ctrl+F", "F3", "65,536", "4 MB",
                           "Morunami-1.1.6.16-win64.zip", "Morunami-1.1.6.16-win32.zip"):
                self.assertIn(needed, part)

    def test_both_zips_listed_in_the_checksum_file(self):
        zips = package_zip.write_release([self.exe, self.other_machine_copy()], README, self.folder,
                                         VERSION, EPOCH)
        self.assertEqual(sorted(os.path.basename(z) for z in zips),
                         ["Morunami-1.1.6.16-win32.zip", "Morunami-1.1.6.16-win64.zip"])
        with zipfile.ZipFile(zips[0]) as first, zipfile.ZipFile(zips[1]) as second:
            self.assertEqual(first.read("ReadMe.txt"), second.read("ReadMe.txt"))
            self.assertNotEqual(first.read("Morunami.exe"), second.read("Morunami.exe"))
        expected = b""
        for path in zips:
            with open(path, "rb") as f:
                expected += ("%s  %s\n" % (hashlib.sha256(f.read()).hexdigest(),
                                           os.path.basename(path))).encode()
        with open(os.path.join(self.folder, "SHA256SUMS"), "rb") as f:
            self.assertEqual(f.read(), expected)

    def test_two_exes_of_one_machine_are_refused(self):
        with self.assertRaises(ValueError):
            package_zip.write_release([self.exe, EXE], README, self.folder, VERSION, EPOCH)

    def test_same_inputs_give_the_same_bytes(self):
        with open(self.zip, "rb") as f:
            first = f.read()
        os.utime(self.exe, (EPOCH + 3600, EPOCH + 3600))  # file times must not reach the zip
        again = package_zip.write_package(self.exe, README, self.folder, VERSION, EPOCH)
        with open(again, "rb") as f:
            self.assertEqual(f.read(), first)
        self.assertEqual(os.listdir(self.folder).count(self.name + ".tmp"), 0)


if __name__ == "__main__":
    EXE, README = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
