#!/usr/bin/env python3
"""The release zip: what is in it, the read-me as Windows' Notepad reads it,
the checksum file, and the same bytes every time.

    package_test.py EXE README
"""
import hashlib
import os
import shutil
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import package_zip  # noqa: E402

EXE = README = None
VERSION = "1.1.6.16"
EPOCH = 1765000000


class ReleasePackage(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        # A copy, so that touching it leaves the build alone.
        self.exe = shutil.copy(EXE, os.path.join(tempfile.mkdtemp(dir=self.folder), "Morunami.exe"))
        self.zip = package_zip.write_package(self.exe, README, self.folder, VERSION, EPOCH)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_holds_the_exe_and_the_readme(self):
        self.assertEqual(os.path.basename(self.zip), "Morunami-1.1.6.16-win32.zip")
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
            for needed in ("Morunami.ini", "Ctrl+Z", "Ctrl+S", "Ctrl+F", "F3", "65,536", "4 MB"):
                self.assertIn(needed, part)

    def test_checksum_file_matches_the_zip(self):
        with open(self.zip, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        with open(os.path.join(self.folder, "SHA256SUMS"), "rb") as f:
            self.assertEqual(f.read(), ("%s  Morunami-1.1.6.16-win32.zip\n" % digest).encode())

    def test_same_inputs_give_the_same_bytes(self):
        with open(self.zip, "rb") as f:
            first = f.read()
        os.utime(self.exe, (EPOCH + 3600, EPOCH + 3600))  # file times must not reach the zip
        again = package_zip.write_package(self.exe, README, self.folder, VERSION, EPOCH)
        with open(again, "rb") as f:
            self.assertEqual(f.read(), first)
        self.assertEqual(os.listdir(self.folder).count("Morunami-1.1.6.16-win32.zip.tmp"), 0)


if __name__ == "__main__":
    EXE, README = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
